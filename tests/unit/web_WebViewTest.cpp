/*
 * Drives a web view through small pages written into the test platform's bundle folder, and checks
 * what it shows, reports and logs. The fixture puts the view in the app's window with that folder
 * as its root and a recorder as its delegate. loadUrl and the history calls merely ask for a page;
 * the load starts and ends while platform.wait runs the loop. The outcome is then read from the
 * recorder's list, the platform's log and the view's own page, history and offset. takeLog empties
 * the log, so a test calls it just before the step it measures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "TestPlatform.h"
#include "platform/web/FileUrl.h"
#include "platform/web/WebView.h"

using namespace zv;

namespace {

// What the web view told its delegate, in order, and whether all of it came on the loop's thread.
struct Recorder : WebViewDelegate {
    std::vector<std::string> heard;
    // Runs once, inside the next start report, so a test can act on the view in the middle of a
    // load.
    std::function<void(WebView&)> onStart;
    // Taken when the recorder is built, so it must be built on the thread that runs the loop.
    std::thread::id loop = std::this_thread::get_id();
    bool elsewhere = false;
    void webViewDidStartLoad(WebView& view) override {
        note("start");
        // The member is emptied before the callback runs. A callback that loads another page
        // brings a second start report, which would otherwise run it again without end.
        if (onStart) std::exchange(onStart, nullptr)(view);
    }
    void webViewDidFinishLoad(WebView& view) override {
        // Both flags are read during the call, so the expected strings also check that the history
        // is already up to date when the finish is reported.
        note(std::string("finish back=") + (view.canGoBack() ? "1" : "0") +
             " forward=" + (view.canGoForward() ? "1" : "0"));
    }
    void webViewDidFailLoad(WebView&, const std::string&) override { note("fail"); }
    void note(std::string what) {
        heard.push_back(std::move(what));
        // Once true it stays true, so one check at the end of a test covers all the reports before
        // it.
        elsewhere |= std::this_thread::get_id() != loop;
    }
};

// A page whose first link fills its top 100 points, so a tap at (20, 20) follows it.
std::string pageLinkingTo(const std::string& href, const std::string& body = "") {
    // Both arguments go in unescaped, so href must not hold a double quote. The body comes after
    // the link and leaves its place at the top unchanged.
    return "<html><body><a href=\"" + href + "\" style=\"display:block;height:100px\">next</a>" + body +
           "</body></html>";
}

// A web view of 320 by 480 at the window's origin, so tap points are also points of the view. The
// platform is declared first, so it is built before the others and destroyed after them.
struct WebOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    WebOnScreen() {
        web->setRootFolder(platform.bundle.path);
        web->setWebDelegate(recorder);
        // A load waits until its view is in a window, so joining one here lets open() work at
        // once.
        platform.app->window().addSubview(web);
        platform.app->window().makeKeyAndVisible();
    }
    void write(const std::string& name, const std::string& html) { platform.bundle.writeText(name, html); }
    std::string url(const std::string& name) { return fileUrl(platform.bundle.path / name); }
    void open(const std::string& name) {
        // loadUrl just asks. With the loop waiting for work, wait(0) carries the load to its end
        // without moving the clock, which is why the log lines are stamped 0.000.
        web->loadUrl(url(name));
        platform.wait(0);
    }
    void tapLink() {
        platform.tap({20, 20});
        platform.wait(0);
    }
    // Gives the file name without its folder, or "blank" while the view has no page.
    std::string shown() const { return web->page() ? web->page()->file().filename().string() : std::string("blank"); }
};

}  // namespace

TEST(WebView, ReportsLoadsOnTheLoopAfterTheCallReturns) {
    WebOnScreen s;
    s.write("a.html", "<p>A</p>");
    s.platform.takeLog();
    s.web->loadUrl(s.url("a.html"));
    // The view counts as loading from the moment of the call, although the delegate and the log
    // hear nothing until the loop runs.
    EXPECT_TRUE(s.web->loading());
    EXPECT_TRUE(s.recorder->heard.empty());
    EXPECT_EQ(s.platform.takeLog(), "");
    s.platform.wait(0);
    EXPECT_EQ(s.platform.takeLog(), "0.000 load " + s.url("a.html") + "\n0.000 loaded " + s.url("a.html") + "\n");
    EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"start", "finish back=0 forward=0"}));
    EXPECT_EQ(s.shown(), "a.html");
}

TEST(WebView, APageIsReadOffTheLoopAndShownWhenReadyThePageBeforeStayingUntilThen) {
    WebOnScreen s;
    s.write("a.html", "<body style='background:#0000ff'>A</body>");
    s.write("b.html", "<body style='background:#ff0000'>B</body>");
    s.open("a.html");
    // The point lies well below the single letter of text, so it shows the page's background. The
    // value reads as alpha, red, green, blue: #0000ff gives 0xff0000ff.
    auto pixel = [&] { return zvtest::pixelAt(s.platform.app->compositor().framebuffer(), 160, 300); };
    EXPECT_EQ(pixel(), 0xff0000ffu);

    // A loop that does not wait for work (a window's) goes on drawing while the page is read.
    s.platform.app->runLoop().setWaitsForWork(false);
    s.platform.takeLog();
    s.web->loadUrl(s.url("b.html"));
    // Half a second passes on the clock, yet the log holds the start alone and the blue page is
    // still drawn.
    s.platform.wait(0.5);
    EXPECT_EQ(s.platform.takeLog(), "0.000 load " + s.url("b.html") + "\n");
    EXPECT_TRUE(s.web->loading());
    EXPECT_EQ(s.shown(), "a.html");
    EXPECT_EQ(pixel(), 0xff0000ffu);

    s.platform.app->runLoop().setWaitsForWork(true);
    s.platform.wait(0);
    // Stamped 0.500, the time at which the loop takes the page over. wait(0) adds nothing to the
    // half second already waited.
    EXPECT_EQ(s.platform.takeLog(), "0.500 loaded " + s.url("b.html") + "\n");
    EXPECT_FALSE(s.web->loading());
    EXPECT_EQ(s.shown(), "b.html");
    EXPECT_EQ(pixel(), 0xffff0000u);
    // The second finish says back=1 because a.html now lies behind b.html.
    EXPECT_EQ(s.recorder->heard,
              (std::vector<std::string>{"start", "finish back=0 forward=0", "start", "finish back=1 forward=0"}));
    EXPECT_FALSE(s.recorder->elsewhere) << "the delegate hears only on the loop's thread";
}

TEST(WebView, ANewerLoadGivesUpTheOneUnderWayWhosePageIsNeverShown) {
    WebOnScreen s;
    s.write("a.html", "<p>A</p>");
    s.write("b.html", "<p>B</p>");
    // Asks for b.html from inside the start report of a.html, while the first load is still under
    // way.
    s.recorder->onStart = [&](WebView& view) { view.loadUrl(s.url("b.html")); };
    s.open("a.html");
    EXPECT_EQ(s.shown(), "b.html");
    // The load given up reports its failure before the newer one starts, so each start is followed
    // by its own end.
    EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"start", "fail", "start", "finish back=0 forward=0"}));
    // Just b.html is entered; a load given up leaves no trace in the history.
    EXPECT_EQ(s.web->history().pages().size(), 1u);
    EXPECT_EQ(s.platform.takeLog(), "0.000 load " + s.url("a.html") + "\n0.000 log web view: gave up loading " +
                                        s.url("a.html") + " for a newer load\n0.000 load " + s.url("b.html") +
                                        "\n0.000 loaded " + s.url("b.html") + "\n");
    // Another second of the loop gives a late result of a.html the chance to turn up.
    s.platform.wait(1);
    EXPECT_EQ(s.shown(), "b.html") << "the page given up never shows";
    EXPECT_FALSE(s.recorder->elsewhere);
}

TEST(WebView, AViewGoneBeforeItsLoadEndsLetsTheLoadGo) {
    WebOnScreen s;
    // Grows to at least 64 << 10 = 65536 bytes. The phrase has 35 characters, so the loop stops
    // after 1873 copies, at 65555.
    std::string words;
    while (words.size() < (64 << 10)) words += "words of a page that takes a while ";
    s.write("a.html", "<p>" + words + "</p>");
    // With the loop not waiting for work, wait(0) starts the load and comes back while the page is
    // still being read.
    s.platform.app->runLoop().setWaitsForWork(false);
    s.web->loadUrl(s.url("a.html"));
    s.platform.wait(0);
    std::weak_ptr<WebView> gone = s.web;
    // The window holds the view as well as the fixture, so both must let go before it can be
    // destroyed.
    s.web->removeFromSuperview();
    s.web.reset();
    // Expired while its load is unfinished: the load does not keep the view alive.
    EXPECT_TRUE(gone.expired());
    // Now the loop waits for the reading to end, so a result for the lost view would have to show
    // up here.
    s.platform.app->runLoop().setWaitsForWork(true);
    s.platform.wait(1);
    // Neither a finish nor a failure follows the start once the view is gone.
    EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"start"}));
    EXPECT_EQ(s.platform.takeLog().find("loaded"), std::string::npos);
}

TEST(WebView, PicturesAreDecodedOffTheLoopBeforeTheyComeInSight) {
    // Those of the first screen before the page shows; the others once scrolling brings them near.
    WebOnScreen s;
    s.platform.bundle.writePng("near.png", 40, 40, 0.2, 0.6, 0.9);
    s.platform.bundle.writePng("far.png", 40, 40, 0.9, 0.6, 0.2);
    s.write("p.html", "<img src='near.png'><div style='height:3000px'></div><img src='far.png'>");
    s.open("p.html");
    const WebPage& page = *s.web->page();
    // Looks at a band of the page 200 points high from y down. Asking for exactly one picture also
    // proves that the band holds the picture meant, so a false answer at 3000 is not just an empty
    // band.
    auto decoded = [&](double y) {
        // picturesIn is not const while page() hands out a const page, hence the cast.
        auto pictures = const_cast<WebPage&>(page).picturesIn({0, y, 320, 200});
        return pictures.size() == 1 && pictures[0]->isDecoded();
    };
    EXPECT_TRUE(decoded(0));
    EXPECT_FALSE(decoded(3000));
    // The view then ends at 2000 + 480 = 2480, and two more screens reach 3440, past the picture a
    // little below 3000. From offset 0 the same reach ends at 1440.
    s.web->setContentOffset({0, 2000});  // the far picture lies within two screens below the view
    s.platform.wait(0);
    EXPECT_TRUE(decoded(3000)) << "decoded while it is not yet drawn";
}

TEST(WebView, LoadAskedForBeforeTheViewIsInAWindowStartsWhenItJoinsOne) {
    // Built by hand because the fixture would put the view in a window straight away.
    zvtest::TestPlatform platform;
    platform.bundle.writeText("a.html", "<p>A</p>");
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    web->setRootFolder(platform.bundle.path);
    web->loadUrl(fileUrl(platform.bundle.path / "a.html"));
    // The view gets a parent that is itself in no window, which is not enough to start the load.
    auto holder = std::make_shared<View>(Rect{0, 0, 320, 480});
    holder->addSubview(web);
    platform.wait(1);
    EXPECT_EQ(web->page(), nullptr);
    // The window takes in the parent, not the web view, so the view must notice a change further
    // up.
    platform.app->window().addSubview(holder);
    platform.wait(0);
    ASSERT_NE(web->page(), nullptr);
    EXPECT_NE(platform.takeLog().find("loaded " + fileUrl(platform.bundle.path / "a.html")), std::string::npos);
}

TEST(WebView, HistoryGoesBackAndForwardAndANewLinkDropsWhatLayAhead) {
    WebOnScreen s;
    s.write("a.html", pageLinkingTo("b.html"));
    s.write("b.html", pageLinkingTo("c.html"));
    s.write("c.html", pageLinkingTo("a.html"));
    // After two taps the history is a, b, c with c current, since each page links to the next.
    s.open("a.html");
    s.tapLink();
    s.tapLink();
    EXPECT_EQ(s.shown(), "c.html");
    EXPECT_TRUE(s.web->canGoBack());
    EXPECT_FALSE(s.web->canGoForward());

    s.web->goBack();
    // Going back is a load like the others: the old page stays until the loop has run.
    EXPECT_EQ(s.shown(), "c.html");  // not before the loop runs
    s.platform.wait(0);
    s.web->goBack();
    s.platform.wait(0);
    EXPECT_EQ(s.shown(), "a.html");
    EXPECT_FALSE(s.web->canGoBack());
    EXPECT_TRUE(s.web->canGoForward());
    s.web->goBack();  // nothing further back: nothing happens
    s.platform.wait(0);
    EXPECT_EQ(s.shown(), "a.html");

    s.web->goForward();
    s.platform.wait(0);
    EXPECT_EQ(s.shown(), "b.html");
    EXPECT_TRUE(s.web->canGoBack());
    EXPECT_TRUE(s.web->canGoForward());

    s.web->goBack();
    s.platform.wait(0);
    // The history was a, b, c with a current. Following the link drops both b and c and adds b
    // anew, which leaves two entries and nothing ahead.
    s.tapLink();  // a -> b again: c is no longer ahead
    EXPECT_EQ(s.shown(), "b.html");
    EXPECT_EQ(s.web->history().pages().size(), 2u);
    EXPECT_FALSE(s.web->canGoForward());
    EXPECT_EQ(s.recorder->heard.back(), "finish back=1 forward=0");
}

TEST(WebView, PagesThatCannotBeReadFailAndLeaveThePageShownAndTheHistory) {
    struct Case {
        const char* what;
        const char* href;
    } cases[] = {
        {"missing file", "missing.html"},
        {"a folder", "sub/"},
        {"a folder without its slash", "sub"},
        {"a page nested too deeply", "deep.html"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so the history and the recorder start empty.
        WebOnScreen s;
        std::filesystem::create_directory(s.platform.bundle.path / "sub");
        // No div is closed, so each lies inside the one before, 20000 deep.
        s.write("deep.html", [] {
            std::string html;
            for (int i = 0; i < 20000; ++i) html += "<div>";
            return html;
        }());
        s.write("a.html", pageLinkingTo("b.html"));
        // The tall block makes the page longer than the view, so that it can be scrolled by 10
        // below.
        s.write("b.html", pageLinkingTo(c.href, "<div style=\"height:2000px\"></div>"));
        s.open("a.html");
        s.tapLink();
        s.web->setContentOffset({0, 10});  // the link's top still under (20, 20)
        // Kept as a pointer, so the later comparison tells the same page object from a fresh copy
        // of the same file.
        const WebPage* shownBefore = s.web->page();
        s.recorder->heard.clear();
        s.platform.takeLog();
        s.tapLink();
        std::string log = s.platform.takeLog();
        EXPECT_NE(log.find(" load file://"), std::string::npos) << c.what;
        EXPECT_EQ(log.find(" loaded "), std::string::npos) << c.what;
        EXPECT_NE(log.find("web view: cannot read"), std::string::npos) << c.what;
        EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"start", "fail"})) << c.what;
        EXPECT_EQ(s.web->page(), shownBefore) << c.what;  // the same page, not read again
        EXPECT_EQ(s.web->contentOffset().y, 10) << c.what;
        EXPECT_EQ(s.web->history().pages().size(), 2u) << c.what;
        // Entries count from 0, so 1 is b.html, the page the failed link was on.
        EXPECT_EQ(s.web->history().current(), 1u) << c.what;
        EXPECT_TRUE(s.web->canGoBack()) << c.what;
        EXPECT_FALSE(s.web->canGoForward()) << c.what;
        s.web->goBack();  // the history still leads back
        s.platform.wait(0);
        EXPECT_EQ(s.shown(), "a.html") << c.what;
    }
}

TEST(WebView, AFirstPageThatCannotBeReadLeavesTheViewBlankWithoutHistory) {
    WebOnScreen s;
    s.platform.takeLog();
    s.open("missing.html");
    // The log is compared whole, so a "loaded" line or a second attempt would fail the test.
    EXPECT_EQ(s.platform.takeLog(), "0.000 load " + s.url("missing.html") + "\n0.000 log web view: cannot read " +
                                        s.url("missing.html") + "\n");
    EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(s.shown(), "blank");
    EXPECT_TRUE(s.web->history().pages().empty());
    EXPECT_FALSE(s.web->canGoBack());
    s.platform.tap({20, 20});  // a blank page has no links
    s.platform.wait(0);
    EXPECT_EQ(s.platform.takeLog(), "");
    s.platform.app->present();  // and draws as a blank view
}

TEST(WebView, LogsTheStyleSheetsItLeavesOut) {
    WebOnScreen s;
    std::string deep;
    // The blocks are never closed, so the sheet nests 100 deep, beyond the 64 named in the log
    // line.
    for (int i = 0; i < 100; ++i) deep += "@media screen {";
    s.write("deep.css", deep);
    s.write("a.html", "<html><head><link rel=\"stylesheet\" href=\"deep.css\"></head><body>A</body></html>");
    s.platform.takeLog();
    s.open("a.html");
    // The sheet is left out but the page is not: "loaded" still follows the complaint.
    EXPECT_EQ(s.platform.takeLog(), "0.000 load " + s.url("a.html") +
                                        "\n0.000 log web view: style sheet not used: nested more than 64 deep: " +
                                        s.url("deep.css") + "\n0.000 loaded " + s.url("a.html") + "\n");
}

TEST(WebView, TextThatIsNotHtmlStillShowsAsParsed) {
    WebOnScreen s;
    // The length is passed because the text begins with a zero byte, where a constructor without
    // it would stop and give an empty string.
    s.write("junk.html", std::string("\x00\xff<<table><td><b>unclosed </i></p></html><html>\x01", 41) + "tail");
    s.write("plain.html", "just words, no tags at all");
    for (const char* name : {"junk.html", "plain.html"}) {
        s.open(name);
        EXPECT_EQ(s.shown(), name);
        // A height above zero shows that the parser made something that could be laid out.
        EXPECT_GT(s.web->contentSize().height, 0) << name;
        s.platform.app->present();
    }
}

TEST(WebView, LinksThatLeaveTheFolderOrUseAnotherSchemeAreNotFollowed) {
    struct Case {
        std::string href;
        std::string expected;  // the log line a tap writes
    } cases[] = {
        {"../outside.html", "log web view: link not followed: not a file inside its folder"},
        {"/etc/passwd", "log web view: link not followed: not a file inside its folder"},
        {"file:///etc/passwd", "log web view: link not followed: not a file inside its folder"},
        {"out-link.html", "log web view: link not followed: not a file inside its folder"},
        {"javascript:alert(1)", "log web view: link not followed: not a file inside its folder"},
        {"ftp://example.org/", "log web view: link not followed: not a file inside its folder"},
        {"http://www.quorin-castle.example.org/", "open http://www.quorin-castle.example.org/"},
        {"https://example.org/a", "open https://example.org/a"},
        {"mailto:visits@quorin-castle.example.org", "open mailto:visits@quorin-castle.example.org"},
        {"tel:+441632960123", "open tel:+441632960123"},
    };
    // http, https, mailto and tel addresses are handed to the platform as an "open" line; the
    // other links are refused with a log line. Neither kind changes the page or the history.
    for (const auto& c : cases) {
        WebOnScreen s;
        zvtest::TempFolder outside;
        outside.writeText("outside.html", "<p>outside</p>");
        // The link's own name lies inside the root folder but its target does not, so checking the
        // name alone would let it through.
        std::filesystem::create_symlink(outside.path / "outside.html", s.platform.bundle.path / "out-link.html");
        // A page before a.html gives the history two entries, so an entry wrongly added, or a step
        // back, would show in the checks.
        s.write("index.html", pageLinkingTo("a.html"));
        s.write("a.html", pageLinkingTo(c.href));
        s.open("index.html");
        s.tapLink();
        s.platform.takeLog();
        s.tapLink();
        // The whole log must be this one line, which also rules out a load.
        EXPECT_EQ(s.platform.takeLog(), "0.000 " + c.expected + "\n") << c.href;
        EXPECT_EQ(s.shown(), "a.html") << c.href;
        EXPECT_EQ(s.web->history().pages().size(), 2u) << c.href;
        EXPECT_EQ(s.web->history().current(), 1u) << c.href;
    }
}

TEST(WebView, AnchorsScrollThePageToThem) {
    WebOnScreen s;
    // The block below the heading leaves more than a screen under it. Without it the page would
    // end too soon for the heading to reach the top of the view.
    s.write(
        "a.html",
        pageLinkingTo("#far",
                      "<div style=\"height:2000px\"></div><h2 id=\"far\">Far</h2><div style=\"height:2000px\"></div>"));
    s.write("b.html", pageLinkingTo("a.html#far"));
    s.open("a.html");
    s.tapLink();
    double top = s.web->page()->elementFrame("far")->y;
    // The 2000 point block and the link both lie above the heading.
    EXPECT_GT(top, 2000);
    EXPECT_DOUBLE_EQ(s.web->contentOffset().y, top);
    EXPECT_EQ(s.web->history().pages().size(), 1u);  // no load, no new entry
    s.open("b.html");
    s.tapLink();  // another page's anchor: loaded, then scrolled there
    EXPECT_EQ(s.shown(), "a.html");
    EXPECT_DOUBLE_EQ(s.web->contentOffset().y, top);
}

TEST(WebView, ScrollingDrawsWithoutLayingOutAgain) {
    WebOnScreen s;
    std::string body;
    for (int i = 0; i < 60; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the long page.</p>";
    s.write("long.html", "<html><body>" + body + "</body></html>");
    s.open("long.html");
    ASSERT_GT(s.web->contentSize().height, 1500);
    s.platform.takeLog();
    s.platform.app->touchDown(0, {160, 400});
    // Thirty moves of 10 points, from 390 down to 100, with a draw after each. With the first step
    // from 400 the finger travels 300 points.
    for (int y = 390; y >= 100; y -= 10) {
        s.platform.app->touchMove(0, {160, double(y)});
        s.platform.app->present();
    }
    s.platform.app->touchUp(0, {160, 100});
    s.platform.wait(2);  // momentum frames draw too
    EXPECT_GT(s.web->contentOffset().y, 250);
    // One layout served all those draws, those of the momentum included.
    EXPECT_EQ(s.web->page()->layoutsMade(), 1);
    // Without a space after it, " load" finds "load" and "loaded" lines alike.
    EXPECT_EQ(s.platform.takeLog().find(" load"), std::string::npos);  // a drag is not a tap on a link

    s.web->setFrame({0, 0, 200, 480});  // a new width lays it out once more
    // Two draws after the change of width but one more layout: the second draw reuses the first
    // one's.
    s.platform.app->present();
    s.platform.app->present();
    EXPECT_EQ(s.web->page()->layoutsMade(), 2);
}

TEST(WebView, ScalesPagesToFitTheWidthWhenAsked) {
    // When fitting, the zoom is the view's 320 over the wider of layout and content: 320 / 640 =
    // 0.5, 320 / 800 = 0.4. contentWidth is measured after the zoom, so a fitted page comes to 320
    // and an unfitted one keeps its 800.
    struct Case {
        const char* what;
        const char* head;
        const char* body;
        bool fit;
        double zoom;
        double contentWidth;
    } cases[] = {
        {"page as wide as the view", "", "<p>x</p>", true, 1, 320},
        {"page asks for 640", "<meta name=\"viewport\" content=\"width=640\">", "<p>x</p>", true, 0.5, 320},
        {"device width", "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">", "<p>x</p>", true,
         1, 320},
        {"content wider than the layout", "", "<div style=\"width:800px\">wide</div>", true, 0.4, 320},
        {"not asked: laid out at the view's width", "<meta name=\"viewport\" content=\"width=640\">", "<p>x</p>", false,
         1, 320},
        {"not asked: wide content scrolls sideways", "", "<div style=\"width:800px\">wide</div>", false, 1, 800},
    };
    for (const auto& c : cases) {
        WebOnScreen s;
        // Set before the page is loaded, so its first layout already follows it.
        s.web->setScalesPageToFit(c.fit);
        s.write("p.html",
                std::string("<html><head>") + c.head + "</head><body style=\"margin:0\">" + c.body + "</body></html>");
        s.open("p.html");
        ASSERT_NE(s.web->page(), nullptr) << c.what;
        EXPECT_DOUBLE_EQ(s.web->zoomScale(), c.zoom) << c.what;
        EXPECT_DOUBLE_EQ(s.web->contentSize().width, c.contentWidth) << c.what;
    }
}

TEST(WebView, TapsMapThroughTheFitScale) {
    WebOnScreen s;
    s.web->setScalesPageToFit(true);
    // The page is laid out 640 wide and shown at 0.5, so the link of 320 by 200 covers 160 by 100
    // on screen. A tap at x 200 misses it, but would hit if taken as a page position.
    s.write("wide.html",
            "<html><head><meta name=\"viewport\" content=\"width=640\"></head><body style=\"margin:0\">"
            "<a href=\"b.html\" style=\"display:block;width:320px;height:200px\">b</a></body></html>");
    s.write("b.html", "<p>b</p>");
    s.open("wide.html");
    s.platform.tap({200, 50});  // page x 400: right of the link, which is half the page wide
    s.platform.wait(0);
    EXPECT_EQ(s.shown(), "wide.html");
    s.platform.tap({150, 90});  // page (300, 180): on it
    s.platform.wait(0);
    EXPECT_EQ(s.shown(), "b.html");
}
