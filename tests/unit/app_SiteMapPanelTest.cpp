/*
 * Tests the map pin on its own, then the map panel of the main screen that shows it. Panel writes
 * COORD.txt and the button pictures, creates the main view controller in a window without the app
 * delegate and calls mapAction, so the tests can find the map and its buttons by name. The centre
 * and pin must agree with the file, and the two map type buttons must keep the type and their
 * pictures in step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "MainViewController.h"
#include "QuorinMapAnnotation.h"
#include "TestNames.h"
#include "TestPlatform.h"

using namespace zv;

TEST(QuorinMapAnnotation, SubtitleByType) {
    struct Case {
        int type;
        // nullopt means no subtitle at all, which the comparison keeps apart from an empty one.
        std::optional<std::string> subtitle;
    } cases[] = {{0, "12.500000, -3.250000"}, {1, "12.500000, -3.250000"}, {2, std::nullopt},
                 {3, std::nullopt},           {-1, std::nullopt},          {INT_MIN, std::nullopt}};
    for (const auto& c : cases) {
        QuorinMapAnnotation pin({12.5, -3.25}, c.type, std::make_shared<const std::string>("Keep"));
        EXPECT_EQ(pin.subtitle(), c.subtitle) << "type " << c.type;
    }
}

TEST(QuorinMapAnnotation, KeepsWhatItWasGiven) {
    auto empty = std::make_shared<const std::string>();
    QuorinMapAnnotation pin({0, 0}, 1, empty);
    EXPECT_EQ(pin.title(), std::optional<std::string>("")) << "an empty title, not none";
    EXPECT_EQ(pin.titleObject(), empty) << "the same object, not a copy";
    EXPECT_EQ(pin.subtitle(), std::optional<std::string>("0.000000, 0.000000"));
    EXPECT_EQ(QuorinMapAnnotation({0, 0}, 1, nullptr).title(), std::nullopt);

    // Both values lie one representable step from a round number: near 0.1 the steps are about
    // 1.39e-17, so adding 1e-17 rounds to the neighbour. A detour through float or through text
    // with six decimals would lose that.
    Coordinate odd{-0.1 + 1e-17, std::nextafter(179.0, 180.0)};
    QuorinMapAnnotation exact(odd, 0, empty);
    Coordinate back = exact.coordinate();
    EXPECT_EQ(std::memcmp(&back, &odd, sizeof odd), 0) << "bit for bit";
    EXPECT_EQ(exact.subtitle(), std::optional<std::string>("-0.100000, 179.000000"));

    auto data = std::make_shared<const std::string>("x");
    EXPECT_EQ(exact.userData(), nullptr);
    exact.setUserData(data);
    exact.setUrl(data);
    EXPECT_EQ(exact.userData(), data);
    EXPECT_EQ(exact.url(), data);
    // The subtitle follows the type set last, not the one given at construction.
    exact.setAnnotationType(5);
    EXPECT_EQ(exact.subtitle(), std::nullopt);
}

namespace {

struct Panel {
    zvtest::TestPlatform platform;
    std::shared_ptr<MainViewController> main;
    // nullopt leaves COORD.txt out, while an empty string writes an empty file; the cases below
    // expect different log lines for the two.
    explicit Panel(const std::optional<std::string>& coord) {
        if (coord) platform.bundle.writeText("COORD.txt", *coord);
        // The tests compare pictures by name, so one small image will do for the four.
        for (const char* name : {"googlebtn1.png", "googlebtn2.png", "satillitebtn1.png", "satillitebtn2.png"})
            platform.bundle.writePng(name, 4, 4, 1, 0, 0);
        main = ViewController::create<MainViewController>(*platform.app);
        platform.app->window().addSubview(main->view());
        platform.app->window().makeKeyAndVisible();
        Button sender;
        main->mapAction(sender);
    }
    std::shared_ptr<MapView> map() const { return zvtest::viewNamed<MapView>(*main->view(), "myMapView"); }
    std::shared_ptr<Button> button(const char* name) const { return zvtest::viewNamed<Button>(*main->view(), name); }
    const QuorinMapAnnotation& pin() const {
        // Throws when there is no annotation or the first is of another class, so a missing pin
        // ends the test.
        return dynamic_cast<const QuorinMapAnnotation&>(*map()->annotations().at(0));
    }
};

}  // namespace

TEST(SiteMapPanel, CentreAndPinFromCoordTxt) {
    // Lines are split at \r\n only: 12.5\n-3.25 counts as one line, and with fewer than two the
    // position is 0, 0. A number is read from the start of a line and what follows is ignored, so
    // 12.5 N gives 12.5, and north gives 0. Values pass through float, which turns 56.79812 into
    // 56.798119 and 100.123456 into 100.123459.
    struct Case {
        std::optional<std::string> file;
        double latitude, longitude;
        std::string subtitle;
        std::string logs;  // a line the platform log must hold
    } cases[] = {
        {"12.5\r\n-3.25", 12.5, -3.25, "12.500000, -3.250000", "log 12.5\\r\\n-3.25"},
        {"12.5 N\r\n-3.25 W", 12.5, -3.25, "12.500000, -3.250000", ""},
        {"56.79812\r\n100.123456", double(56.79812f), 100.12345886230469, "56.798119, 100.123459", ""},
        {"1\r\n2\r\nthe third line is ignored", 1, 2, "1.000000, 2.000000", ""},
        {"-33.5\r\n151.25\r\n", -33.5, 151.25, "-33.500000, 151.250000", ""},
        {"north\r\n-7", 0, -7, "0.000000, -7.000000", ""},
        {std::nullopt, 0, 0, "0.000000, 0.000000", "COORD.txt missing"},
        {"12.5", 0, 0, "0.000000, 0.000000", "COORD.txt has 1 line"},
        {"12.5\n-3.25", 0, 0, "0.000000, 0.000000", "COORD.txt has 1 line"},
        {"", 0, 0, "0.000000, 0.000000", "COORD.txt has 1 line"},
    };
    for (const auto& c : cases) {
        std::string what = c.file ? zvtest::escapedForName(*c.file) : "missing";
        Panel panel(c.file);
        ASSERT_TRUE(panel.map()) << what;
        Coordinate centre = panel.map()->centerCoordinate();
        EXPECT_EQ(centre.latitude, c.latitude) << what;
        EXPECT_EQ(centre.longitude, c.longitude) << what;
        EXPECT_EQ(panel.pin().coordinate(), centre) << what;
        EXPECT_EQ(panel.pin().subtitle(), c.subtitle) << what;
        EXPECT_EQ(panel.pin().title(), std::optional<std::string>("")) << what;
        EXPECT_EQ(panel.main->openPanel(), 1) << what;
        // The 0.09-degree span fits the view: one side shows it exactly, the other at least that.
        CoordinateSpan span = panel.map()->region().span;
        EXPECT_NEAR(std::min(span.latitudeDelta, span.longitudeDelta), 0.09, 1e-6) << what;
        EXPECT_GE(std::max(span.latitudeDelta, span.longitudeDelta), 0.09) << what;
        // An empty text marks a case without a log check.
        if (!c.logs.empty()) {
            EXPECT_NE(panel.platform.log.str().find(c.logs), std::string::npos) << what;
        }
    }
}

TEST(SiteMapPanel, MapTypeButtonsSetTypeAndImages) {
    Panel panel(std::string("12.5\r\n-3.25"));
    auto& m = *panel.main;
    auto images = [&] {
        return panel.button("googlebutton1")->currentBackgroundImage()->name() + " " +
               panel.button("googlebutton2")->currentBackgroundImage()->name();
    };
    // At opening the pictures are those of the standard map, the same as after googlebutton1Action
    // below.
    ASSERT_EQ(images(), "googlebtn2.png satillitebtn1.png");
    Button sender;
    m.googlebutton2Action(sender);
    EXPECT_EQ(panel.map()->mapType(), MapType::Hybrid);
    EXPECT_EQ(images(), "googlebtn1.png satillitebtn2.png");
    m.googlebutton2Action(sender);  // again: the same state
    EXPECT_EQ(panel.map()->mapType(), MapType::Hybrid);
    m.googlebutton1Action(sender);
    EXPECT_EQ(panel.map()->mapType(), MapType::Standard);
    EXPECT_EQ(images(), "googlebtn2.png satillitebtn1.png");
}
