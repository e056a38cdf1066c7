#include "platform/web/WebFonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <cmath>

namespace zv {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmedName(std::string_view name) {
    constexpr std::string_view kJunk = " \t\r\n\f\"'";
    size_t begin = name.find_first_not_of(kJunk);
    if (begin == std::string_view::npos) return {};
    return name.substr(begin, name.find_last_not_of(kJunk) - begin + 1);
}

// The CSS generic families, and the newer system ones that stand for them.
std::string genericOf(const std::string& family) {
    if (family == "serif" || family == "sans-serif" || family == "monospace" || family == "cursive" ||
        family == "fantasy")
        return family;
    if (family == "system-ui" || family == "ui-sans-serif" || family == "ui-rounded" || family == "-apple-system")
        return "sans-serif";
    if (family == "ui-serif") return "serif";
    if (family == "ui-monospace") return "monospace";
    return {};
}

PangoWeight pangoWeight(int weight) {
    if (weight < 150) return PANGO_WEIGHT_THIN;
    if (weight < 250) return PANGO_WEIGHT_ULTRALIGHT;
    if (weight < 350) return PANGO_WEIGHT_LIGHT;
    if (weight < 450) return PANGO_WEIGHT_NORMAL;
    if (weight < 550) return PANGO_WEIGHT_MEDIUM;
    if (weight < 650) return PANGO_WEIGHT_SEMIBOLD;
    if (weight < 750) return PANGO_WEIGHT_BOLD;
    if (weight < 850) return PANGO_WEIGHT_ULTRABOLD;
    return PANGO_WEIGHT_HEAVY;
}

}  // namespace

WebFonts::WebFonts() {
    context_.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // One point a user unit; unhinted metrics keep widths the same at every scale.
    pango_cairo_context_set_resolution(context_.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    layout_.reset(pango_layout_new(context_.get()));

    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_context_list_families(context_.get(), &families, &count);
    for (int i = 0; i < count; ++i) {
        std::string name = pango_font_family_get_name(families[i]);
        installedName_.emplace(lowered(name), name);
    }
    g_free(families);
}

std::string WebFonts::genericFamily(const std::string& generic) {
    auto found = generics_.find(generic);
    if (found != generics_.end()) return found->second;
    std::string family = "DejaVu Sans";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic.c_str()));
    if (pattern) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
                family = reinterpret_cast<const char*>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    generics_.emplace(generic, family);
    return family;
}

std::string WebFonts::familyFor(std::string_view cssFamilies) {
    // The first family that is there wins; a generic one always is. Pango lists its own aliases
    // ("Serif", "Monospace") as families, so generic names are looked at first.
    size_t start = 0;
    while (start <= cssFamilies.size()) {
        size_t comma = cssFamilies.find(',', start);
        std::string name = lowered(trimmedName(cssFamilies.substr(start, comma - start)));
        start = comma == std::string_view::npos ? cssFamilies.size() + 1 : comma + 1;
        if (name.empty()) continue;
        if (std::string generic = genericOf(name); !generic.empty()) return genericFamily(generic);
        if (auto found = installedName_.find(name); found != installedName_.end()) return found->second;
    }
    return genericFamily("serif");
}

std::unique_ptr<WebFont> WebFonts::create(std::string_view cssFamilies, const WebFontStyle& style) {
    auto font = std::make_unique<WebFont>();
    font->style = style;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, familyFor(cssFamilies).c_str());
    pango_font_description_set_absolute_size(d, style.size * PANGO_SCALE);
    pango_font_description_set_weight(d, pangoWeight(style.weight));
    pango_font_description_set_style(d, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->description.reset(d);

    PangoFontMetrics* metrics = pango_context_get_metrics(context_.get(), d, pango_language_get_default());
    font->ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    font->descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    font->lineThickness = std::max(1.0, pango_font_metrics_get_underline_thickness(metrics) / double(PANGO_SCALE));
    font->underlineOffset = -pango_font_metrics_get_underline_position(metrics) / double(PANGO_SCALE);
    font->strikeOffset = -pango_font_metrics_get_strikethrough_position(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);

    setLayout(*font, "x");
    PangoRectangle ink;
    pango_layout_get_extents(layout_.get(), &ink, nullptr);
    font->xHeight = static_cast<int>(std::lround(ink.height / double(PANGO_SCALE)));
    if (font->xHeight <= 0) font->xHeight = font->ascent / 2;
    return font;
}

void WebFonts::setLayout(const WebFont& font, std::string_view text) {
    pango_layout_set_font_description(layout_.get(), font.description.get());
    pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
}

int WebFonts::textWidth(const WebFont& font, std::string_view text) {
    setLayout(font, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return static_cast<int>(std::lround(logical.width / double(PANGO_SCALE)));
}

void WebFonts::drawText(cairo_t* cr, const WebFont& font, std::string_view text, double x, double baseline) {
    setLayout(font, text);
    double layoutBaseline = pango_layout_get_baseline(layout_.get()) / double(PANGO_SCALE);
    cairo_move_to(cr, x, baseline - layoutBaseline);
    pango_cairo_show_layout(cr, layout_.get());

    const WebFontStyle& s = font.style;
    if (!s.underline && !s.overline && !s.lineThrough) return;
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    double width = logical.width / double(PANGO_SCALE);
    cairo_set_line_width(cr, font.lineThickness);
    auto line = [&](double y) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
        cairo_stroke(cr);
    };
    if (s.underline) line(baseline + font.underlineOffset + font.lineThickness / 2);
    if (s.lineThrough) line(baseline + font.strikeOffset);
    if (s.overline) line(baseline - font.ascent + font.lineThickness / 2);
}

}  // namespace zv
