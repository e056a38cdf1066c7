#pragma once
// One loaded page: parsed once, laid out once per width, drawn at any offset without laying out
// again, and asked which link lies under a point. Coordinates are the page's own, in points.
#include <cairo.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/web/PageContainer.h"

namespace zv {

class WebEngine;  // platform/web/WebEngine.h

class WebPage {
public:
    // Pages larger than this are not read.
    static constexpr std::uintmax_t kMaxBytes = 8 << 20;
    // Nor pages whose elements nest deeper than this (as their tags are written): the layout engine
    // works by recursion, and its cost grows with the square of the depth. Browsers' parsers stop
    // nesting at the same depth.
    static constexpr int kMaxNesting = 512;
    // Nor pages of more elements than this (as their tags are written): parsing and styling them
    // costs some 16 us each, so 50,000 take 0.8 s and 300,000 spans took 27 s.
    static constexpr int kMaxElements = 50000;
    // Nor pages of more words than this (see wordsIn in WebPage.cpp): the layout engine makes an
    // element of each word and each space between, some 650 bytes and 2.5 us a word. 4 MiB of
    // English prose, some 750,000 words, take 2.7 s on the worker and 570 MB; 8 MiB of "a a a",
    // 4 million words, would take some 10 s and 2.6 GB.
    static constexpr int kMaxWords = 1000000;

    // Nor pages that would cost more than this to lay out (see LayoutCost.h): 2,000 words inside 5 nested
    // tables cost a million, some 0.2 s of work.
    static constexpr double kMaxLayoutCost = 2e6;
    // Nor pages whose tables hold more cells than this (each laid out several times: 30,000 take a
    // second), or whose tables' grids, the rows times the widest row's columns (colspan counting as
    // browsers count it, at most 1000), have more slots than this (1000 rows of colspan=10000 took
    // 2.7 s and 676 MB).
    static constexpr int kMaxTableCells = 20000;
    static constexpr int kMaxTableSlots = 500000;
    // Nor pages whose style rules would cost more than this many steps to match (see SelectorCost.h),
    // some 0.3 s of work.
    static constexpr double kMaxSelectorCost = 1e7;

    // Reads and parses the page in `file` for a view of `viewport` points; nullptr when the file cannot
    // be read (missing, a folder, unreadable, too large, nested too deeply or too costly to lay out), and
    // then `failure`, when given, says why unless the file is simply not there or unreadable. Any text
    // parses: what is not valid HTML is read as the HTML parser repairs it. The page keeps a copy of
    // `policy` and the engine, which is its own: a page is read on one thread and used on another, one
    // at a time. Once `stop` is set (from any thread) the page is no longer wanted: reading it ends soon with
    // nothing, and laying it out or recording it costs little.
    static std::unique_ptr<WebPage> load(const std::filesystem::path& file, const LinkPolicy& policy,
                                         std::shared_ptr<WebEngine> engine, Size viewport,
                                         std::string* failure = nullptr,
                                         std::shared_ptr<const std::atomic<bool>> stop = nullptr);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    const std::filesystem::path& file() const { return file_; }
    const std::string& title() const { return container_.title(); }
    // What was left out of the page as it was read (a style sheet refused), one line each.
    const std::vector<std::string>& notes() const { return container_.notes(); }
    // Where relative links on the page start from.
    const std::filesystem::path& base() const { return container_.base(); }
    // The width the page asks to be laid out at (<meta name="viewport" content="width=N">);
    // nothing when it names none or the device's width.
    std::optional<double> viewportWidth() const { return viewportWidth_; }

    // Lays the page out `width` points wide; nothing happens when it already is.
    void layout(double width, Size viewport);
    double layoutWidth() const { return layoutWidth_; }
    int layoutsMade() const { return layouts_; }
    // The laid-out page; at least as wide as the layout.
    Size size() const;

    // Records what the laid-out page draws, for draw(); the first draw after a layout does it otherwise.
    void record();
    const DisplayList& displayList() const { return container_.displayList(); }
    // The pictures that show inside `visible` (page points), after record(); the caller may decode
    // them on any thread, so that drawing them costs no decoding.
    std::vector<std::shared_ptr<Image>> picturesIn(const Rect& visible) { return container_.picturesIn(visible); }

    // Draws the part of the page inside `visible`, with the page's origin at cairo's origin. The page's
    // colour (canvasColor) fills all of `visible`, past the page's end as a browser's canvas does.
    void draw(cairo_t* cr, const Rect& visible);
    // The href of the link (the nearest <a href> around the element) under `p`.
    std::optional<std::string> linkAt(Point p) const;
    // The content box of the element whose id (or an <a>'s name) is `name`, in page points.
    std::optional<Rect> elementFrame(const std::string& name) const;
    // The page's background: the root element's, or the body's when the root has none.
    Color canvasColor() const { return canvas_; }

private:
    WebPage(std::filesystem::path file, const LinkPolicy& policy, std::shared_ptr<WebEngine> engine);
    Color findCanvasColor() const;

    LinkPolicy policy_;
    std::shared_ptr<WebEngine> engine_;
    std::shared_ptr<const std::atomic<bool>> stop_;
    std::filesystem::path file_;
    // The container outlives the document, which hands its fonts back on destruction.
    PageContainer container_;
    std::shared_ptr<litehtml::document> document_;
    std::optional<double> viewportWidth_;
    Color canvas_;
    double layoutWidth_ = -1;
    int layouts_ = 0;
    bool reordered_ = false;  // words of right-to-left lines moved since the layout
};

}  // namespace zv
