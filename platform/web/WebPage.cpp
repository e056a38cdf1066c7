#include "platform/web/WebPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "platform/core/TextFile.h"
#include "platform/web/WebEngine.h"

namespace zv {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// "width=320, initial-scale=1": the width, when it is a number of points.
std::optional<double> widthOfViewport(std::string_view content) {
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find_first_of(",;", start);
        std::string_view item = content.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? content.size() : end + 1;
        size_t eq = item.find('=');
        if (eq == std::string_view::npos || lowered(trimmed(item.substr(0, eq))) != "width") continue;
        std::string value(trimmed(item.substr(eq + 1)));
        char* stop = nullptr;
        double width = std::strtod(value.c_str(), &stop);
        if (stop == value.c_str() || *stop || !std::isfinite(width)) return std::nullopt;
        // Browsers keep the page's own width within these limits.
        return std::clamp(width, 200.0, 10000.0);
    }
    return std::nullopt;
}

void findViewport(const litehtml::element::ptr& el, std::optional<double>& width) {
    if (!el || width) return;
    const char* tag = el->get_tagName();
    if (tag && lowered(tag) == "meta") {
        const char* name = el->get_attr("name");
        const char* content = el->get_attr("content");
        if (name && content && lowered(name) == "viewport") width = widthOfViewport(content);
        return;
    }
    for (size_t i = 0; i < el->get_children_count(); ++i) findViewport(el->get_child(static_cast<int>(i)), width);
}

litehtml::element::ptr findNamed(const litehtml::element::ptr& el, const std::string& name) {
    if (!el) return nullptr;
    const char* id = el->get_attr("id");
    if (id && name == id) return el;
    const char* tag = el->get_tagName();
    const char* anchorName = el->get_attr("name");
    if (tag && anchorName && lowered(tag) == "a" && name == anchorName) return el;
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        if (auto found = findNamed(el->get_child(static_cast<int>(i)), name)) return found;
    }
    return nullptr;
}

Color colorOf(const litehtml::element::ptr& el) {
    if (!el) return Color::clear();
    const litehtml::background* bg = el->get_background(true);
    if (!bg || bg->m_color.alpha == 0) return Color::clear();
    const litehtml::web_color& c = bg->m_color;
    return Color::rgba(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

}  // namespace

WebPage::WebPage(std::filesystem::path file, const LinkPolicy& policy, WebEngine& engine)
    : file_(std::move(file)), container_(file_, policy, engine.fonts(), engine.images()) {}

WebPage::~WebPage() = default;

std::unique_ptr<WebPage> WebPage::load(const std::filesystem::path& file, const LinkPolicy& policy, WebEngine& engine,
                                       Size viewport) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kMaxBytes) return nullptr;
    auto text = readTextFile(file, kMaxBytes);
    if (!text) return nullptr;

    std::unique_ptr<WebPage> page(new WebPage(file, policy, engine));
    page->container_.setViewport(viewport);
    page->document_ = litehtml::document::createFromUTF8(text->text.c_str(), &page->container_, &engine.context());
    if (!page->document_) return nullptr;
    findViewport(page->document_->root(), page->viewportWidth_);
    return page;
}

void WebPage::layout(double width, Size viewport) {
    width = std::max(1.0, std::round(width));
    if (width == layoutWidth_) return;
    container_.setViewport(viewport);
    document_->media_changed();
    document_->render(static_cast<int>(width));
    layoutWidth_ = width;
    ++layouts_;
}

Size WebPage::size() const {
    if (layoutWidth_ < 0) return {};
    return {std::max(layoutWidth_, double(document_->width())), double(document_->height())};
}

void WebPage::draw(cairo_t* cr, const Rect& visible) const {
    if (layoutWidth_ < 0) return;
    int x = static_cast<int>(std::floor(visible.x)), y = static_cast<int>(std::floor(visible.y));
    litehtml::position clip(x, y, static_cast<int>(std::ceil(visible.maxX())) - x,
                            static_cast<int>(std::ceil(visible.maxY())) - y);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
}

std::optional<std::string> WebPage::linkAt(Point p) const {
    if (layoutWidth_ < 0 || !document_->root()) return std::nullopt;
    int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    for (auto el = document_->root()->get_element_by_point(x, y, x, y); el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && href && lowered(tag) == "a") return std::string(href);
    }
    return std::nullopt;
}

std::optional<Rect> WebPage::elementFrame(const std::string& name) const {
    if (layoutWidth_ < 0 || name.empty()) return std::nullopt;
    auto el = findNamed(document_->root(), name);
    if (!el) return std::nullopt;
    litehtml::position p = el->get_placement();
    Rect frame{double(p.x), double(p.y), double(p.width), double(p.height)};
    if (el->get_display() == litehtml::display_inline) {
        // An inline element has no box of its own, only one a line, placed in its parent.
        litehtml::position::vector boxes;
        el->get_inline_boxes(boxes);
        Rect lines;
        for (const auto& b : boxes) lines = lines.united({double(b.x), double(b.y), double(b.width), double(b.height)});
        litehtml::position parent = el->parent() ? el->parent()->get_placement() : litehtml::position{};
        if (!lines.empty()) frame = {lines.x + parent.x, lines.y + parent.y, lines.width, lines.height};
    }
    return frame;
}

Color WebPage::canvasColor() const {
    auto root = document_->root();
    Color color = colorOf(root);
    if (!color.isClear() || !root) return color;
    for (size_t i = 0; i < root->get_children_count(); ++i) {
        auto child = root->get_child(static_cast<int>(i));
        if (child && child->is_body()) return colorOf(child);
    }
    return color;
}

}  // namespace zv
