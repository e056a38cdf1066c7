#pragma once
// One row of a table: a background view behind a content view, both the cell's size. A cell that
// scrolls out of sight goes to its table's spare cells under its reuse identifier, to be configured
// again for another row; nothing of its earlier row is kept but what the data source leaves in it.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Badge.h"
#include "platform/ui/View.h"

namespace zv {

class TableView;

enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

// Where a cell sits in its section, for the grouped look's rounded corners.
enum class GroupPosition { Single, First, Middle, Last };

class TableViewCell : public View {
public:
    explicit TableViewCell(Rect frame = {}, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    // Shown while a finger is down on the cell, and once it is selected; never with style None.
    bool highlighted() const { return highlighted_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    // Drawn in place of the grouped look's own white background; nullptr brings that back.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Where a row's own views go, above the background.
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    // A touch on the background or the plain content belongs to the cell; a control inside takes its own.
    View* hitTest(Point p) override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TableViewCell"; }
    std::string describeContent() const override;

    // Table side.
    void setGrouped(Badge<TableView>, bool grouped, GroupPosition position);
    // Runs when a finger went down and up on the cell without the table taking the touch.
    void setTapHandler(Badge<TableView>, std::function<void(TableViewCell&)> handler) { onTap_ = std::move(handler); }
    void layoutToBounds(Badge<TableView>);

private:
    void setHighlighted(bool on);
    void layoutToBounds();
    // Children back to front: background, selection, content.
    void restack();

    std::string reuseIdentifier_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool highlighted_ = false;
    bool selected_ = false;
    bool grouped_ = false;
    GroupPosition position_ = GroupPosition::Single;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> selectionView_;
    std::function<void(TableViewCell&)> onTap_;
    int touchId_ = -1;
};

}  // namespace zv
