#include "platform/nav/ViewController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/app/Application.h"

namespace zv {

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) view_ = std::make_shared<View>(app_.window().bounds());
        if (view_->name().empty()) view_->setName(className());
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    // A plain, clear view that fills the window.
    view_ = std::make_shared<View>(app_.window().bounds());
}

std::string ViewController::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace zv
