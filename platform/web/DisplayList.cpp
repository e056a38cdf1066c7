#include "platform/web/DisplayList.h"

namespace zv {
namespace {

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
    clipSets_.assign(1, {});
    clips_ = 0;
}

void DisplayList::setClips(const std::vector<Clip>& clips) {
    if (sameClips(clipSets_[clips_], clips)) return;
    // Clips come and go around elements, so the set before last is often the one wanted again.
    for (int i = static_cast<int>(clipSets_.size()) - 1; i >= 0 && i + 4 >= static_cast<int>(clipSets_.size()); --i) {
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

void DisplayList::add(const Rect& bounds, Content content) { items_.push_back({bounds, clips_, std::move(content)}); }

TextBatch& DisplayList::lineFor(const Rect& extent, const litehtml::web_color& color, double baseline) {
    if (!items_.empty() && items_.back().clips == clips_) {
        auto* line = std::get_if<Glyphs>(&items_.back().content);
        if (line && line->baseline == baseline && sameColor(line->color, color)) {
            items_.back().bounds = items_.back().bounds.united(extent);
            return line->batch;
        }
    }
    items_.push_back({extent, clips_, Glyphs{color, baseline, {}}});
    return std::get<Glyphs>(items_.back().content).batch;
}

}  // namespace zv
