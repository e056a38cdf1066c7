/*
 * Flattens nested row heights into one run of row tops and heights, plus the first flat row of
 * each section. reset() builds these in one pass, and the lookups then index or search them,
 * relying on the tops being in ascending order.
 */
#include "platform/ui/TableRowGeometry.h"

#include <algorithm>

namespace zv {

// Heights {44, 44} and {30} with a gap of 10 give tops 10, 54 and 108, section starts 0 and 2, and
// a content height of 148.
void TableRowGeometry::reset(const std::vector<std::vector<double>>& heights, double gap) {
    tops_.clear();
    heights_.clear();
    sectionStarts_.clear();
    double y = 0;
    for (const auto& section : heights) {
        y += gap;
        sectionStarts_.push_back(rowCount());
        for (double h : section) {
            tops_.push_back(y);
            // A negative height counts as zero, since it would put the tops out of order.
            heights_.push_back(std::max(0.0, h));
            y += heights_.back();
        }
    }
    contentHeight_ = heights.empty() ? 0 : y + gap;
}

int TableRowGeometry::rowsInSection(int section) const {
    if (section < 0 || section >= sectionCount()) return 0;
    int end = section + 1 < sectionCount() ? sectionStarts_[static_cast<size_t>(section) + 1] : rowCount();
    return end - sectionStarts_[static_cast<size_t>(section)];
}

int TableRowGeometry::flatIndex(IndexPath path) const {
    if (path.row < 0 || path.row >= rowsInSection(path.section)) return -1;
    return sectionStarts_[static_cast<size_t>(path.section)] + path.row;
}

// `flat` must be an existing row. With section starts 0, 2, 2, row 2 belongs to section 2, as
// section 1 is empty.
IndexPath TableRowGeometry::indexPath(int flat) const {
    // The last section starting at or before `flat`; empty sections share their start with the next.
    auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
    int section = static_cast<int>(it - sectionStarts_.begin()) - 1;
    return {section, flat - sectionStarts_[static_cast<size_t>(section)]};
}

std::pair<int, int> TableRowGeometry::rowsBetween(double y0, double y1) const {
    if (y1 <= y0 || tops_.empty()) return {0, 0};
    // First row whose bottom lies below y0; rows are in order, so bottoms are too.
    auto first = std::partition_point(tops_.begin(), tops_.end(), [&](const double& top) {
        // The parameter refers to the element inside tops_, so its address gives the index of the
        // matching height; a copy would not.
        size_t i = static_cast<size_t>(&top - tops_.data());
        return top + heights_[i] <= y0;
    });
    auto last = std::lower_bound(first, tops_.end(), y1);
    return {static_cast<int>(first - tops_.begin()), static_cast<int>(last - tops_.begin())};
}

int TableRowGeometry::rowAt(double y) const {
    auto [first, last] = rowsBetween(y, y + 1e-9);
    for (int i = first; i < last; ++i) {
        // The thin strip can also catch a row of zero height or one starting just past y, so this
        // exact test decides.
        if (y >= top(i) && y < top(i) + height(i)) return i;
    }
    return -1;
}

}  // namespace zv
