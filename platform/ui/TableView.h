#pragma once
// A scrolling list of rows in sections. The data source says how many rows there are and configures
// a cell for each row as it comes into sight; only the rows in sight have cells, so a list of any
// length costs what its visible rows cost. Cells that leave the sight are kept as spares by reuse
// identifier. A tap on a row (not a drag, and not the touch that stops moving content) selects it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableRowGeometry.h"
#include "platform/ui/TableViewCell.h"

namespace zv {

class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
    // A configured cell for the row, new or from dequeueReusableCellWithIdentifier().
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, IndexPath path) = 0;
};

// Also hears the scroll view's callbacks.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Asked for every row at each reload; the table's rowHeight when not answered.
    virtual double tableViewHeightForRowAtIndexPath(TableView& table, IndexPath path);
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath) {}
};

class TableView : public ScrollView {
public:
    // Grouped: the rows stand inset from the sides, each section after a gap.
    static constexpr double kGroupedInset = 10;
    static constexpr double kGroupedGap = 10;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }

    // Both held weakly, as the controller that is both usually owns the table.
    void setDataSource(std::weak_ptr<TableViewDataSource> source);
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // Asks the data source again for everything; the rows in sight get new cells.
    void reloadData();
    // A spare cell of that identifier, readied by prepareForReuse(), or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfRows() const { return geometry_.rowCount(); }
    Rect rectForRowAtIndexPath(IndexPath path);
    // The cell of a row in sight, or nullptr.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath path) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void deselectRowAtIndexPath(IndexPath path);

    // Places the cells of the rows in sight, reloading first if asked to; drawing and touches do it too.
    void layoutIfNeeded();

    View* hitTest(Point p) override;
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TableView"; }
    std::string describeContent() const override;

protected:
    void didScroll() override;
    void layoutContentIfNeeded() override;

private:
    void layoutVisibleRows();
    void cellTapped(TableViewCell& cell);
    void recycle(int flat);

    TableViewStyle style_;
    double rowHeight_ = 44;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    TableRowGeometry geometry_;
    bool needsReload_ = true;
    std::map<int, std::shared_ptr<TableViewCell>> visible_;  // by flat row
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> spares_;
    std::optional<IndexPath> selected_;
    double laidOutWidth_ = -1;
};

}  // namespace zv
