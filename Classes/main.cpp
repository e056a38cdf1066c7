// The program's entry: the platform runs the loop and makes the delegate.
#include <filesystem>
#include <system_error>

#include "ZarvelloAppDelegate.h"
#include "platform/hosts/ApplicationMain.h"

namespace {

// Installed, the demo's data lies beside the program (bin/../share/zarvello/NAME); run from the build
// tree, it is the source tree's.
std::filesystem::path demoData(const char* name, const char* sourceTree) {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = (program.parent_path() / ZV_DATA_FROM_BIN / name).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return sourceTree;
}

}  // namespace

int main(int argc, char** argv) {
    const zv::AppIdentity identity{"zarvello", "Zarvello", demoData("bundle", ZV_DEFAULT_BUNDLE),
                                   demoData("tiles", ZV_DEFAULT_TILES)};
    return zv::applicationMain(argc, argv, identity, [] { return std::make_shared<ZarvelloAppDelegate>(); });
}
