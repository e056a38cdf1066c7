/*
 * Serves the layout engine for one page and turns its drawing calls into a display list for later
 * painting. While the page is read, styles, pictures and text pass through the methods that load,
 * limit and split them, and a limit passed on pictures or selector cost sets refusal_. record()
 * has the document draw itself once with recording_ set, so the draw methods add items with their
 * bounds and clips instead of painting. drawPage() makes that record if there is none and paints
 * the items in sight; after a new layout, pageLaidOut() must be called first.
 */
#include "platform/web/PageContainer.h"

#include <glib.h>
#include <pango/pango.h>

#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/core/TextFile.h"
#include "platform/web/FileUrl.h"
#include "platform/web/LineBidi.h"
#include "platform/web/StyleElement.h"
#include "platform/web/SelectorCost.h"
#include "platform/web/StyleSheetText.h"

namespace zv {
namespace {

// Style sheets larger than this are not read: a page's own CSS is a few kilobytes.
constexpr std::uintmax_t kMaxStyleSheetBytes = 1 << 20;

// The handle is the address of a WebFont that fontsMade_ owns, so it is good only until
// delete_font() is called with it.
const WebFont& fontOf(litehtml::uint_ptr handle) { return *reinterpret_cast<const WebFont*>(handle); }

// GLib returns a new string that has to be freed with g_free, and its length may differ from the
// input's: upper case turns "ß" into "SS". A null result leaves the text as it was.
std::string changedCase(const std::string& text, gchar* (*change)(const gchar*, gssize)) {
    gchar* out = change(text.data(), static_cast<gssize>(text.size()));
    std::string result = out ? out : text;
    g_free(out);
    return result;
}

}  // namespace

PageContainer::PageContainer(std::filesystem::path page, const LinkPolicy& policy, WebFonts& fonts, WebImages& images)
    : page_(std::move(page)), base_(page_), policy_(policy), fonts_(fonts), images_(images) {}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    WebFontStyle style;
    style.size = size;
    style.weight = weight;
    style.italic = italic == litehtml::fontStyleItalic;
    style.underline = decoration & litehtml::font_decoration_underline;
    style.overline = decoration & litehtml::font_decoration_overline;
    style.lineThrough = decoration & litehtml::font_decoration_linethrough;
    auto font = fonts_.create(faceName ? faceName : "", style);
    if (fm) {
        fm->ascent = font->ascent;
        fm->descent = font->descent;
        fm->height = font->ascent + font->descent;
        fm->x_height = font->xHeight;
        // Spaces need drawing only when a line runs under, over or through the text; otherwise
        // that line would have gaps between the words.
        fm->draw_spaces = style.underline || style.overline || style.lineThrough;
    }
    // The address is taken before the pointer moves into the map. The font itself stays where it
    // is on the heap, so the handle remains right.
    auto handle = reinterpret_cast<litehtml::uint_ptr>(font.get());
    fontsMade_.emplace(handle, std::move(font));
    return handle;
}

void PageContainer::delete_font(litehtml::uint_ptr hFont) { fontsMade_.erase(hFont); }

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    if (!hFont || !text || stopped()) return 0;
    return fonts_.textWidth(fontOf(hFont), text);
}

void PageContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    // Pages are drawn from their record only.
    if (!hFont || !text || !recording_ || stopped()) return;
    const WebFont& font = fontOf(hFont);
    // The baseline is measured up from the bottom of the word's box: a box at y 100 with height 16
    // and a descent of 4 puts it at 112.
    double baseline = pos.bottom() - font.descent;
    recordClips();
    if (!split_.empty()) {
        // The key is the exact place and text of the word, so the pieces have to come from the
        // same layout that is being recorded. After a shift of one pixel nothing would be found
        // and the word would be drawn whole.
        if (auto found = split_.find({pos.x, pos.y, text}); found != split_.end()) {
            for (const DrawnPiece& piece : found->second) recordText(font, piece.text, color, pos.x + piece.dx, baseline);
            return;
        }
    }
    recordText(font, text, color, pos.x, baseline);
}

// Glyphs are laid out once for each font and text, at the origin, and then placed by x and
// baseline, so a word that comes back on the page shares them. Text for which glyphWidth() gives
// nothing is recorded as a Word instead and goes through fonts_.drawText() at each painting.
void PageContainer::recordText(const WebFont& font, const std::string& text, const litehtml::web_color& color, int x,
                               double baseline) {
    // Generous: glyphs may reach past their advance and their line.
    double reach = font.style.size;
    auto extent = [&](double width) {
        // For size 16, ascent 12, descent 4, width 40, x 100 and baseline 200 this gives x 84, y
        // 180, width 72 and height 32: 16 spare on each side and 8 above and below.
        return Rect{x - reach, baseline - font.ascent - reach / 2, width + 2 * reach, font.ascent + font.descent + reach};
    };
    auto kept = list_.keptText(font.id, text);
    std::optional<double> exact;
    if (!kept && (exact = fonts_.glyphWidth(font, text))) {
        TextBatch glyphs;
        fonts_.addText(glyphs, font, text, 0, 0);
        kept = list_.keepText(font.id, text, std::move(glyphs));
        // Must be pushed in step with keepText(), because the index that the list hands back is
        // also the index into keptWidths_ below.
        keptWidths_.push_back(*exact);
    }
    if (kept) {
        list_.addToLine(extent(keptWidths_[*kept]), color, baseline, *kept, x);
    } else {
        // The item holds a pointer to the font, not a copy, so the font has to live as long as the
        // record is painted.
        list_.add(extent(fonts_.textWidth(font, text)), DisplayList::Word{&font, text, color, double(x), baseline});
    }
}

void PageContainer::drawPage(litehtml::document& document, cairo_t* cr, const Rect& visible) {
    if (!recorded_) record(document);
    for (const DisplayList::Item* item : list_.inSight(visible)) paint(cr, *item);
}

// The list and keptWidths_ are emptied together, since the indices of one refer to the other.
// Clips are dropped before and after the run, so one left over from elsewhere cannot cut what is
// recorded. No drawing surface is passed, as the draw methods ignore that argument.
void PageContainer::record(litehtml::document& document) {
    list_.clear();
    keptWidths_.clear();
    clips_.clear();
    recording_ = true;
    // All of it, wherever its boxes lie.
    constexpr int kFar = 1 << 24;
    litehtml::position everywhere(-kFar, -kFar, 2 * kFar, 2 * kFar);
    document.draw(0, 0, 0, &everywhere);
    recording_ = false;
    clips_.clear();
    // Called after the last item is added and before recorded_ lets drawPage() search the list.
    list_.finish();
    recorded_ = true;
}

// Only backgrounds and markers are looked at, as no other kind of item carries a picture name
// here. A picture drawn by several items in sight is returned once for each of them.
std::vector<std::shared_ptr<Image>> PageContainer::picturesIn(const Rect& visible) {
    std::vector<std::shared_ptr<Image>> pictures;
    for (const DisplayList::Item* item : list_.inSight(visible)) {
        std::shared_ptr<Image> picture;
        if (item->kind == DisplayList::Kind::Background) {
            const litehtml::background_paint& bg = list_.background(*item).paint;
            if (!bg.image.empty()) picture = image(bg.image.c_str(), bg.baseurl.c_str());
        } else if (item->kind == DisplayList::Kind::Marker) {
            const litehtml::list_marker& marker = list_.marker(*item).marker;
            if (!marker.image.empty()) picture = image(marker.image.c_str(), marker.baseurl);
        }
        if (picture) pictures.push_back(std::move(picture));
    }
    return pictures;
}

void PageContainer::paint(cairo_t* cr, const DisplayList::Item& item) {
    // A cairo clip can only be narrowed, so the state is saved here and restored at the end;
    // otherwise the clips of one item would still cut the next.
    cairo_save(cr);
    applyClips(cr, list_.clipsOf(item));
    switch (item.kind) {
        case DisplayList::Kind::Line: {
            const DisplayList::Line& line = list_.line(item);
            setSourceColor(cr, line.color);
            list_.addGlyphs(line, lineGlyphs_);
            lineGlyphs_.draw(cr);
            // The batch is a member used again for each line. Without this the next line would
            // draw these glyphs a second time.
            lineGlyphs_.clear();
            break;
        }
        case DisplayList::Kind::Word: {
            const DisplayList::Word& word = list_.word(item);
            setSourceColor(cr, word.color);
            fonts_.drawText(cr, *word.font, word.text, word.x, word.baseline);
            break;
        }
        case DisplayList::Kind::Background: paintBackground(cr, list_.background(item).paint); break;
        case DisplayList::Kind::Borders: {
            const DisplayList::Borders& borders = list_.borders(item);
            drawBorders(cr, borders.borders, borders.box);
            break;
        }
        case DisplayList::Kind::Marker: paintMarker(cr, list_.marker(item).marker); break;
    }
    cairo_restore(cr);
}

int PageContainer::pt_to_px(int pt) const {
    // A CSS pixel is one point of the screen; CSS points are 3/4 of it.
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

void PageContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    // Pages are drawn from their record only.
    if (!recording_) return;
    recordClips();
    const litehtml::position& p = marker.pos;
    Rect bounds{double(p.x) - 1, double(p.y) - 1, double(p.width) + 2, double(p.height) + 2};
    if (!marker.image.empty()) {
        // paintMarker() draws a picture in its own size from the marker's top left corner, which
        // may reach beyond the marker's box. The bounds have to cover that, or the item would be
        // passed over while part of it is in sight.
        if (auto picture = image(marker.image.c_str(), marker.baseurl))
            bounds = bounds.united({double(p.x), double(p.y), picture->size().width, picture->size().height});
    }
    list_.add(bounds, DisplayList::Marker{marker});
}

void PageContainer::paintMarker(cairo_t* cr, const litehtml::list_marker& marker) {
    const litehtml::position& p = marker.pos;
    if (!marker.image.empty()) {
        if (auto picture = image(marker.image.c_str(), marker.baseurl)) {
            picture->draw(cr, {double(p.x), double(p.y), picture->size().width, picture->size().height});
        }
        return;
    }
    setSourceColor(cr, marker.color);
    double cx = p.x + p.width / 2.0, cy = p.y + p.height / 2.0;
    double radius = std::min(p.width, p.height) / 2.0;
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            // The stroke is 1 wide and centred on the path, so the path is drawn in by half of
            // that: a 6 by 6 marker has radius 3 and a path at 2.5, and the ink ends at 3. A tiny
            // marker keeps a radius of 0.5.
            cairo_arc(cr, cx, cy, std::max(0.5, radius - 0.5), 0, 2 * M_PI);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_disc:
            cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        default: break;  // numbered markers are drawn as text by the layout engine
    }
}

// Failures are stored as null under the same key, so a missing picture is not looked for again at
// each painting. Once refusal_ is set no new name is loaded, but names found before still return
// their pictures.
std::shared_ptr<Image> PageContainer::image(const char* src, const char* baseurl) {
    if (!src || !*src) return nullptr;
    std::filesystem::path from = baseurl && *baseurl ? std::filesystem::path(baseurl) : base_;
    std::pair<std::string, std::string> name(src, from.string());
    if (auto found = imagesNamed_.find(name); found != imagesNamed_.end()) return found->second;
    auto file = policy_.resource(src, from);
    auto picture = file && !refusal_ ? images_.load(*file, policy_) : nullptr;
    // Each picture adds its pixels once, however many names lead to it. The limit is 33554432
    // pixels and may be reached exactly: two pictures of 4096 by 4096 fit, and one more pixel
    // refuses the page.
    if (picture && picturesCounted_.insert(picture.get()).second) {
        picturePixels_ += double(picture->pixelWidth()) * picture->pixelHeight();
        if (picturePixels_ > kMaxPicturePixels) {
            refusal_ = "pictures of more than " + std::to_string(int(kMaxPicturePixels)) + " pixels together";
            picture = nullptr;
        }
    }
    imagesNamed_.emplace(std::move(name), picture);
    return picture;
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    image(src, baseurl);
}

void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    auto picture = image(src, baseurl);
    // A picture that cannot be had is reported as 0 by 0, so the engine is never left with an
    // unset size.
    sz.width = picture ? static_cast<int>(std::lround(picture->size().width)) : 0;
    sz.height = picture ? static_cast<int>(std::lround(picture->size().height)) : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    // Pages are drawn from their record only.
    if (!recording_) return;
    recordClips();
    const litehtml::position &c = bg.clip_box, &b = bg.border_box;
    // Only the overlap of the two boxes can receive paint. A background without any is not
    // recorded at all.
    Rect bounds = Rect{double(c.x), double(c.y), double(c.width), double(c.height)}.intersected(
        {double(b.x), double(b.y), double(b.width), double(b.height)});
    if (!bounds.empty()) list_.add(bounds, DisplayList::Background{bg});
}

// Layers go down in order, colour first and picture over it. The outer save and restore keep both
// clips made here from reaching the caller.
void PageContainer::paintBackground(cairo_t* cr, const litehtml::background_paint& bg) {
    bool fill = bg.color.alpha > 0 && !(bg.is_root && !canvas_.isClear());  // the root's colour is the canvas
    auto picture = bg.image.empty() ? nullptr : image(bg.image.c_str(), bg.baseurl.c_str());
    double w = bg.image_size.width, h = bg.image_size.height;
    bool drawsPicture = picture && w > 0 && h > 0;
    if (!fill && !drawsPicture) return;
    cairo_save(cr);
    // The background lies inside its clip box and its border's rounded corners. A rectangle
    // clip is cheap; a rounded one is a mask, so a plain colour fills the rounded path instead.
    const litehtml::position& clip = bg.clip_box;
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    const litehtml::position& border = bg.border_box;
    CornerRadii radii = CornerRadii::of(bg.border_radius);
    if (fill) {
        setSourceColor(cr, bg.color);
        addRoundedRect(cr, border.x, border.y, border.width, border.height, radii);
        cairo_fill(cr);
    }
    if (drawsPicture) {
        if (!radii.none()) {
            addRoundedRect(cr, border.x, border.y, border.width, border.height, radii);
            cairo_clip(cr);
        }
        CairoPattern pattern(cairo_pattern_create_for_surface(picture->surface()));
        cairo_matrix_t m;
        // The pattern's matrix leads from the page to the picture's pixels, the inverse of placing
        // it, and the translation applies first. A picture 200 pixels wide, shown 100 wide at x
        // 30, has scale 2: x 30 reads pixel 0 and x 130 reads pixel 200.
        cairo_matrix_init_scale(&m, picture->pixelWidth() / w, picture->pixelHeight() / h);
        cairo_matrix_translate(&m, -bg.position_x, -bg.position_y);
        cairo_pattern_set_matrix(pattern.get(), &m);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
        // Cairo repeats a pattern in both directions or not at all, so repetition along one axis
        // comes from the rectangle: repeat-x fills the clip's full width but only one picture's
        // height. Without repetition, PAD keeps the scaled edges from fading into transparency.
        bool across =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        bool down =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        cairo_pattern_set_extend(pattern.get(), across || down ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern.get());
        cairo_rectangle(cr, across ? clip.x : bg.position_x, down ? clip.y : bg.position_y, across ? clip.width : w,
                        down ? clip.height : h);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void PageContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    // Pages are drawn from their record only.
    if (!recording_) return;
    recordClips();
    // One point is added on each side, so that ink blurred over the edge of the box still counts
    // as in sight.
    Rect bounds{double(draw_pos.x) - 1, double(draw_pos.y) - 1, double(draw_pos.width) + 2,
                double(draw_pos.height) + 2};
    list_.add(bounds, DisplayList::Borders{borders, draw_pos});
}

void PageContainer::set_caption(const litehtml::tchar_t* caption) { title_ = caption ? caption : ""; }

void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    if (!base_url) return;
    // A base outside the root is ignored; links then resolve against the page itself.
    if (auto base = policy_.resource(base_url, page_)) base_ = *base;
}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (text.empty()) return;
    switch (tt) {
        case litehtml::text_transform_uppercase: text = changedCase(text, g_utf8_strup); break;
        case litehtml::text_transform_lowercase: text = changedCase(text, g_utf8_strdown); break;
        case litehtml::text_transform_capitalize: {
            // The layout engine hands over one word at a time.
            if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return;
            gunichar first = g_utf8_get_char(text.data());
            const char* rest = g_utf8_next_char(text.data());
            // g_unichar_to_utf8 writes at most 6 bytes and no closing zero, hence the length n
            // below.
            char buf[8];
            int n = g_unichar_to_utf8(g_unichar_totitle(first), buf);
            text = std::string(buf, n) + std::string(rest);
            break;
        }
        default: break;
    }
}

// The text is emptied first, so each early return leaves the engine an empty sheet, and baseurl
// changes only on success. The file is entered in sheetsRead_ before it is read: a sheet that
// turns out too large or unreadable still counts towards the limit and is not tried again.
void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    text.clear();
    std::filesystem::path from = baseurl.empty() ? base_ : std::filesystem::path(baseurl);
    auto file = policy_.resource(url, from);
    if (!file) return;
    std::string where = fileUrl(*file);
    // A sheet is read once a page, which also ends an import that leads back to itself.
    if (sheetsRead_.contains(*file)) {
        notes_.push_back("style sheet not read again: " + where);
        return;
    }
    // This finds the importing sheet because its baseurl was set to its own path further down. A
    // sheet named by the page gets depth 1, its imports 2, and one that would be at depth 9 is
    // left out.
    auto importer = sheetsRead_.find(from);
    int depth = importer == sheetsRead_.end() ? 1 : importer->second + 1;
    if (depth > kMaxImportDepth || sheetsRead_.size() >= kMaxStyleSheets) {
        notes_.push_back("style sheet not read: more than " + std::to_string(kMaxStyleSheets) +
                         " sheets or imported more than " + std::to_string(kMaxImportDepth) + " deep: " + where);
        return;
    }
    sheetsRead_.emplace(*file, depth);
    std::error_code ec;
    auto size = std::filesystem::file_size(*file, ec);
    if (ec || size > kMaxStyleSheetBytes) return;
    auto css = readTextFile(*file, kMaxStyleSheetBytes);
    auto usable = css ? usableStyleSheet(css->text, where) : std::nullopt;
    if (!usable) return;
    text = std::move(*usable);
    // Names inside the sheet (pictures, further imports) are relative to the sheet.
    baseurl = file->string();
}

// Comments go first, so brackets inside them do not count as nesting. Too deep a sheet is only
// left out with a note, but too high a cost refuses the whole page. Cost adds up over the sheets:
// with a limit of 100, sheets costing 60 and 50 are over it, though either alone would pass. After
// a refusal no further sheet is accepted.
std::optional<std::string> PageContainer::usableStyleSheet(std::string_view css, const std::string& where) {
    std::string text = withoutComments(css);
    if (refusal_) return std::nullopt;
    if (styleSheetNesting(text, kMaxStyleSheetNesting) <= kMaxStyleSheetNesting) {
        if (selectorLimit_ < 0) return text;
        selectorCost_ += selectorCost(text, elementsAtDepth_, selectorLimit_);
        if (selectorCost_ <= selectorLimit_) return text;
        refusal_ = "style rules too costly to match (selectors of many parts over deeply nested elements): " + where;
        return std::nullopt;
    }
    notes_.push_back("style sheet not used: nested more than " + std::to_string(kMaxStyleSheetNesting) +
                     " deep: " + where);
    return std::nullopt;
}

// Called for each element while the page is read, which makes it the place to notice dir="rtl" in
// any letter case. Once set, rightToLeft_ stays set: a later dir="ltr" does not clear it.
std::shared_ptr<litehtml::element> PageContainer::create_element(const litehtml::tchar_t* tag_name,
                                                                 const litehtml::string_map& attributes,
                                                                 const std::shared_ptr<litehtml::document>& doc) {
    // A right-to-left paragraph of left-to-right words has its lines reordered too (its stops move).
    if (auto dir = attributes.find("dir"); !rightToLeft_ && dir != attributes.end())
        rightToLeft_ = g_ascii_strcasecmp(dir->second.c_str(), "rtl") == 0;
    if (!tag_name || std::string_view(tag_name) != "style") return nullptr;  // the layout engine's own
    // The element keeps a function that uses this container, so the container has to be alive
    // whenever that function runs.
    return std::make_shared<StyleElement>(
        doc, [this](std::string_view css) { return usableStyleSheet(css, "a <style> of " + fileUrl(page_)); });
}

// Clips form a stack: del_clip() takes off the latest one, and recordClips() hands the whole stack
// to the list, so an item is cut by every clip open when it was drawn.
void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                             bool valid_y) {
    Clip clip{pos, CornerRadii::of(bdr_radius)};
    // An axis that is not clipped spans the whole page.
    constexpr int kFar = 1 << 24;
    if (!valid_x) {
        clip.box.x = -kFar;
        clip.box.width = 2 * kFar;
    }
    if (!valid_y) {
        clip.box.y = -kFar;
        clip.box.height = 2 * kFar;
    }
    clips_.push_back(clip);
}

void PageContainer::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

void PageContainer::applyClips(cairo_t* cr, const std::vector<Clip>& clips) {
    for (const Clip& clip : clips) {
        // addRoundedRect() adds to the current path, and a leftover path would become part of the
        // clip. Each cairo_clip() intersects with those before it, so the order of the clips does
        // not matter.
        cairo_new_path(cr);
        addRoundedRect(cr, clip.box.x, clip.box.y, clip.box.width, clip.box.height, clip.radii);
        cairo_clip(cr);
    }
}

void PageContainer::get_client_rect(litehtml::position& client) const {
    client = {0, 0, static_cast<int>(std::lround(viewport_.width)), static_cast<int>(std::lround(viewport_.height))};
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    litehtml::position client;
    get_client_rect(client);
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = client.width;
    media.height = media.device_height = client.height;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    // The same 96 to the inch that pt_to_px() reckons with; the two should change together.
    media.resolution = 96;
}

void PageContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                               const std::function<void(const litehtml::tchar_t*)>& on_space) {
    if (!text || stopped()) return;
    auto length = static_cast<int>(std::strlen(text));
    if (!rightToLeft_) rightToLeft_ = hasRightToLeft({text, size_t(length)});
    if (!g_utf8_validate(text, length, nullptr)) {
        // Pango and the GLib calls below need valid UTF-8, so other text gets the engine's own
        // splitting at the cost of the finer breaks.
        document_container::split_text(text, on_word, on_space);
        return;
    }
    glong chars = g_utf8_strlen(text, length);
    // Pango fills one entry for each character and one for the end of the text, hence the extra
    // one. The entries go by character, not by byte, which is why the loop moves i and at
    // together.
    std::vector<PangoLogAttr> attrs(static_cast<size_t>(chars) + 1);
    pango_get_log_attrs(text, length, -1, pango_language_from_string("en"), attrs.data(),
                        static_cast<int>(attrs.size()));
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) on_word(word.c_str());
        word.clear();
    };
    const char* at = text;
    for (glong i = 0; i < chars; ++i) {
        const char* next = g_utf8_next_char(at);
        char c = *at;
        // Each white space character is reported alone, so two spaces make two calls. A no-break
        // space is not in this list and stays inside its word.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            endWord();
            on_space(std::string(1, c).c_str());
        } else {
            // The flag means that a line may break before this character, so the word so far ends
            // first. "well-known fact" becomes "well-", "known", a space and "fact".
            if (attrs[i].is_line_break) endWord();
            word.append(at, next);
        }
        at = next;
    }
    // The last word has no space after it to end it.
    endWord();
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

}  // namespace zv
