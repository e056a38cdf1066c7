// The program's entry: the platform runs the loop and makes the delegate.
#include "ZarvelloAppDelegate.h"
#include "platform/app/ApplicationMain.h"

int main(int argc, char** argv) {
    return zv::applicationMain(argc, argv, [] { return std::make_shared<ZarvelloAppDelegate>(); });
}
