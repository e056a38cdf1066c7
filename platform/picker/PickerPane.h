#pragma once
// One source's interface inside the image picker: what fills the screen and its bar of controls.
// A pane reports the visitor's choice through its actions and never leaves by itself.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace zv {

class Image;

class PickerPane : public View {
public:
    struct Actions {
        // A picture, and where it came from for the log ("camera" or the file's name).
        std::function<void(std::shared_ptr<Image>, const std::string& source)> picked;
        std::function<void()> cancelled;
    };

    PickerPane(Rect frame, Actions actions) : View(frame), actions_(std::move(actions)) {}

    // The pane as the visitor would use it to take `file` (a path already found): false with `error`
    // when this pane cannot.
    virtual bool pickFile(const std::filesystem::path& file, std::string& error) = 0;
    // Shown on screen or taken off it: a camera pane runs its camera only while shown.
    virtual void setShown(bool shown) {}
    void cancel() { actions_.cancelled(); }

protected:
    void picked(std::shared_ptr<Image> image, const std::string& source) { actions_.picked(std::move(image), source); }

private:
    Actions actions_;
};

}  // namespace zv
