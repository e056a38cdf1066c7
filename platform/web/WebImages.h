#pragma once
// Pictures that pages name, decoded once per file and shared by the pages of a web view that show
// them. The pages hold their pictures; once no page does, a picture goes, and a page that names it
// later reads it again. Pages are read on a worker and drawn on the loop, so it is locked.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/graphics/Image.h"

namespace zv {

class LinkPolicy;

class WebImages {
public:
    // The picture in `file`, which the caller has found inside the root; nullptr when it cannot be read.
    // Its "@2x" twin, where there is one inside the root, stands in for it at the plain file's size in
    // points, so pictures stay sharp on every screen (the plain file must exist all the same).
    std::shared_ptr<Image> load(const std::filesystem::path& file, const LinkPolicy& policy);

private:
    std::mutex mutex_;
    std::map<std::filesystem::path, std::weak_ptr<Image>> images_;
};

}  // namespace zv
