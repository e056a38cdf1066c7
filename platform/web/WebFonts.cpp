/*
 * Turns CSS font requests into Pango fonts, then measures and draws text with them. A family list
 * is resolved against the installed names, and the resulting font carries an id that, with the
 * text, keys two caches: rounded widths and shaped texts. Shaping extracts cairo glyphs where it
 * can, so that later draws and batches reuse them; other text is drawn by Pango from its kept
 * layout. One layout and one batch are reused as scratch space, so these methods change shared
 * state even when they only measure or draw.
 */
#include "platform/web/WebFonts.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "platform/core/AsciiText.h"
#include "platform/graphics/FontConfiguration.h"
#include "platform/graphics/TextContext.h"

namespace zv {
namespace {

// White space and the quotes round a family name.
constexpr std::string_view kAroundName = " \t\r\n\f\"'";

// The CSS generic families, and the newer system ones that stand for them.
std::string genericOf(const std::string& family) {
    // Expects a lowercase name. An empty result means that the name is not generic and has to be
    // looked up among the installed ones.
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
    // The bounds lie halfway between the CSS hundreds, so other weights go to the nearest: 449 is
    // normal, 450 is medium.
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

WebFonts::WebFonts() : fontMap_(newPlatformFontMap()) {
    context_ = makeTextContext(fontMap_.get());
    layout_.reset(pango_layout_new(context_.get()));

    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_context_list_families(context_.get(), &families, &count);
    for (int i = 0; i < count; ++i) {
        std::string name = pango_font_family_get_name(families[i]);
        // Keyed in lowercase because CSS family names match without regard to case; the value
        // keeps Pango's spelling. Of two names that differ only in case, the first stays.
        installedName_.emplace(lowered(name), name);
    }
    // Only the array is the caller's to free; the families belong to Pango.
    g_free(families);
}

WebFonts::~WebFonts() = default;

std::string WebFonts::genericFamily(const std::string& generic) {
    // Each generic name is resolved once and its answer kept.
    auto found = generics_.find(generic);
    if (found != generics_.end()) return found->second;
    std::string family = resolvedFamily(generic);
    generics_.emplace(generic, family);
    return family;
}

std::string WebFonts::familyFor(std::string_view cssFamilies) {
    // The first family that is there wins; a generic one always is. Pango lists its own aliases
    // ("Serif", "Monospace") as families, so generic names are looked at first.
    size_t start = 0;
    // The last name moves `start` to size + 1, which ends the loop; without a comma, substr cuts
    // the huge count down to what is left. For "Foo, monospace" with no Foo installed, the second
    // pass returns the monospace family.
    while (start <= cssFamilies.size()) {
        size_t comma = cssFamilies.find(',', start);
        std::string name = lowered(trimmed(cssFamilies.substr(start, comma - start), kAroundName));
        start = comma == std::string_view::npos ? cssFamilies.size() + 1 : comma + 1;
        if (name.empty()) continue;
        if (std::string generic = genericOf(name); !generic.empty()) return genericFamily(generic);
        if (auto found = installedName_.find(name); found != installedName_.end()) return found->second;
    }
    return genericFamily("serif");
}

std::unique_ptr<WebFont> WebFonts::create(std::string_view cssFamilies, const WebFontStyle& style) {
    auto font = std::make_unique<WebFont>();
    // The caches know a font by this id alone, so two fonts must not share one.
    font->id = nextFontId_++;
    font->style = style;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, familyFor(cssFamilies).c_str());
    // An absolute size is in device units, not points, so no resolution is applied: 16 becomes 16
    // * 1024 = 16384 Pango units.
    pango_font_description_set_absolute_size(d, style.size * PANGO_SCALE);
    pango_font_description_set_weight(d, pangoWeight(style.weight));
    pango_font_description_set_style(d, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The font owns the description from here; `d` stays usable below because the font is still
    // alive.
    font->description.reset(d);

    PangoFontMetrics* metrics = pango_context_get_metrics(context_.get(), d, pango_language_get_default());
    font->ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    font->descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    font->lineThickness = std::max(1.0, pango_font_metrics_get_underline_thickness(metrics) / double(PANGO_SCALE));
    // Pango measures these positions upwards from the baseline while cairo's y grows downwards,
    // hence the sign: -2048 units becomes 2 below the baseline.
    font->underlineOffset = -pango_font_metrics_get_underline_position(metrics) / double(PANGO_SCALE);
    font->strikeOffset = -pango_font_metrics_get_strikethrough_position(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);

    // The x-height is the inked height of an actual "x"; a font that draws nothing for it gets
    // half its ascent.
    setLayout(layout_.get(), *font, "x");
    PangoRectangle ink;
    pango_layout_get_extents(layout_.get(), &ink, nullptr);
    font->xHeight = static_cast<int>(std::lround(ink.height / double(PANGO_SCALE)));
    if (font->xHeight <= 0) font->xHeight = font->ascent / 2;
    return font;
}

void WebFonts::setLayout(PangoLayout* layout, const WebFont& font, std::string_view text) {
    pango_layout_set_font_description(layout, font.description.get());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

int WebFonts::textWidth(const WebFont& font, std::string_view text) {
    TextKey key{font.id, std::string(text)};
    // Tries the cheapest source first: a kept width, then the width of a text already shaped, and
    // only then a measurement in the shared layout, which leaves no shaped text behind.
    if (int* width = widths_.find(key)) return *width;
    double exact = 0;
    if (const ShapedText* kept = shaped_.find(key)) {
        exact = kept->width;
    } else {
        setLayout(layout_.get(), font, text);
        PangoRectangle logical;
        pango_layout_get_extents(layout_.get(), nullptr, &logical);
        exact = logical.width / double(PANGO_SCALE);
    }
    return widths_.insert(key, static_cast<int>(std::lround(exact)));
}

const WebFonts::ShapedText& WebFonts::shaped(const WebFont& font, std::string_view text) {
    TextKey key{font.id, std::string(text)};
    if (const ShapedText* kept = shaped_.find(key)) return *kept;
    ShapedText made;
    // A layout of its own, since it is kept for drawing and the shared one is overwritten by the
    // next measurement.
    made.layout.reset(pango_layout_new(context_.get()));
    setLayout(made.layout.get(), font, text);
    made.baseline = pango_layout_get_baseline(made.layout.get()) / double(PANGO_SCALE);
    PangoRectangle logical;
    pango_layout_get_extents(made.layout.get(), nullptr, &logical);
    made.width = logical.width / double(PANGO_SCALE);
    made.plain = glyphRuns(made.layout.get(), made.baseline, made.runs);
    ++textsShaped_;
    return shaped_.insert(std::move(key), std::move(made));
}

std::optional<double> WebFonts::glyphWidth(const WebFont& font, std::string_view text) {
    const WebFontStyle& s = font.style;
    // A batch holds glyphs and no lines, so decorated text is refused here and has to go through
    // drawText.
    if (s.underline || s.overline || s.lineThrough) return std::nullopt;
    const ShapedText& t = shaped(font, text);
    if (!t.plain) return std::nullopt;
    return t.width;
}

bool WebFonts::addText(TextBatch& batch, const WebFont& font, std::string_view text, double x, double baseline) {
    // Refuses before anything is added, so on false the batch is unchanged and the caller still
    // has the text to draw.
    if (!glyphWidth(font, text)) return false;
    for (const GlyphRun& run : shaped(font, text).runs) batch.add(run.font.get(), run.glyphs, x, baseline);
    return true;
}

// Fills `runs` with glyphs placed from the text's start on its first baseline. Returns false, with
// `runs` empty, when glyphs alone cannot show the text.
bool WebFonts::glyphRuns(PangoLayout* layout, double baseline, std::vector<GlyphRun>& runs) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool plain = true;
    do {
        PangoGlyphItem* item = pango_layout_iter_get_run_readonly(iter);
        // In a do-while, `continue` goes to the condition, so the iterator still moves on.
        if (!item) continue;  // the end of a line
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(iter, nullptr, &logical);
        // Zero on the first line, positive on later ones.
        double y = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE) - baseline;
        auto* font = PANGO_IS_CAIRO_FONT(item->item->analysis.font)
                         ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font))
                         : nullptr;
        if (!font) {
            plain = false;
            break;
        }
        GlyphRun run{CairoScaledFont(cairo_scaled_font_reference(font)), {}};
        // The pen position: from 2048, a glyph 1024 wide is placed at 2.0 and the next one at 3.0.
        std::int64_t at = logical.x;  // pango units: a long word runs past an int
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = item->glyphs->glyphs[i];
            // Draws nothing but still takes up its width.
            if (g.glyph == PANGO_GLYPH_EMPTY) {
                at += g.geometry.width;
                continue;
            }
            // Pango draws a box for a character that no font has; cairo has no glyph for it.
            if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) plain = false;
            run.glyphs.push_back({g.glyph, (at + g.geometry.x_offset) / double(PANGO_SCALE),
                                  y + g.geometry.y_offset / double(PANGO_SCALE)});
            at += g.geometry.width;
        }
        runs.push_back(std::move(run));
    } while (plain && pango_layout_iter_next_run(iter));
    // Reached by the `break` too, so the iterator is freed on both paths.
    pango_layout_iter_free(iter);
    if (!plain) runs.clear();
    return plain;
}

void WebFonts::drawText(cairo_t* cr, const WebFont& font, std::string_view text, double x, double baseline) {
    const ShapedText& t = shaped(font, text);
    if (t.plain) {
        // What pango's renderer would do, without finding the runs and glyphs again each time.
        for (const GlyphRun& run : t.runs) scratch_.add(run.font.get(), run.glyphs, x, baseline);
        scratch_.draw(cr);
        // Without this the next text would draw this one again.
        scratch_.clear();
    } else {
        // Pango places a layout by its top left corner, so its own baseline is taken off: for a
        // baseline at 100 and 12 within the layout, the top is at 88.
        cairo_move_to(cr, x, baseline - t.baseline);
        pango_cairo_show_layout(cr, t.layout.get());
    }

    const WebFontStyle& s = font.style;
    if (!s.underline && !s.overline && !s.lineThrough) return;
    double width = t.width;
    cairo_set_line_width(cr, font.lineThickness);
    auto line = [&](double y) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
        cairo_stroke(cr);
    };
    // A stroke is centred on its path, so half the thickness is added: baseline 100, offset 2 and
    // thickness 1 put it at 102.5, covering 102 to 103.
    if (s.underline) line(baseline + font.underlineOffset + font.lineThickness / 2);
    if (s.lineThrough) line(baseline + font.strikeOffset);
    // The same half keeps the overline just inside the top of the ascent.
    if (s.overline) line(baseline - font.ascent + font.lineThickness / 2);
}

}  // namespace zv
