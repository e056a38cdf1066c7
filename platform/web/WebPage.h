#pragma once
// One loaded page: parsed once, laid out once per width, drawn at any offset without laying out
// again, and asked which link lies under a point. Coordinates are the page's own, in points.
#include <cairo.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/web/PageContainer.h"

namespace zv {

class WebEngine;

class WebPage {
public:
    // Pages larger than this are not read.
    static constexpr std::uintmax_t kMaxBytes = 8 << 20;

    // Reads and parses the page in `file` for a view of `viewport` points; nullptr when the file cannot
    // be read (missing, a folder, unreadable, too large). Any text parses: what is not valid HTML is
    // read as the HTML parser repairs it. `policy` and `engine` outlive the page.
    static std::unique_ptr<WebPage> load(const std::filesystem::path& file, const LinkPolicy& policy, WebEngine& engine,
                                         Size viewport);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    const std::filesystem::path& file() const { return file_; }
    const std::string& title() const { return container_.title(); }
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

    // Draws the part of the page inside `visible`, with the page's origin at cairo's origin.
    void draw(cairo_t* cr, const Rect& visible) const;
    // The href of the link (the nearest <a href> around the element) under `p`.
    std::optional<std::string> linkAt(Point p) const;
    // The content box of the element whose id (or an <a>'s name) is `name`, in page points.
    std::optional<Rect> elementFrame(const std::string& name) const;
    // The page's background: the root element's, or the body's when the root has none.
    Color canvasColor() const;

private:
    WebPage(std::filesystem::path file, const LinkPolicy& policy, WebEngine& engine);

    std::filesystem::path file_;
    // The container outlives the document, which hands its fonts back on destruction.
    PageContainer container_;
    std::shared_ptr<litehtml::document> document_;
    std::optional<double> viewportWidth_;
    double layoutWidth_ = -1;
    int layouts_ = 0;
};

}  // namespace zv
