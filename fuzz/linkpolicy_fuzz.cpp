// Link resolution on arbitrary hrefs: whatever a page holds, a page target lies inside the root
// (symbolic links resolved) and an outside target is one the system's opener takes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/web/FileUrl.h"
#include "platform/web/LinkPolicy.h"

namespace fs = std::filesystem;

namespace {

// A root with a page, a sub-folder and links in and out, beside a file it must never reach.
struct Folders {
    // The process number keeps parallel runs apart; base is the ground outside the root that links
    // try to reach.
    fs::path base = fs::temp_directory_path() / ("zv-linkpolicy-fuzz-" + std::to_string(getpid()));
    fs::path root = base / "root";
    Folders() {
        fs::create_directories(root / "sub");
        std::ofstream(root / "index.html") << "<p>index</p>";
        std::ofstream(root / "sub" / "page.html") << "<p>page</p>";
        std::ofstream(base / "secret.html") << "<p>secret</p>";
        // The error code overloads do not throw, so where links cannot be made the run goes on
        // without them.
        std::error_code ec;
        fs::create_symlink(base / "secret.html", root / "out.html", ec);
        // By its spelling root/up/secret.html lies under the root, but it resolves to
        // base/secret.html; only a check on resolved paths tells the two apart.
        fs::create_directory_symlink(base, root / "up", ec);
        fs::create_symlink(root / "index.html", root / "in.html", ec);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

// Compares resolved paths component by component, so base/root2/a.html does not pass for base/root
// as a string prefix would.
bool inside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    auto [r, f] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    // The whole root must match and the file must go on past it: the root folder itself is not
    // inside.
    return r == realRoot.end() && f != real.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and kept for every input; the folders come first, since the policy is built from
    // their root.
    static Folders folders;
    static zv::LinkPolicy policy(folders.root);
    std::string_view href(reinterpret_cast<const char*>(data), size);
    // The same href can differ by page: ../index.html leaves the root from index.html but stays in
    // it from sub/page.html.
    for (const fs::path& from : {folders.root / "index.html", folders.root / "sub" / "page.html"}) {
        zv::LinkTarget target = policy.resolve(href, from);
        switch (target.kind) {
            case zv::LinkTarget::Kind::Page:
                if (!target.file.is_absolute() || !inside(folders.root, target.file)) __builtin_trap();
                if (target.url != zv::fileUrl(target.file)) __builtin_trap();
                // The URL must lead back to the very same path, whatever characters the file's
                // name holds.
                if (zv::pathOfFileUrl(target.url) != target.file) __builtin_trap();
                break;
            case zv::LinkTarget::Kind::External: {
                std::string scheme = zv::urlScheme(target.url);
                if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel") __builtin_trap();
                break;
            }
            case zv::LinkTarget::Kind::Anchor:
                if (target.file != from) __builtin_trap();
                break;
            case zv::LinkTarget::Kind::Refused: break;
        }
    }
    return 0;
}
