/*
 * Gives a page's litehtml context the default style sheet as the engine is built.
 */
#include "platform/web/WebEngine.h"

#include <string>

#include "platform/web/DefaultStyleSheet.h"

namespace zv {

WebEngine::WebEngine(std::shared_ptr<WebImages> images) : images_(std::move(images)) {
    context_.load_master_stylesheet(std::string(defaultStyleSheet()).c_str());
}

}  // namespace zv
