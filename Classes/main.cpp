// The program's entry: the platform runs the loop and makes the delegate.
#include "ZarvelloAppDelegate.h"
#include "platform/hosts/ApplicationMain.h"

int main(int argc, char** argv) {
    // Installed, the demo's data lies beside the program (bin/../share/zarvello/NAME), and its icon
    // with the desktop's others (share/icons); run from the build tree, they are the source tree's.
    const auto icons = zv::programDataFolder("../icons", ZV_SOURCE_ICONS, ZV_DATA_FROM_BIN);
    // The modules likewise: lib/zarvello installed, beside the program in the build tree.
    const auto modules = zv::programDataFolder("zarvello", ZV_MODULES_DIR, ZV_LIB_FROM_BIN);
    const zv::AppIdentity identity{"zarvello", "Zarvello",
                                   zv::programDataFolder("bundle", ZV_DEFAULT_BUNDLE, ZV_DATA_FROM_BIN),
                                   zv::programDataFolder("tiles", ZV_DEFAULT_TILES, ZV_DATA_FROM_BIN),
                                   icons / "hicolor/128x128/apps/org.zarvello.Zarvello.png",
                                   modules / "zarvello-window.so", modules / "zarvello-devices.so"};
    return zv::applicationMain(argc, argv, identity, [] { return std::make_shared<ZarvelloAppDelegate>(); });
}
