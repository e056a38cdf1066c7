#pragma once
// What one page is read with: the default style sheet, the fonts and the pictures. Each page has an
// engine of its own, so a page read on a worker shares nothing with the loop but its pictures, which
// are shared by every page of one web view (WebImages is locked).
#include <litehtml/litehtml.h>

#include <memory>

#include "platform/web/WebFonts.h"
#include "platform/web/WebImages.h"

namespace zv {

class WebEngine {
public:
    explicit WebEngine(std::shared_ptr<WebImages> images = std::make_shared<WebImages>());
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    litehtml::context& context() { return context_; }
    WebFonts& fonts() { return fonts_; }
    WebImages& images() { return *images_; }

private:
    litehtml::context context_;
    WebFonts fonts_;
    std::shared_ptr<WebImages> images_;
};

}  // namespace zv
