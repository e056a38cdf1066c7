#pragma once
// What every page of one web view shares: the default style sheet, parsed once, the fonts and
// the decoded pictures.
#include <litehtml/litehtml.h>

#include "platform/web/WebFonts.h"
#include "platform/web/WebImages.h"

namespace zv {

class WebEngine {
public:
    WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    litehtml::context& context() { return context_; }
    WebFonts& fonts() { return fonts_; }
    WebImages& images() { return images_; }

private:
    litehtml::context context_;
    WebFonts fonts_;
    WebImages images_;
};

}  // namespace zv
