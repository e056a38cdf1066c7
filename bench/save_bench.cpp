// Saving a favourite from a 3264 x 2448 picture (an 8-megapixel phone camera's still): the save
// form's path, JPEG at quality 0.5 from the picture in memory and the insert of the record into the
// favourites file, beside libjpeg-turbo's own cjpeg encoding the same pixels at -quality 50 from a
// PPM file in the same run. The target: the save path takes at most cjpeg's time.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataBaseReader.h"
#include "Database.h"
#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/media/TestCamera.h"

extern char** environ;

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
    for (auto _ : state) {
        auto jpeg = std::make_shared<const std::vector<std::uint8_t>>(image->encodeJpeg(0.5));
        auto record = Database::initWithName("Harbour wall", "The keep from the east wall.", "56.7981", "-2.3447",
                                             "07/04/2010 03:05PM", jpeg);
        DataBaseReader store(app);
        store.checkAndCreateDatabase();
        store.setDbInsert(record);
        store.writeDatabase();
        if (!store.isUpdated()) {
            state.SkipWithError("the insert failed");
            return;
        }
        bytes = jpeg->size();
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

// The same pixels as a binary PPM, written once; cjpeg reads it and writes its JPEG to a file.
void BM_CjpegQuality50(benchmark::State& state) {
    Folder work;
    fs::path ppm = work.path / "still.ppm", out = work.path / "still.jpg";
    {
        const auto& image = picture();
        cairo_surface_t* s = image->surface();
        std::ofstream file(ppm, std::ios::binary);
        file << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        std::vector<char> row(kWidth * 3);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < kHeight; ++y) {
            auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = static_cast<char>(pixel[x] >> 16);
                row[3 * x + 1] = static_cast<char>(pixel[x] >> 8);
                row[3 * x + 2] = static_cast<char>(pixel[x]);
            }
            file.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    std::string in = ppm.string(), output = out.string();
    const char* argv[] = {"cjpeg", "-quality", "50", "-outfile", output.c_str(), in.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start cjpeg (is libjpeg-turbo-progs installed?)");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cjpeg failed");
            return;
        }
    }
    std::error_code ec;
    state.counters["jpeg_bytes"] = static_cast<double>(fs::file_size(out, ec));
}

}  // namespace

// Wall-clock time: cjpeg works in a process of its own.
BENCHMARK(BM_SaveFavourite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CjpegQuality50)->Unit(benchmark::kMillisecond)->UseRealTime();
