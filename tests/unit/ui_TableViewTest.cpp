/*
 * Puts a table on a simulated screen, feeds it numbered rows and checks that what is shown, reused
 * and selected agrees with the data. The data source counts the cells it is asked for and the ones
 * it has to make, which makes lazy loading and reuse measurable. Tests move the content by setting
 * the offset or by a stepped finger drag, let a frame or some time pass, and then compare visible
 * cells with their index paths. Touches are in window points, so the position of the table's top
 * has to be added to a row's own y.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <set>

#include "TestPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace zv;

namespace {

// Rows "Row 0", "Row 1", ... in labels inside each cell's background view, as the album builds them.
struct Rows final : TableViewDataSource, TableViewDelegate {
    int count = 0;
    TableViewCellSelectionStyle style = TableViewCellSelectionStyle::None;
    int cellsAskedFor = 0;
    int cellsMade = 0;
    std::vector<IndexPath> selected;

    int tableViewNumberOfRowsInSection(TableView&, int) override { return count; }
    double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return 60; }
    // The background view is built anew on each call, also for a reused cell, so the text of an
    // earlier row cannot stay behind. The selection style is set only when a cell is made, which
    // is enough because all rows share it.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
        ++cellsAskedFor;
        auto cell = table.dequeueReusableCellWithIdentifier("MyIdentifier");
        if (!cell) {
            ++cellsMade;
            // The identifier has to equal the one asked for above, or no cell would be found for
            // reuse and cellsMade would grow with the scrolling.
            cell = std::make_shared<TableViewCell>(Rect{}, "MyIdentifier");
            cell->setSelectionStyle(style);
        }
        auto row = std::make_shared<View>(Rect{0, 0, 305, 60});
        auto label = std::make_shared<Label>(Rect{8, 3, 210, 30});
        label->setText("Row " + std::to_string(path.row));
        row->addSubview(label);
        cell->setBackgroundView(row);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }
};

std::string rowText(const TableViewCell& cell) {
    // Relies on the structure Rows builds, where the first child of the background view is a
    // Label. The cast is unchecked, so this is for cells from Rows only.
    return static_cast<const Label&>(*cell.backgroundView()->subviews().at(0)).text();
}

struct TableOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{-2, 40, 320, 444}, TableViewStyle::Grouped);

    explicit TableOnScreen(int count, TableViewCellSelectionStyle style = TableViewCellSelectionStyle::None) {
        // Count and style are filled in before the table gets its source, so the first load
        // already sees them.
        rows->count = count;
        rows->style = style;
        table->setDataSource(rows);
        table->setDelegate(rows);
        platform.app->window().addSubview(table);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
    }
    // A finger moved in steps of 1/60 s, as the headless host moves it.
    void drag(Point from, Point to, double seconds, bool lift = true) {
        auto& app = *platform.app;
        app.touchDown(0, from);
        // At least one step, or the wait below would divide by zero. A drag of 0.1 s takes 6
        // steps.
        int steps = std::max(1, static_cast<int>(seconds * 60));
        for (int k = 1; k <= steps; ++k) {
            // Time passes before each move and none after the last, so the finger lifts while
            // still in motion and a flick keeps its speed.
            platform.wait(seconds / steps);
            double t = static_cast<double>(k) / steps;
            app.touchMove(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        // Without the lift touch 0 stays down, and the caller has to end it with touchUp.
        if (lift) app.touchUp(0, to);
        app.present();
    }
    void settle(double seconds) {
        // Runs the clock a frame at a time without looking whether anything still moves, so the
        // caller has to choose a time long enough.
        for (int i = 0; i < seconds * 60; ++i) platform.wait(1.0 / 60);
    }
    double offset() const { return table->contentOffset().y; }
    // Every cell in sight shows its own row's text at its own row's place.
    void expectRowsInPlace() {
        for (const auto& path : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(path);
            // A failed ASSERT leaves only this helper, not the calling test. It keeps the lines
            // below from using a null cell.
            ASSERT_TRUE(cell);
            EXPECT_EQ(rowText(*cell), "Row " + std::to_string(path.row));
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(path));
        }
    }
};

}  // namespace

TEST(TableView, OnlyTheRowsInSightAreAskedFor) {
    for (int count : {10, 100000}) {
        TableOnScreen s(count);
        // 444 points show the 10-point gap and rows 0..7.
        EXPECT_EQ(s.rows->cellsAskedFor, std::min(count, 8)) << count;
        EXPECT_EQ(s.table->subviews().size(), static_cast<size_t>(std::min(count, 8))) << count;
        s.table->setContentOffset({0, s.table->maximumContentOffset().y});
        s.platform.app->present();
        // Seven whole rows take 420 of the 444 points. The other 24 can be split between a row cut
        // at the top and one cut at the bottom, which makes nine.
        EXPECT_LE(s.table->indexPathsForVisibleRows().size(), 9u) << count;
        EXPECT_LE(s.rows->cellsMade, 9) << count;  // the rest are reused
        s.expectRowsInPlace();
    }
}

// Down and back up in uneven steps: at every offset the cells are exactly the rows that reach into
// the bounds, none kept past either edge, whichever way the rows left.
TEST(TableView, CellsAreExactlyTheRowsInSight) {
    TableOnScreen s(40);
    std::vector<double> offsets;
    // Neither 37 nor 53 divides the row height of 60, so the edges of the view cut the rows at
    // many different places. Forty rows allow offsets up to 2420 - 444 = 1976, so none of these is
    // clamped.
    for (double y = 0; y <= 1800; y += 37) offsets.push_back(y);
    for (double y = 1800; y >= 0; y -= 53) offsets.push_back(y);
    for (double y : offsets) {
        s.table->setContentOffset({0, y});
        s.platform.app->present();
        Rect b = s.table->bounds();
        std::set<int> expected, shown;
        for (int row = 0; row < 40; ++row) {
            Rect r = s.table->rectForRowAtIndexPath({0, row});
            // Strict on both sides: a row that only touches an edge of the bounds is not in sight.
            if (r.y < b.maxY() && r.maxY() > b.y) expected.insert(row);
        }
        for (const auto& path : s.table->indexPathsForVisibleRows()) shown.insert(path.row);
        EXPECT_EQ(shown, expected) << "offset " << y;
        // Catches a cell that is no longer listed as visible but was left among the subviews.
        EXPECT_EQ(s.table->subviews().size(), expected.size()) << "offset " << y;
    }
}

TEST(TableView, GroupedRowsStandInsetAfterTheGap) {
    TableOnScreen s(3);
    // The table is 320 wide; 10 points off each side leave 300.
    EXPECT_EQ(s.table->rectForRowAtIndexPath({0, 0}), (Rect{10, 10, 300, 60}));
    EXPECT_EQ(s.table->rectForRowAtIndexPath({0, 2}), (Rect{10, 130, 300, 60}));
    EXPECT_EQ(s.table->contentSize().height, 10 + 3 * 60 + 10);
    auto cell = s.table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    // Built 305 wide, the background view is fitted to the 300 points of its cell.
    EXPECT_EQ(cell->backgroundView()->frame(), (Rect{0, 0, 300, 60}));
    // The row view keeps its own children's frames: the album's 305-point image stays 305 wide.
    EXPECT_EQ(cell->backgroundView()->subviews()[0]->frame(), (Rect{8, 3, 210, 30}));
}

TEST(TableView, ScrollingFarAndBackShowsEachRowsOwnTexts) {
    TableOnScreen s(500);
    // All jumps but the one from 61 to 0 are longer than the view, so no row stays in sight and
    // the cells have to be filled for other rows.
    for (double y : {3000.0, 12345.0, 29000.0, 61.0, 0.0, 17000.0}) {
        s.table->setContentOffset({0, y});
        s.platform.app->present();
        s.expectRowsInPlace();
    }
    EXPECT_LE(s.rows->cellsMade, 9);
    // The same by finger: a long flick and its momentum.
    s.drag({160, 400}, {160, 100}, 0.1);
    s.settle(3);
    EXPECT_GT(s.offset(), 1000);
    s.expectRowsInPlace();
}

TEST(TableView, ATapSelectsItsRowAndADragDoesNot) {
    TableOnScreen s(20);
    // Window y 140 is y 100 in the table, and row 1 covers 70 to 130.
    s.platform.tap({100, 40 + 10 + 60 + 30});  // row 1, under the table's top at y 40
    ASSERT_EQ(s.rows->selected.size(), 1u);
    EXPECT_EQ(s.rows->selected[0], (IndexPath{0, 1}));
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (IndexPath{0, 1}));

    s.drag({100, 300}, {100, 200}, 0.3);
    s.settle(2);
    EXPECT_EQ(s.rows->selected.size(), 1u);
    EXPECT_GT(s.offset(), 50);

    // A short wobble within the slop is still a tap.
    double before = s.offset();
    // Four points each way make about 5.7, too short for a drag, so the row is selected and the
    // content stays where it was.
    s.drag({100, 300}, {104, 296}, 0.1);
    EXPECT_EQ(s.rows->selected.size(), 2u);
    EXPECT_EQ(s.offset(), before);

    // The gap and the space past the last row select nothing.
    s.table->setContentOffset({0, 0});
    // Window y 45 is y 5 in the table, inside the 10-point gap above row 0.
    s.platform.tap({100, 45});
    EXPECT_EQ(s.rows->selected.size(), 2u);
}

TEST(TableView, TheTouchThatStopsMovingContentSelectsNothing) {
    TableOnScreen s(200);
    s.drag({160, 420}, {160, 120}, 0.1);
    s.platform.wait(0.1);
    ASSERT_TRUE(s.table->decelerating());
    // This touch is used up by stopping the content, so its lift must not count as a tap on the
    // row beneath.
    s.platform.tap({160, 200});
    EXPECT_FALSE(s.table->decelerating());
    EXPECT_TRUE(s.rows->selected.empty());
    // Once still, the next tap selects.
    s.platform.tap({160, 200});
    EXPECT_EQ(s.rows->selected.size(), 1u);
}

TEST(TableView, SelectionHighlightFollowsTheStyle) {
    for (auto style : {TableViewCellSelectionStyle::None, TableViewCellSelectionStyle::Blue}) {
        TableOnScreen s(5, style);
        // Window y 80 is y 40 in the table, within row 0. The finger stays down for the first
        // check because the highlight has to show before the lift.
        s.platform.app->touchDown(0, {100, 80});
        auto cell = s.table->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        bool shows = style != TableViewCellSelectionStyle::None;
        EXPECT_EQ(cell->highlighted(), shows);
        s.platform.app->touchUp(0, {100, 80});
        // Selection does not depend on the style: with None the row is selected all the same and
        // merely shows no highlight.
        EXPECT_TRUE(cell->selected());
        EXPECT_EQ(cell->highlighted(), shows);
        // Selecting another row lets go of the first.
        s.platform.tap({100, 140});
        EXPECT_FALSE(cell->selected());
        EXPECT_FALSE(cell->highlighted());
    }
}

TEST(TableView, EdgesBounceBack) {
    // Three rows make 200 points of content in a view of 444, yet the table has to give to a pull
    // just as the long one does.
    for (int count : {3, 100}) {
        TableOnScreen s(count);
        s.drag({160, 100}, {160, 300}, 0.4, false);
        EXPECT_LT(s.offset(), -20) << count;  // pulled past the top, against resistance
        EXPECT_GT(s.offset(), -200) << count;
        s.platform.app->touchUp(0, {160, 300});
        s.settle(2);
        EXPECT_EQ(s.offset(), 0) << count;
    }
    TableOnScreen s(100);
    double bottom = s.table->maximumContentOffset().y;
    s.table->setContentOffset({0, bottom});
    s.drag({160, 400}, {160, 150}, 0.4);
    s.settle(2);
    EXPECT_EQ(s.offset(), bottom);
}

TEST(TableView, ReloadAsksAgainAndKeepsTheOffsetInRange) {
    TableOnScreen s(100);
    s.table->setContentOffset({0, 5000});
    s.rows->count = 4;
    // The table learns of the new count through reloadData. Four rows make 260 points, less than
    // the 444 of the view, so the old offset of 5000 has to fall to 0.
    s.table->reloadData();
    s.platform.app->present();
    EXPECT_EQ(s.offset(), 0);  // four rows fit
    EXPECT_EQ(s.table->indexPathsForVisibleRows().size(), 4u);
    s.expectRowsInPlace();
    s.rows->count = 0;
    s.table->reloadData();
    s.platform.app->present();
    EXPECT_TRUE(s.table->subviews().empty());
}

TEST(TableView, AControlInsideACellTakesItsOwnTap) {
    struct WithButton final : TableViewDataSource {
        int taps = 0;
        int tableViewNumberOfRowsInSection(TableView&, int) override { return 3; }
        std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, IndexPath) override {
            auto cell = std::make_shared<TableViewCell>();
            auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
            // The handler keeps a plain this, so the source has to be alive whenever the button is
            // tapped.
            button->addTarget([this](Control&) { ++taps; }, kTouchUpInside);
            cell->contentView()->addSubview(button);
            return cell;
        }
    };
    zvtest::TestPlatform platform;
    auto source = std::make_shared<WithButton>();
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 480});
    table->setDataSource(source);
    platform.app->window().addSubview(table);
    platform.tap({20, 20});
    EXPECT_EQ(source->taps, 1);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Still row 0, but to the right of the 40-point button, so this time the row gets the tap.
    platform.tap({200, 20});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
}
