#pragma once
// The platform's entry: reads the platform's options, builds a host and the platform object,
// makes the app's delegate and runs the loop.
#include <functional>
#include <memory>

#include "platform/app/ApplicationDelegate.h"

namespace zv {

using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

int applicationMain(int argc, char** argv, const DelegateFactory& makeDelegate);

}  // namespace zv
