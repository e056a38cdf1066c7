// The program's entry: the platform runs the loop and makes the delegate.
#include "ZarvelloAppDelegate.h"
#include "platform/hosts/ApplicationMain.h"

int main(int argc, char** argv) {
    const zv::AppIdentity identity{"zarvello", "Zarvello", ZV_DEFAULT_BUNDLE, ZV_DEFAULT_TILES};
    return zv::applicationMain(argc, argv, identity, [] { return std::make_shared<ZarvelloAppDelegate>(); });
}
