// A bundle's text files (Description.txt, images.txt, COORD.txt) of any bytes, read as the app reads
// them: from a file, up to a limit (the first byte picks a small one, so a cut lands in every kind
// of character), decoded, split into CR LF lines, each line a number (COORD.txt) and a picture's
// name (images.txt). The text is valid UTF-8 and bounded, the lines give the text back, and no
// name reaches outside the bundle's folder.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Bundle.h"
#include "platform/core/FloatValue.h"
#include "platform/core/StringSplit.h"
#include "platform/core/TextFile.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path root = fs::temp_directory_path() / ("zv-bundletext-fuzz-" + std::to_string(getpid()));
    fs::path file = root / "bundle" / "images.txt";
    Folder() {
        fs::create_directories(root / "bundle");
        std::ofstream(root / "bundle" / "a.png") << "x";
        std::ofstream(root / "outside.png") << "x";
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

bool inside(const fs::path& folder, const fs::path& file) {
    fs::path parent = fs::weakly_canonical(file).parent_path();
    return parent == fs::canonical(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    static zv::Bundle bundle(folder.root / "bundle");
    if (size == 0) return 0;
    const std::size_t limit = data[0] < 0x80 ? data[0] : zv::kTextFileLimit;
    std::ofstream(folder.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    auto content = zv::readTextFile(folder.file, limit);
    if (!content) __builtin_trap();
    const std::string& text = content->text;
    if (!zv::isValidUtf8(text)) __builtin_trap();
    if (content->cut != (size - 1 > limit)) __builtin_trap();
    // Latin-1 and UTF-16 grow at most three bytes a byte (a lone byte becomes U+FFFD).
    if (text.size() > 3 * std::min(size - 1, limit)) __builtin_trap();

    auto lines = zv::splitBy(text, "\r\n");
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += "\r\n";
        joined += lines[i];
        if (std::isnan(zv::floatValue(lines[i]))) __builtin_trap();  // past the range: infinity, as strtof
        auto dot = lines[i].rfind('.');
        std::string name = lines[i].substr(0, dot), type = dot == std::string::npos ? "" : lines[i].substr(dot + 1);
        if (auto path = bundle.pathForResource(name, type); path && !inside(bundle.folder(), *path)) __builtin_trap();
    }
    if (joined != text) __builtin_trap();
    return 0;
}
