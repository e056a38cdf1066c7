/*
 * Checks the arithmetic that places table rows. Row heights by section and a gap go in through
 * reset; row tops, index paths and the rows under a strip or a point come out. Row ranges are half
 * open, and a row owns its top edge but not its bottom edge.
 */
#include "platform/ui/TableRowGeometry.h"

#include <gtest/gtest.h>

using zv::IndexPath;
using zv::TableRowGeometry;

TEST(TableRowGeometry, SectionsFollowEachOtherAfterTheirGaps) {
    TableRowGeometry g;
    g.reset({{60, 60, 60}, {}, {30, 30}}, 10);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.sectionCount(), 3);
    EXPECT_EQ(g.rowsInSection(1), 0);
    EXPECT_EQ(g.top(0), 10);
    EXPECT_EQ(g.top(2), 130);
    EXPECT_EQ(g.top(3), 210);  // after row 2 (ends 190) and two gaps, one for the empty section
    // The last row ends at 210 + 60 = 270, and one more gap closes the content.
    EXPECT_EQ(g.contentHeight(), 280);

    // Flat indices run on through the sections: three rows before section 2, plus 1. A row its
    // section does not have gives -1.
    EXPECT_EQ(g.flatIndex({2, 1}), 4);
    EXPECT_EQ(g.flatIndex({1, 0}), -1);
    EXPECT_EQ(g.flatIndex({0, 3}), -1);
    EXPECT_EQ(g.indexPath(3), (IndexPath{2, 0}));
    EXPECT_EQ(g.indexPath(2), (IndexPath{0, 2}));
}

TEST(TableRowGeometry, FindsTheRowsOfAStrip) {
    TableRowGeometry g;
    g.reset({{60, 60, 60, 60}}, 10);
    struct Case {
        double y0, y1;
        int first, last;
    } cases[] = {
        {0, 10, 0, 0},                                             // the gap only
        {0, 10.5, 0, 1},                                           // reaches into row 0
        {70, 130, 1, 2},                                           // exactly row 1: its neighbours only touch
        {69.9, 130.1, 0, 3}, {200, 1000, 3, 4}, {260, 400, 4, 4},  // past the last row
        {100, 100, 0, 0},                                          // an empty strip
    };
    for (const auto& c : cases) {
        auto [first, last] = g.rowsBetween(c.y0, c.y1);
        EXPECT_EQ(first, c.first) << c.y0 << ".." << c.y1;
        EXPECT_EQ(last, c.last) << c.y0 << ".." << c.y1;
    }
    EXPECT_EQ(g.rowAt(5), -1);
    EXPECT_EQ(g.rowAt(10), 0);
    EXPECT_EQ(g.rowAt(69.99), 0);
    EXPECT_EQ(g.rowAt(70), 1);
    EXPECT_EQ(g.rowAt(249.9), 3);
    EXPECT_EQ(g.rowAt(250), -1);
}

TEST(TableRowGeometry, AHundredThousandRowsAreFoundWithoutAWalk) {
    TableRowGeometry g;
    g.reset({std::vector<double>(100000, 60)}, 10);
    EXPECT_EQ(g.contentHeight(), 100000 * 60 + 20);
    // The strip starts exactly at the top of row 50000. Its 444 points hold 7.4 rows, so the
    // eighth, 50007, is the last one touched.
    auto [first, last] = g.rowsBetween(60 * 50000 + 10, 60 * 50000 + 10 + 444);
    EXPECT_EQ(first, 50000);
    EXPECT_EQ(last, 50008);
    EXPECT_EQ(g.rowAt(g.contentHeight() - 11), 99999);
}

TEST(TableRowGeometry, NoSectionsNoContent) {
    TableRowGeometry g;
    // Without sections even the gaps at top and bottom fall away.
    g.reset({}, 10);
    EXPECT_EQ(g.contentHeight(), 0);
    EXPECT_EQ(g.rowsBetween(0, 100), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(g.rowAt(0), -1);
}
