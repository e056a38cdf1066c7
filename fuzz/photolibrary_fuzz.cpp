// The photo library over a folder holding a file of any bytes, as the visitor's picture folder may:
// listed only when it starts like a picture, its thumbnail decoded on the library's worker, dropped
// when it does not decode. A thumbnail a listed picture gets is a square of the asked size; loading
// it whole gives a picture within the delivered bound, or nothing.
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/media/PictureFile.h"
#include "platform/media/PhotoLibrary.h"

namespace fs = std::filesystem;

namespace {

constexpr int kThumbnail = 37;

struct Folder {
    fs::path root = fs::temp_directory_path() / ("zv-photolibrary-fuzz-" + std::to_string(getpid()));
    Folder() { fs::create_directories(root); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const fs::path file = folder.root / "photo.jpg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    zv::RunLoop loop;
    loop.setWaitsForWork(true);
    {
        zv::PhotoLibrary library(folder.root, loop, kThumbnail);
        if (library.photos().size() != (zv::PhotoLibrary::looksLikePicture(file) ? 1u : 0u)) __builtin_trap();
        library.loadThumbnails();
        library.want(0, library.photos().size(), 0);
        loop.takeForeignPosts();  // waits for the worker's every post
        while (loop.runOneDue(0)) {
        }
        for (const auto& photo : library.photos()) {
            // A picture past the bound stays listed, marked, without one.
            cairo_surface_t* t = photo.thumbnail.get();
            if (t && (cairo_image_surface_get_width(t) != kThumbnail || cairo_image_surface_get_height(t) != kThumbnail))
                __builtin_trap();
        }
        // The whole picture, when it decodes, is upright within the delivered bound.
        if (auto whole = zv::PhotoLibrary::load(file)) {
            int longSide = std::max(whole->pixelWidth(), whole->pixelHeight());
            int shortSide = std::min(whole->pixelWidth(), whole->pixelHeight());
            if (shortSide <= 0 || longSide > zv::kDeliveredLongSide || shortSide > zv::kDeliveredShortSide)
                __builtin_trap();
        }
    }
    return 0;
}
