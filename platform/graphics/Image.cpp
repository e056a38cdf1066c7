#include "platform/graphics/Image.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/graphics/BlendOver.h"
#include "platform/graphics/ImageDecodeQueue.h"
#include "platform/graphics/ImageEncoder.h"
#include "platform/graphics/PixelAccess.h"

namespace zv {
namespace {

// Up to `limit` bytes of a file; all of it when limit is 0.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path, size_t limit = 0) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    auto end = in.tellg();
    if (end <= 0) return {};
    size_t size = static_cast<size_t>(end);
    if (limit && size > limit) size = limit;
    std::vector<std::uint8_t> bytes(size);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

// Enough for the PNG header and for the JPEG headers of most files; the rest read only when needed.
constexpr size_t kFirstHeadBytes = 4 * 1024;
constexpr size_t kHeadBytes = 64 * 1024;

// An ARGB32 picture blended one pixel on one at device pixel (x, y) straight into the target's pixels,
// where the target allows it; false, drawing nothing, where it does not. Only its visible tiles are
// read, and its opaque tiles copied where the coverage has them.
bool blendStraight(cairo_t* cr, cairo_surface_t* picture, double x, double y, const ImageCoverage& coverage) {
    if (!blendOverIsFast() || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) return false;
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_translate(cr, x, y);
    std::optional<PixelAccess> pixels = PixelAccess::open(cr, w, h);
    cairo_restore(cr);
    // An RGB24 target has no alpha of its own for the blend to keep as cairo keeps it.
    if (!pixels || pixels->format() != CAIRO_FORMAT_ARGB32) return false;
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    auto each = [&](const std::vector<cairo_rectangle_int_t>& boxes, auto&& write) {
        for (const cairo_rectangle_int_t& box : boxes)
            for (int row = box.y; row < box.y + box.height; ++row) {
                const auto* src = reinterpret_cast<const std::uint32_t*>(data + size_t(row) * size_t(stride));
                pixels->eachSpan(row, box.x, box.x + box.width,
                                 [&](std::uint32_t* out, int a, int b) { write(out + a, src + a, b - a); });
            }
    };
    auto blend = [](std::uint32_t* out, const std::uint32_t* src, int n) { blendOver(out, src, n); };
    if (!coverage.copy.empty()) {
        each(coverage.copy, [](std::uint32_t* out, const std::uint32_t* src, int n) {
            std::memcpy(out, src, size_t(n) * sizeof *src);
        });
        each(coverage.blend, blend);
    } else {
        each(coverage.visible.empty() ? std::vector<cairo_rectangle_int_t>{{0, 0, w, h}} : coverage.visible, blend);
    }
    return true;
}

}  // namespace

Image::Image(CairoSurface surface, double pixelsPerPoint) : pixelsPerPoint_(pixelsPerPoint) {
    if (surface) {
        pixelWidth_ = cairo_image_surface_get_width(surface.get());
        pixelHeight_ = cairo_image_surface_get_height(surface.get());
    }
    size_ = {pixelWidth_ / pixelsPerPoint, pixelHeight_ / pixelsPerPoint};
    surface_ = std::move(surface);
    coverage_ = coverageOf(surface_.get());
    std::call_once(once_, [] {});
    decoded_.store(true, std::memory_order_release);
}

Image::Image(std::filesystem::path file, ImageHeader header, double pixelsPerPoint)
    : file_(std::move(file)),
      pixelsPerPoint_(pixelsPerPoint),
      pixelWidth_(header.width),
      pixelHeight_(header.height),
      size_{header.width / pixelsPerPoint, header.height / pixelsPerPoint} {}

std::optional<ImageHeader> Image::readFileHeader(const std::filesystem::path& path) {
    // A PNG's size is in its first bytes, and most JPEGs' within a few kilobytes; a JPEG frame header
    // can sit behind a large metadata block. Pictures are looked up by the dozen at a start.
    std::vector<std::uint8_t> head;
    for (size_t bytes : {kFirstHeadBytes, kHeadBytes}) {
        head = readFile(path, bytes);
        if (auto header = readImageHeader(head)) return header;
        if (head.size() < bytes) return std::nullopt;
    }
    return readImageHeader(readFile(path));
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double pixelsPerPoint) {
    auto header = readFileHeader(path);
    if (!header || !header->withinLimit()) return nullptr;
    return std::make_shared<Image>(path, *header, pixelsPerPoint);
}

std::shared_ptr<Image> Image::fromData(std::span<const std::uint8_t> bytes) {
    CairoSurface s = decodeImage(bytes);
    if (!s) return nullptr;
    return std::make_shared<Image>(std::move(s), 1);
}

void Image::decode() const {
    CairoSurface s = decodeImage(readFile(file_));
    // A file changed since its header was read is not trusted with the size already handed out.
    if (s && cairo_image_surface_get_width(s.get()) == pixelWidth_ &&
        cairo_image_surface_get_height(s.get()) == pixelHeight_) {
        coverage_ = coverageOf(s.get());
        surface_ = std::move(s);
    }
    decoded_.store(true, std::memory_order_release);
}

cairo_surface_t* Image::surface() const {
    if (!isDecoded()) std::call_once(once_, [this] { decode(); });
    return surface_.get();
}

bool Image::isOpaque() const {
    cairo_surface_t* s = surface();
    return s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
}

void Image::decodeAhead() const {
    if (isDecoded()) return;
    if (auto queue = queue_.lock()) queue->decodeAhead(weak_from_this());
}

void Image::draw(cairo_t* cr, const Rect& rect) const {
    cairo_surface_t* s = surface();
    if (rect.empty() || !s || coverage_.blank) return;
    double sx = pixelWidth_ / rect.width, sy = pixelHeight_ / rect.height;  // user units to pixels
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // One picture pixel on one device pixel: no filtering, and the transparent tiles can be left out.
    double dx = ctm.xx * rect.x + ctm.x0, dy = ctm.yy * rect.y + ctm.y0;
    bool exact =
        ctm.xy == 0 && ctm.yx == 0 && ctm.xx == sx && ctm.yy == sy && dx == std::round(dx) && dy == std::round(dy);
    if (exact && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER && blendStraight(cr, s, dx, dy, coverage_)) return;
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_matrix_t toPixels;
    cairo_matrix_init_scale(&toPixels, sx, sy);
    cairo_matrix_translate(&toPixels, -rect.x, -rect.y);
    cairo_pattern_set_matrix(source, &toPixels);
    if (!exact) {
        cairo_pattern_set_filter(source, CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    }
    auto addBoxes = [&](const std::vector<cairo_rectangle_int_t>& boxes) {
        for (const auto& box : boxes)
            cairo_rectangle(cr, rect.x + box.x / sx, rect.y + box.y / sy, box.width / sx, box.height / sy);
    };
    if (exact && !coverage_.copy.empty() && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER) {
        // Over opaque pixels, blending is copying.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        addBoxes(coverage_.copy);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        addBoxes(coverage_.blend);
    } else if (exact && !coverage_.visible.empty()) {
        addBoxes(coverage_.visible);
    } else if (double across = std::min(std::hypot(ctm.xx, ctm.yx) / sx, std::hypot(ctm.xy, ctm.yy) / sy);
               !coverage_.visible.empty() && across >= 1.0 / 64) {
        // Turned or scaled (device pixels a picture pixel: `across`, at the least), the visible part
        // widens by the filter's reach, so that what it smooths into the clear tiles beside it still
        // shows; as boxes that only meet, for edges smoothed once.
        int reach = 1 + int(std::ceil(1 / std::min(across, 1.0)));
        std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> widened(cairo_region_create(),
                                                                                 cairo_region_destroy);
        for (const auto& box : coverage_.visible) {
            int x0 = std::max(0, box.x - reach), y0 = std::max(0, box.y - reach);
            int x1 = std::min(pixelWidth_, box.x + box.width + reach);
            int y1 = std::min(pixelHeight_, box.y + box.height + reach);
            cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
            cairo_region_union_rectangle(widened.get(), &r);
        }
        for (int k = 0; k < cairo_region_num_rectangles(widened.get()); ++k) {
            cairo_rectangle_int_t box;
            cairo_region_get_rectangle(widened.get(), k, &box);
            cairo_rectangle(cr, rect.x + box.x / sx, rect.y + box.y / sy, box.width / sx, box.height / sy);
        }
    } else {
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    }
    cairo_fill(cr);
}

CairoPattern Image::createPattern(Point origin) const {
    cairo_surface_t* s = surface();
    if (!s) return {};
    CairoPattern p(cairo_pattern_create_for_surface(s));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, pixelsPerPoint_, pixelsPerPoint_);
    cairo_matrix_translate(&m, -origin.x, -origin.y);
    cairo_pattern_set_matrix(p.get(), &m);
    return p;
}

std::vector<std::uint8_t> Image::encodeJpeg(double quality) const { return zv::encodeJpeg(surface(), quality); }

std::shared_ptr<Image> Image::resizedCopy(Size points, double pixelsPerPoint) const {
    cairo_surface_t* s = surface();
    int w = int(std::lround(points.width * pixelsPerPoint)), h = int(std::lround(points.height * pixelsPerPoint));
    if (!s || w <= 0 || h <= 0) return nullptr;
    CairoSurface out = CairoSurface::image(cairo_image_surface_get_format(s), w, h);
    if (!out) return nullptr;
    CairoContext cr = makeContext(out);
    cairo_scale(cr.get(), double(w) / pixelWidth_, double(h) / pixelHeight_);
    cairo_set_source_surface(cr.get(), s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(out.get());
    return std::make_shared<Image>(std::move(out), pixelsPerPoint);
}

}  // namespace zv
