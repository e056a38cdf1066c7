/*
 * Lists the stored favourites in a table and lays a read-only detail view of one of them over it.
 * Loading the view reads the store once into dataArrayObject_; the table callbacks then index that
 * list by row, so it has to be filled before the table asks for cells. Selecting a row builds the
 * whole detail view, with the enlarged picture already inside it at zero alpha. The button
 * handlers find those views again through weak pointers and fade or remove them, which makes a
 * handler harmless once its view has gone.
 */
#include "AlbumViewController.h"

#include "CoordinateLabelText.h"
#include "MainViewController.h"
#include "platform/app/Application.h"
#include "platform/graphics/Image.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace {

// Used both to look for a spare cell and to create one; if the two strings differed, no cell would
// be found for reuse.
constexpr const char* kCellIdentifier = "MyIdentifier";

// The save form's grey, which the detail view shares.
Color detailBackground() { return Color::rgba(0.3412, 0.3372, 0.3372, 1.0); }

// The clear background lets what lies beneath, a row's picture or the detail view's frame, show
// around the text.
std::shared_ptr<Label> label(Rect frame, const std::string& text, Font font, Color color) {
    auto l = std::make_shared<Label>(frame);
    l->setFont(std::move(font));
    l->setTextColor(std::move(color));
    l->setBackgroundColor(Color::clear());
    l->setText(text);
    return l;
}

// A full-screen picture that is added above controls. With touches switched off it lets taps
// through to the buttons it covers; otherwise it would swallow them.
std::shared_ptr<ImageView> frameImage(std::shared_ptr<Image> image) {
    auto view = std::make_shared<ImageView>(std::move(image));
    view->setFrame({0, 0, 320, 480});
    view->setUserInteractionEnabled(false);
    return view;
}

}  // namespace

bool AlbumViewController::init() {
    if (!ViewController::init()) return false;
    isBig = false;
    return true;
}

void AlbumViewController::viewDidLoad() {
    PictureBundle& bundle = app().bundle();

    databaseReaderObject_ = std::make_shared<DataBaseReader>(app());
    databaseReaderObject_->checkAndCreateDatabase();
    // The check comes first because the read needs the file in place, and readOutcome() is asked
    // last because it describes the read just made. A bad outcome raises an alert but does not
    // stop the screen from loading.
    dataArrayObject_ = databaseReaderObject_->readDatabase();
    tellWhatCouldNotBeRead(databaseReaderObject_->readOutcome());

    view()->setBackgroundColor(Color::patternImage(bundle.imageNamed("background_fav.png")));

    // The table wants shared pointers for its delegate and data source. shared_from_this() works
    // only once a shared_ptr owns the controller, so this cannot move into a constructor.
    auto self = std::static_pointer_cast<AlbumViewController>(shared_from_this());
    favTable_ = std::make_shared<TableView>(Rect{-2, 40, 320, 444}, TableViewStyle::Grouped);
    favTable_->setName("favTable");
    favTable_->setDelegate(self);
    favTable_->setDataSource(self);
    favTable_->setBackgroundColor(Color::clear());
    view()->addSubview(favTable_);

    // Added after the table and so drawn above it: rows scrolled upwards pass beneath the header
    // instead of over it. The back button follows, to stay on top of both.
    auto header = std::make_shared<ImageView>(bundle.imageNamed("background_fav_cut.png"));
    header->setName("header");
    header->setUserInteractionEnabled(false);
    view()->addSubview(header);

    auto back =
        Button::custom({10, 0, 92, 52}, bundle.imageNamed("cancel_btn1.png"), bundle.imageNamed("cancel_btn2.png"));
    back->setName("backButton");
    // The click sounds as the finger goes down, while leaving waits for the release inside the
    // button, so a press can still be abandoned by sliding off.
    back->addTarget(this, &AlbumViewController::playSound1, kTouchDown);
    back->addTarget(this, &AlbumViewController::CancelAction, kTouchUpInside);
    view()->addSubview(back);

    ViewController::viewDidLoad();
}

// A missing list counts as no rows, which also keeps the table from asking for a cell when there
// is no list to index.
int AlbumViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return dataArrayObject_ ? static_cast<int>(dataArrayObject_->size()) : 0;
}

std::shared_ptr<TableViewCell> AlbumViewController::tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) {
    // Nothing comes back while no cell is free for reuse. The selection style is set only on
    // creation, since it does not vary from row to row.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(Rect{}, kCellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    auto background = std::make_shared<ImageView>(Rect{0, 4, 305, 60});
    background->setImage(app().bundle().imageNamed("fav_table_img.png"));

    // Overwritten for each row the table configures, so between taps this holds the row configured
    // last and not a chosen one. at() throws on a row outside the list rather than reading past
    // its end.
    SingleObject = dataArrayObject_->at(static_cast<size_t>(path.row));
    auto name = label({8, 3, 210, 30}, SingleObject->NameEntry(), Font::named("Verdana", 19), Color::rgba(1, 1, 0));
    name->setName("nameLabel");
    auto date = label({8, 28, 200, 30}, SingleObject->Date(), Font::named("Verdana", 12), Color::white());
    date->setName("dateLabel");

    // Built anew for every row, so a reused cell shows nothing of its earlier row.
    auto row = std::make_shared<View>(Rect{0, 0, 305, 60});
    row->setName("rowView");
    row->addSubview(background);
    row->addSubview(name);
    row->addSubview(date);
    cell->setBackgroundView(row);
    return cell;
}

void AlbumViewController::tableViewDidSelectRowAtIndexPath(TableView&, IndexPath path) {
    playSound1();
    // Added before the detail view is built: the change of this iteration is what it reveals.
    view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromTop, 1.0}, "animation");
    // Set again from the tapped row, because configuring cells has since left some other record
    // here.
    SingleObject = dataArrayObject_->at(static_cast<size_t>(path.row));
    buildDetailView(*SingleObject);
}

// Has no title or picture and so draws nothing; it only makes an area tappable. The click is wired
// here, and the caller adds the action for the release.
std::shared_ptr<Button> AlbumViewController::invisibleButton(Rect frame) {
    auto button = std::make_shared<Button>(frame);
    button->addTarget(this, &AlbumViewController::playSound1, kTouchDown);
    return button;
}

// Builds the view from back to front, since a later subview covers an earlier one: picture and
// texts, then the frame, then the coordinate labels and the cancel button, and last the enlarged
// picture over everything. All of it hangs below one parent, so removing that parent closes the
// lot.
void AlbumViewController::buildDetailView(const Database& record) {
    PictureBundle& bundle = app().bundle();
    // Read from the file now and decoded once for both pictures; bytes that are no picture leave both
    // empty. The bytes go when the picture is made: no record keeps them.
    std::shared_ptr<Image> picture = Image::fromData(*record.ZIMAGE());

    auto detail = std::make_shared<View>(Rect{0, 0, 320, 480});
    detail->setName("saveViewDetail");
    detail->setBackgroundColor(detailBackground());

    preview_ = std::make_shared<ImageView>(Rect{10, 260, 160, 220});
    preview_->setName("preview");
    preview_->setImage(picture);
    preview_->setContentMode(ContentMode::ScaleToFill);
    preview_->setUserInteractionEnabled(false);
    detail->addSubview(preview_);

    // Has the same rectangle as the preview, whose own touches are off, so tapping the small
    // picture enlarges it.
    auto enlarge = invisibleButton({10, 260, 160, 220});
    enlarge->setName("enlargeButton");
    enlarge->addTarget(this, &AlbumViewController::showBigImage, kTouchUpInside);
    detail->addSubview(enlarge);

    auto name = std::make_shared<TextField>(Rect{18, 88, 280, 31});
    name->setName("nameField");
    name->setText(record.NameEntry());
    name->setPlaceholder("Enter Name:");
    name->setTextColor(Color::white());
    name->setTextAlignment(TextAlignment::Left);  // and no border: the field draws none
    name->setClearButtonMode(TextFieldViewMode::WhileEditing);
    name->setFont(Font::named("Verdana", 15));
    // The same field as in the save form, but disabled, so a tap neither opens the keyboard nor
    // changes the name.
    name->setEnabled(false);
    detail->addSubview(name);

    auto description = std::make_shared<TextView>(Rect{10, 150, 300, 100});
    description->setName("descriptionView");
    description->setText(record.Description());
    description->setBackgroundColor(Color::clear());
    description->setTextColor(Color::white());
    description->setFont(Font::named("Verdana", 15));
    description->setEditable(false);
    detail->addSubview(description);

    // Covers the picture and texts added so far; the labels and button below are added later so
    // that they are not hidden by it.
    auto frame = frameImage(bundle.imageNamed("background_imageinfo.png"));
    frame->setName("detailFrame");
    detail->addSubview(frame);

    auto latitude = label({190, 310, 115, 30}, coordinateLabelText(record.Lat_text(), Hemispheres::NorthSouth),
                          Font::named("Verdana", 12), Color::white());
    latitude->setName("latlabel");
    detail->addSubview(latitude);
    auto longitude = label({190, 383, 115, 30}, coordinateLabelText(record.Long_text(), Hemispheres::EastWest),
                           Font::named("Verdana", 12), Color::white());
    longitude->setName("longlabel");
    detail->addSubview(longitude);

    auto cancel =
        Button::custom({8, -2, 92, 52}, bundle.imageNamed("cancel_btn1.png"), bundle.imageNamed("cancel_btn2.png"));
    cancel->setName("cancelButton");
    cancel->addTarget(this, &AlbumViewController::playSound2, kTouchDown);
    cancel->addTarget(this, &AlbumViewController::cancelSaveAction, kTouchUpInside);
    detail->addSubview(cancel);

    view()->addSubview(detail);
    // Only a weak reference is kept, taken after the view tree has become an owner; from here the
    // tree decides how long the view lives.
    saveViewDetail = detail;

    // The enlarged picture: invisible, and so touch-free, until it fades in.
    auto big = std::make_shared<View>(Rect{0, 0, 320, 480});
    big->setName("bigImage");
    big->setBackgroundColor(Color::clear());
    big->setAlpha(0);
    detail->addSubview(big);
    bigImage = big;

    auto large = std::make_shared<ImageView>(Rect{0, 0, 320, 480});
    large->setName("largePicture");
    large->setImage(picture);
    large->setContentMode(ContentMode::ScaleToFill);
    large->setUserInteractionEnabled(false);
    big->addSubview(large);

    // Fills the screen, so a tap anywhere shrinks the picture. The frame added above it takes no
    // touches and does not get in the way.
    auto shrink = invisibleButton({0, 0, 320, 480});
    shrink->setName("bigButton");
    shrink->addTarget(this, &AlbumViewController::showsmallImage, kTouchUpInside);
    big->addSubview(shrink);
    bigButton = shrink;

    auto bigFrame = frameImage(bundle.imageNamed("background_favimg.png"));
    bigFrame->setName("bigFrame");
    big->addSubview(bigFrame);
}

void AlbumViewController::cancelSaveAction(Control&) {
    playSound2();
    // Registered before the removal, as on opening, so that the removal is the change the
    // transition shows.
    view()->layer().addAnimation({TransitionType::Suck, TransitionSubtype::FromBottom, 1.0}, "animation");
    // The lock yields nothing if the detail view is already gone, and a second call then removes
    // nothing.
    if (auto detail = saveViewDetail.lock()) detail->removeFromSuperview();
}

void AlbumViewController::showBigImage(Control&) { fadeBigImage(1.0); }

void AlbumViewController::showsmallImage(Control&) { fadeBigImage(0.0); }

// The alpha is set between begin and commit, so it changes gradually over the one second instead
// of jumping. At 0 the big view takes no touches again, and taps reach the enlarge button beneath
// it.
void AlbumViewController::fadeBigImage(double alpha) {
    auto big = bigImage.lock();
    if (!big) return;
    AnimationBlocks& animations = app().animations();
    animations.begin();
    animations.setCurve(AnimationCurve::EaseInOut);
    animations.setDuration(1.0);
    big->setAlpha(alpha);
    animations.commit();
}

void AlbumViewController::tellWhatCouldNotBeRead(DataBaseReader::ReadOutcome outcome) {
    // Stays null until a case sets it. The switch has no default, so a new outcome needs a case of
    // its own, or null would be passed on as the alert's text.
    const char* message = nullptr;
    switch (outcome) {
        case DataBaseReader::ReadOutcome::Complete: return;
        case DataBaseReader::ReadOutcome::Damaged:
            message = "\nThe favourites file is damaged: some favourites could not be read.";
            break;
        case DataBaseReader::ReadOutcome::Unreadable: message = "\nThe favourites file could not be read."; break;
        case DataBaseReader::ReadOutcome::Busy:
            message = "\nThe favourites file is in use by another program. Please try again later.";
            break;
    }
    // Shown over the list, whatever it holds, so an empty album is never a silent one.
    auto alert = AlertView::make("Alert", message, {}, "OK");
    // Shown on the window and not in this view, as the view is still being filled at this point.
    // The alert gets no delegate because nothing depends on its being dismissed.
    alert->show(app().window());
}

void AlbumViewController::CancelAction(Control&) {
    // The sound is handed over as a callback, leaving the moment it plays to returnFrom. The
    // lambda holds a bare this and does not keep the controller alive.
    MainViewController::returnFrom(*this, [this] { playSound2(); });
}

void AlbumViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void AlbumViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void AlbumViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav"); }
