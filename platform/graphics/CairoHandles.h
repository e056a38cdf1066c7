#pragma once
// Owning handles for cairo and pango objects: each releases its object exactly once.
// `adopt` takes a reference the caller already holds (the result of a create call);
// `retain` adds a reference of its own.
#include <cairo.h>
#include <pango/pango.h>

#include <memory>

namespace zv {

namespace detail {
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternRelease {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct ScaledFontRelease {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
struct FontDescriptionRelease {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListRelease {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
}  // namespace detail

using CairoContext = std::unique_ptr<cairo_t, detail::ContextRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, detail::PatternRelease>;
using CairoScaledFont = std::unique_ptr<cairo_scaled_font_t, detail::ScaledFontRelease>;
using PangoLayoutHandle = std::unique_ptr<PangoLayout, detail::GObjectRelease>;
using PangoContextHandle = std::unique_ptr<PangoContext, detail::GObjectRelease>;
using PangoFontDescriptionHandle = std::unique_ptr<PangoFontDescription, detail::FontDescriptionRelease>;
using PangoAttrListHandle = std::unique_ptr<PangoAttrList, detail::AttrListRelease>;

// Surfaces are shared (a snapshot may stand in two places), so this one counts references.
class CairoSurface {
public:
    CairoSurface() = default;
    static CairoSurface adopt(cairo_surface_t* s) { return CairoSurface(s); }
    static CairoSurface retain(cairo_surface_t* s) { return CairoSurface(s ? cairo_surface_reference(s) : nullptr); }
    // A new image surface; empty when cairo could not make one.
    static CairoSurface image(cairo_format_t format, int width, int height) {
        CairoSurface s(cairo_image_surface_create(format, width, height));
        if (s && cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) s.reset();
        return s;
    }

    CairoSurface(const CairoSurface& other) : s_(other.s_ ? cairo_surface_reference(other.s_) : nullptr) {}
    CairoSurface(CairoSurface&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
    CairoSurface& operator=(CairoSurface other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }
    ~CairoSurface() { reset(); }

    cairo_surface_t* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    void reset() {
        if (s_) cairo_surface_destroy(s_);
        s_ = nullptr;
    }
    // Hands the reference to the caller.
    cairo_surface_t* release() {
        cairo_surface_t* s = s_;
        s_ = nullptr;
        return s;
    }

private:
    explicit CairoSurface(cairo_surface_t* s) : s_(s) {}
    cairo_surface_t* s_ = nullptr;
};

inline CairoContext makeContext(const CairoSurface& surface) { return CairoContext(cairo_create(surface.get())); }

}  // namespace zv
