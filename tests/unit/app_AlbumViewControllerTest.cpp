/*
 * Opens the favourites album on a test platform and checks what it lists, which views it stacks
 * and which touches reach them. Album holds the platform: save() puts a row into the favourites
 * file through a DataBaseReader of its own, and open() builds a controller, puts its view in the
 * window and presents it. The two meet only in that file, and an album reads it while opening, so
 * a row has to be saved before the open() that should list it. Touch tests tap, wait out the
 * animation, then look at the subviews and the log.
 */
#include "AlbumViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "FavouritesFixture.h"
#include "TestPlatform.h"
#include "platform/ui/AlertView.h"

using namespace zv;

namespace {

struct Album {
    zvtest::TestPlatform platform{1, ZV_DEFAULT_BUNDLE};
    std::filesystem::path file() const { return platform.documents.path / "favourites.sqlite"; }

    void save(const std::string& name) {
        DataBaseReader store(*platform.app);
        store.checkAndCreateDatabase();
        store.setDbInsert(Database::initWithName(name, "", "1.0000", "2.0000", "07/04/2010 03:05PM",
                                                 std::make_shared<const std::vector<std::uint8_t>>()));
        store.writeDatabase();
        // A failed ASSERT leaves only save(), not the test that called it, so the test goes on and
        // its later checks may fail too.
        ASSERT_TRUE(store.isUpdated());
    }
    std::shared_ptr<AlbumViewController> open() {
        auto album = ViewController::create<AlbumViewController>(*platform.app);
        platform.app->window().addSubview(album->view());
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
        return album;
    }
    static std::vector<std::string> names(AlbumViewController& album) {
        std::vector<std::string> out;
        for (const auto& record : *album.dataArrayObject()) out.push_back(record->NameEntry());
        return out;
    }
};

std::vector<std::string> subviewNames(View& view) {
    std::vector<std::string> out;
    for (const auto& child : view.subviews()) out.push_back(child->name());
    return out;
}

}  // namespace

TEST(FavouritesAlbum, ReadsOnceAndTheNextVisitShowsNewFavouritesLast) {
    Album a;
    auto first = a.open();
    EXPECT_TRUE(std::filesystem::exists(a.file()));  // the template was copied on the way
    EXPECT_TRUE(Album::names(*first).empty());

    a.save("Keep");
    a.save("Chapel");
    EXPECT_TRUE(Album::names(*first).empty());  // an album on screen never reads again
    auto second = a.open();
    EXPECT_EQ(Album::names(*second), (std::vector<std::string>{"Keep", "Chapel"}));
    // The list shown is the store's own, held for the album's life.
    EXPECT_EQ(second->dataArrayObject().get(), second->databaseReaderObject()->favourites().get());
    EXPECT_EQ(second->favTable()->numberOfRows(), 2);
}

TEST(FavouritesAlbum, EachOpeningBuildsOneDetailViewAndCancelLeavesTheListAsItWas) {
    Album a;
    a.save("Keep");
    a.save("Chapel");
    auto album = a.open();
    auto listViews = subviewNames(*album->view());
    EXPECT_EQ(listViews, (std::vector<std::string>{"favTable", "header", "backButton"}));

    // Row 0 is opened twice, so a detail view left over from an earlier opening would show up as a
    // fifth subview.
    for (int row : {0, 1, 0}) {
        album->tableViewDidSelectRowAtIndexPath(*album->favTable(), {0, row});
        a.platform.app->commit();
        EXPECT_EQ(subviewNames(*album->view()).back(), "saveViewDetail");
        EXPECT_EQ(album->view()->subviews().size(), 4u);
        // The small picture of this opening is the one the field reaches.
        EXPECT_EQ(album->preview()->superview(), album->view()->subviews().back().get());

        Control sender;
        album->cancelSaveAction(sender);
        a.platform.app->commit();
        EXPECT_EQ(subviewNames(*album->view()), listViews);
    }
}

TEST(FavouritesAlbum, TheLargePictureTakesTouchesOnlyOnceFadedIn) {
    Album a;
    a.save("Keep");
    auto album = a.open();
    a.platform.tap({100, 80});  // row 0
    // The wait is a little longer than the one-second animation, so the detail view has settled
    // before the next tap.
    a.platform.wait(1.1);
    ASSERT_EQ(album->view()->subviews().size(), 4u);
    // Taking the log empties it, so the searches below see only what the following taps caused.
    a.platform.takeLog();

    a.platform.tap({90, 370});  // the small picture
    a.platform.wait(1.1);
    EXPECT_NE(a.platform.takeLog().find("animate 1.000 easeInOut on bigImage"), std::string::npos);
    a.platform.tap({40, 20});  // where the cancel button lies: the shrink button covers it now
    a.platform.wait(1.1);
    EXPECT_EQ(album->view()->subviews().size(), 4u);
    EXPECT_EQ(a.platform.takeLog().find("page-flip-7.wav"), std::string::npos);
    a.platform.tap({40, 20});  // shrunk: the cancel button again
    a.platform.wait(1.1);
    EXPECT_EQ(album->view()->subviews().size(), 3u);
}

TEST(FavouritesAlbum, ADamagedOrUnreadableFileIsNeverASilentEmptyAlbum) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
        bool rows;
    } cases[] = {
        {"a damaged page", zvtest::writeDamagedFavouritesFile,
         "\nThe favourites file is damaged: some favourites could not be read.", true},
        {"not SQLite", [](const std::filesystem::path& p) { std::ofstream(p) << "no favourites here"; },
         "\nThe favourites file could not be read.", false},
    };
    for (const auto& c : cases) {
        Album a;
        c.make(a.file());
        auto album = a.open();
        // The comparison with 40 must equal c.rows: the damaged file still has to list more than
        // 40 rows, while the text file must not.
        EXPECT_EQ(album->favTable()->numberOfRows() > 40, c.rows) << c.what;
        std::string log = a.platform.takeLog();
        EXPECT_NE(log.find(std::string("alert \"Alert\" ") + EventLog::quoted(c.message)), std::string::npos)
            << c.what << log;
    }
}
