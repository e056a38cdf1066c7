#pragma once
// Where a table's rows lie down its content: sections one under another, each after a gap, the rows
// of each in order. Built once per reload from the row heights; finding the rows that show in a strip
// is a binary search, so the cost of a frame does not grow with the number of rows.
#include <cstddef>
#include <utility>
#include <vector>

namespace zv {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableRowGeometry {
public:
    // heights[s][r]: the height of row r of section s, in points; `gap` comes before every section
    // and after the last.
    void reset(const std::vector<std::vector<double>>& heights, double gap);

    int rowCount() const { return static_cast<int>(tops_.size()); }
    int sectionCount() const { return static_cast<int>(sectionStarts_.size()); }
    int rowsInSection(int section) const;
    double contentHeight() const { return contentHeight_; }

    // Flat row numbers, counted over all sections, and back.
    int flatIndex(IndexPath path) const;
    IndexPath indexPath(int flat) const;
    double top(int flat) const { return tops_[static_cast<size_t>(flat)]; }
    double height(int flat) const { return heights_[static_cast<size_t>(flat)]; }

    // The flat rows [first, last) that reach into the strip [y0, y1).
    std::pair<int, int> rowsBetween(double y0, double y1) const;
    // The flat row at content height y, or -1 in a gap or past the ends.
    int rowAt(double y) const;

private:
    std::vector<double> tops_;
    std::vector<double> heights_;
    std::vector<int> sectionStarts_;  // flat index of each section's first row
    double contentHeight_ = 0;
};

}  // namespace zv
