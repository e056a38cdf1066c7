#pragma once
// The favourites album: every saved favourite listed with its name and date, read once when the
// view loads, and a read-only detail view of one favourite laid over the list.
#include <memory>

#include "DataBaseReader.h"
#include "Database.h"
#include "platform/nav/ViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class AlbumViewController final : public zv::ViewController,
                                  public zv::TableViewDataSource,
                                  public zv::TableViewDelegate {
public:
    using ViewController::ViewController;

    bool init() override;
    void viewDidLoad() override;
    void viewDidUnload() override {}

    // The list: one section, a row per favourite, 60 points each.
    int numberOfSectionsInTableView(zv::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(zv::TableView&, int section) override;
    double tableViewHeightForRowAtIndexPath(zv::TableView&, zv::IndexPath) override { return 60; }
    std::shared_ptr<zv::TableViewCell> tableViewCellForRowAtIndexPath(zv::TableView& table,
                                                                      zv::IndexPath path) override;
    // Opens the favourite's detail view.
    void tableViewDidSelectRowAtIndexPath(zv::TableView& table, zv::IndexPath path) override;

    // Back to a fresh main screen.
    void CancelAction(zv::Control& sender);
    // The detail view: closing it, and the enlarged picture's fade in and out.
    void cancelSaveAction(zv::Control& sender);
    void showBigImage(zv::Control& sender);
    void showsmallImage(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    const std::shared_ptr<zv::TableView>& favTable() const { return favTable_; }
    void setFavTable(std::shared_ptr<zv::TableView> table) { favTable_ = std::move(table); }
    // The store's own list, in file order.
    const std::shared_ptr<DataBaseReader::Favourites>& dataArrayObject() const { return dataArrayObject_; }
    void setDataArrayObject(std::shared_ptr<DataBaseReader::Favourites> list) { dataArrayObject_ = std::move(list); }
    const std::shared_ptr<DataBaseReader>& databaseReaderObject() const { return databaseReaderObject_; }
    void setDatabaseReaderObject(std::shared_ptr<DataBaseReader> store) { databaseReaderObject_ = std::move(store); }
    const std::shared_ptr<zv::ImageView>& preview() const { return preview_; }
    void setPreview(std::shared_ptr<zv::ImageView> view) { preview_ = std::move(view); }

private:
    // Enlarging and shrinking are the same one-second fade of the big picture, to 1 or to 0.
    void fadeBigImage(double alpha);
    void buildDetailView(const Database& record);
    // An alert when the favourites file could not be read whole.
    void tellWhatCouldNotBeRead(DataBaseReader::ReadOutcome outcome);
    std::shared_ptr<zv::Button> invisibleButton(zv::Rect frame);

    std::shared_ptr<zv::TableView> favTable_;
    std::shared_ptr<DataBaseReader::Favourites> dataArrayObject_;
    std::shared_ptr<DataBaseReader> databaseReaderObject_;
    // The record of the row being configured, or of the favourite in the detail view.
    std::shared_ptr<Database> SingleObject;
    // Views of the open detail view; the view tree owns them, these only reach them again.
    std::weak_ptr<zv::View> saveViewDetail;
    std::weak_ptr<zv::View> bigImage;
    std::weak_ptr<zv::Button> bigButton;
    bool isBig = false;
    std::shared_ptr<zv::ImageView> preview_;
};
