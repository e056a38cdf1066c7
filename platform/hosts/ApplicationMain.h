#pragma once
// The platform's entry: reads the platform's options, builds a host and the platform object,
// makes the app's delegate and runs the loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/ApplicationDelegate.h"

namespace zv {

using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

// What the platform knows of the app it runs: only what the app hands it here.
struct AppIdentity {
    std::string programName;       // in messages and the usage text, and the documents folder's name
    std::string displayName;       // the window's title
    std::filesystem::path bundle;  // the site bundle used when --bundle is not given
    std::filesystem::path tiles;   // the map tiles used when --tiles is not given (may be empty)
    std::filesystem::path icon;    // a PNG file, the window's icon (none when empty or missing)
    std::filesystem::path windowHost;  // the window host's module, loaded only for a run in a window
    std::filesystem::path devices;     // the device sources' module (DeviceSources.h), loaded on demand
};

// A folder of the program's own data: installed, it lies beside the program's folder
// (bin/`fromBin`/`name`, for instance share/zarvello/bundle); run from the build tree, `sourceTree`.
std::filesystem::path programDataFolder(const std::string& name, const std::filesystem::path& sourceTree,
                                        const std::filesystem::path& fromBin);

// The favourites' folder for a run: `given` (--documents) when not empty, else the app's default.
// The app's other programs (favourites export) find the same folder through it.
std::filesystem::path documentsFolderFor(const std::filesystem::path& given, const std::filesystem::path& bundle,
                                         const AppIdentity& identity);

int applicationMain(int argc, char** argv, const AppIdentity& identity, const DelegateFactory& makeDelegate);

}  // namespace zv
