#include "platform/web/WebEngine.h"

#include <string>

#include "platform/web/DefaultStyleSheet.h"

namespace zv {

WebEngine::WebEngine() { context_.load_master_stylesheet(std::string(defaultStyleSheet()).c_str()); }

}  // namespace zv
