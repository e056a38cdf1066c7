/*
 * Records a page's drawing as a list of items, each with its bounds, the index of its clip set and
 * an index into the store for its kind. setClips() applies to the items added after it, and
 * neighbouring texts of one look share a single Line item. finish() then files the items by height
 * into horizontal bands, so that inSight() reads just the bands a rectangle touches, plus the tall
 * items. Items added after finish() aren't found until it runs again.
 */
#include "platform/web/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

// Items taller than this many bands are not filed in each of them.
constexpr double kTallBands = 16;

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool sameClips(const std::vector<DisplayList::Clip>& a, const std::vector<DisplayList::Clip>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &p = a[i].box, &q = b[i].box;
        if (p.x != q.x || p.y != q.y || p.width != q.width || p.height != q.height) return false;
        const CornerRadii &r = a[i].radii, &s = b[i].radii;
        if (r.topLeftX != s.topLeftX || r.topLeftY != s.topLeftY || r.topRightX != s.topRightX ||
            r.topRightY != s.topRightY || r.bottomRightX != s.bottomRightX || r.bottomRightY != s.bottomRightY ||
            r.bottomLeftX != s.bottomLeftX || r.bottomLeftY != s.bottomLeftY)
            return false;
    }
    return true;
}

}  // namespace

DisplayList::DisplayList() { clear(); }

void DisplayList::clear() {
    items_.clear();
    // Set 0 is the empty one and stays in place until the next clear, so clips_ has a valid set to
    // point at from the start.
    clipSets_.assign(1, {});
    clips_ = 0;
    lines_.clear();
    placed_.clear();
    words_.clear();
    backgrounds_.clear();
    borders_.clear();
    markers_.clear();
    texts_.clear();
    textIndex_.clear();
    bands_.clear();
    tall_.clear();
    top_ = 0;
    bandHeight_ = kBandHeight;
}

void DisplayList::setClips(const std::vector<Clip>& clips) {
    if (sameClips(clipSets_[clips_], clips)) return;
    // Clips come and go around elements, so the set before last is often the one wanted again.
    for (int i = static_cast<int>(clipSets_.size()) - 1; i >= 0 && i + 4 >= static_cast<int>(clipSets_.size()); --i) {
        // Looks at no more than the last four sets: with 10 stored, 9 down to 6. A miss costs a
        // repeated set, not a wrong one.
        if (sameClips(clipSets_[i], clips)) {
            clips_ = i;
            return;
        }
    }
    if (clips.empty()) {
        clips_ = 0;
        return;
    }
    clipSets_.push_back(clips);
    clips_ = static_cast<int>(clipSets_.size()) - 1;
}

void DisplayList::push(const Rect& bounds, Kind kind, std::size_t index) {
    // Items keep an index, not a pointer, as the stores may move when they grow.
    items_.push_back({bounds, clips_, kind, static_cast<std::uint32_t>(index)});
}

void DisplayList::add(const Rect& bounds, Word word) {
    words_.push_back(std::move(word));
    push(bounds, Kind::Word, words_.size() - 1);
}

void DisplayList::add(const Rect& bounds, Background background) {
    backgrounds_.push_back(std::move(background));
    push(bounds, Kind::Background, backgrounds_.size() - 1);
}

void DisplayList::add(const Rect& bounds, Borders borders) {
    borders_.push_back(std::move(borders));
    push(bounds, Kind::Borders, borders_.size() - 1);
}

void DisplayList::add(const Rect& bounds, Marker marker) {
    markers_.push_back(std::move(marker));
    push(bounds, Kind::Marker, markers_.size() - 1);
}

std::optional<std::uint32_t> DisplayList::keptText(std::uint64_t font, const std::string& text) const {
    auto found = textIndex_.find({font, text});
    if (found == textIndex_.end()) return std::nullopt;
    return found->second;
}

std::uint32_t DisplayList::keepText(std::uint64_t font, const std::string& text, TextBatch glyphs) {
    // Adds without looking for the key, so keptText() is the one to ask first.
    auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(std::move(glyphs));
    textIndex_.emplace(TextKey{font, text}, index);
    return index;
}

void DisplayList::addToLine(const Rect& extent, const litehtml::web_color& color, double baseline, std::uint32_t text,
                            double x) {
    bool joins = false;
    // Joins the newest item alone, so the order of drawing is kept. The texts of a Line must also
    // lie side by side in placed_, as it stores just a first index and a count.
    if (!items_.empty() && items_.back().clips == clips_ && items_.back().kind == Kind::Line) {
        const Line& last = lines_[items_.back().index];
        joins = last.baseline == baseline && sameColor(last.color, color) &&
                last.first + last.count == placed_.size();
    }
    if (joins) {
        items_.back().bounds = items_.back().bounds.united(extent);
        lines_[items_.back().index].count += 1;
    } else {
        lines_.push_back({color, baseline, static_cast<std::uint32_t>(placed_.size()), 1});
        push(extent, Kind::Line, lines_.size() - 1);
    }
    // Comes after both branches: a new Line takes the size of placed_ before this entry as its
    // first index.
    placed_.push_back({text, x});
}

std::string DisplayList::textOf(std::uint32_t text) const {
    // The index is keyed by text, so the way back is a walk through its entries.
    for (const auto& [key, index] : textIndex_) {
        if (index == text) return key.text;
    }
    return {};
}

void DisplayList::addGlyphs(const Line& line, TextBatch& batch) const {
    for (std::uint32_t i = line.first; i < line.first + line.count; ++i)
        batch.add(texts_[placed_[i].text], placed_[i].x, line.baseline);
}

void DisplayList::finish() {
    bands_.clear();
    tall_.clear();
    if (items_.empty()) return;
    double top = items_.front().bounds.y, bottom = items_.front().bounds.maxY();
    for (const Item& item : items_) {
        top = std::min(top, item.bounds.y);
        bottom = std::max(bottom, item.bounds.maxY());
    }
    top_ = top;
    bandHeight_ = std::max(kBandHeight, (bottom - top) / double(kMaxBands));
    // The extra band takes edges that lie exactly on the bottom: 1000 points in bands of 250 give
    // 4 plus 1, and an edge at 1000 falls into index 4.
    bands_.resize(static_cast<std::size_t>(std::ceil((bottom - top) / bandHeight_)) + 1);
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const Rect& b = items_[i].bounds;
        if (b.height > kTallBands * bandHeight_) {
            tall_.push_back(i);
            continue;
        }
        auto first = static_cast<std::size_t>((b.y - top_) / bandHeight_);
        auto last = std::min(bands_.size() - 1, static_cast<std::size_t>((b.maxY() - top_) / bandHeight_));
        for (std::size_t band = first; band <= last; ++band) bands_[band].push_back(i);
    }
}

const std::vector<const DisplayList::Item*>& DisplayList::inSight(const Rect& visible) {
    inSight_.clear();
    found_.clear();
    auto meets = [&](std::uint32_t i) { return !items_[i].bounds.intersected(visible).empty(); };
    if (!bands_.empty() && visible.maxY() >= top_) {
        // Clamped before they become indices: a rectangle may reach far past the page.
        double lastBand = double(bands_.size() - 1);
        // May go one past the last band: with five bands, a rectangle far below the page gives
        // from 5 and to 4, and the loop doesn't run.
        double from = std::clamp((visible.y - top_) / bandHeight_, 0.0, lastBand + 1);
        double to = std::clamp((visible.maxY() - top_) / bandHeight_, 0.0, lastBand);
        auto last = static_cast<std::size_t>(to);
        for (auto band = static_cast<std::size_t>(from); band <= last; ++band) {
            for (std::uint32_t i : bands_[band]) {
                if (meets(i)) found_.push_back(i);
            }
        }
    }
    for (std::uint32_t i : tall_) {
        if (meets(i)) found_.push_back(i);
    }
    // Indices follow the order of adding, so sorting restores it across bands. It also brings
    // together the repeats of an item filed in several bands, which unique() needs to drop them.
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    for (std::uint32_t i : found_) inSight_.push_back(&items_[i]);
    // The next call refills this list, and its pointers hold only until items are added or
    // cleared.
    return inSight_;
}

}  // namespace zv
