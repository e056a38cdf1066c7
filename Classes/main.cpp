// The program's entry: the platform runs the loop and makes the delegate.
#include "ZarvelloAppDelegate.h"
#include "platform/hosts/ApplicationMain.h"

int main(int argc, char** argv) {
    // Installed, the demo's data lies beside the program (bin/../share/zarvello/NAME); run from the
    // build tree, it is the source tree's.
    const zv::AppIdentity identity{"zarvello", "Zarvello",
                                   zv::programDataFolder("bundle", ZV_DEFAULT_BUNDLE, ZV_DATA_FROM_BIN),
                                   zv::programDataFolder("tiles", ZV_DEFAULT_TILES, ZV_DATA_FROM_BIN),
                                   "guide_crest@2x.png"};
    return zv::applicationMain(argc, argv, identity, [] { return std::make_shared<ZarvelloAppDelegate>(); });
}
