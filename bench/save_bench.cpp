// Saving a favourite from a 3264 x 2448 picture (an 8-megapixel phone camera's still): the save
// form's path, JPEG at quality 0.5 from the picture in memory and the insert of the record into the
// favourites file, beside libjpeg-turbo's compressor (tjCompress2) called in this process on the same
// pixels at quality 50, the two taking turns. The save path's ratio over encoding alone is what the
// insert and the copy into the record add.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataBaseReader.h"
#include "Database.h"
#include "Turns.h"
#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/media/TestCamera.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 3264, kHeight = 2448;

// The still as a camera hands it to the picker: RGB24, a scene with gradients, edges and detail.
const std::shared_ptr<Image>& picture() {
    static const std::shared_ptr<Image> image = [] {
        CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        CairoContext cr = makeContext(surface);
        TestCamera::drawScene(cr.get(), {kWidth, kHeight}, 12.5);
        cairo_surface_flush(surface.get());
        return std::make_shared<Image>(std::move(surface), 1);
    }();
    return image;
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("zv-bench-save-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// libjpeg-turbo's compressor called here on the same pixels, at the same quality and subsampling,
// into its own buffer: what encoding alone must cost.
void tjQuality50(const Image& image) {
    cairo_surface_t* s = image.surface();
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, cairo_image_surface_get_data(s), kWidth, cairo_image_surface_get_stride(s), kHeight, TJPF_BGRX,
                &jpeg, &size, TJSAMP_420, 50, 0);
    benchmark::DoNotOptimize(size);
    tjFree(jpeg);
    tjDestroy(tj);
}

void BM_SaveFavourite(benchmark::State& state) {
    Folder documents;
    std::ostringstream log;
    PlatformServices services;
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = documents.path;
    Application app(std::move(services));
    const auto& image = picture();
    size_t bytes = 0;
    auto save = [&] {
        auto jpeg = std::make_shared<const std::vector<std::uint8_t>>(image->encodeJpeg(0.5));
        auto record = Database::initWithName("Harbour wall", "The keep from the east wall.", "56.7981", "-2.3447",
                                             "07/04/2010 03:05PM", jpeg);
        DataBaseReader store(app);
        store.checkAndCreateDatabase();
        store.setDbInsert(record);
        store.writeDatabase();
        if (!store.isUpdated()) state.SkipWithError("the insert failed");
        bytes = jpeg->size();
    };
    zvbench::inTurns(state, save, [&] { tjQuality50(*image); });
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_SaveFavourite)->UseManualTime()->Unit(benchmark::kMillisecond);
