#pragma once
// The app the favourites targets read through: a bundle and a documents folder of their own, in a
// folder named after the target and the process, removed at exit, and the log the app writes.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/app/Application.h"

struct FavouritesApp {
    explicit FavouritesApp(const std::string& name)
        : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))),
          app(services()) {}
    ~FavouritesApp() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    std::filesystem::path bundle = root / "bundle";
    std::filesystem::path documents = root / "documents";
    std::ostringstream log;
    zv::Application app;

private:
    // Called before the app is made, after the paths above: the folders exist when it starts.
    zv::PlatformServices services() {
        std::filesystem::create_directories(bundle);
        std::filesystem::create_directories(documents);
        zv::PlatformServices made;
        made.logStream = &log;
        made.bundle = bundle;
        made.documents = documents;
        return made;
    }
};
