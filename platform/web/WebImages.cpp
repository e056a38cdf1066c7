/*
 * Finds a picture by path among weak references or decodes it, holding one lock throughout, so a
 * second caller waits for the first one's result.
 */
#include "platform/web/WebImages.h"

#include <system_error>

#include "platform/web/LinkPolicy.h"

namespace zv {

std::shared_ptr<Image> WebImages::load(const std::filesystem::path& file, const LinkPolicy& policy) {
    std::lock_guard lock(mutex_);
    auto found = images_.find(file);
    if (found != images_.end()) {
        if (auto kept = found->second.lock()) return kept;
    }
    std::erase_if(images_, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<Image> image;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        std::filesystem::path twin = file;
        twin.replace_filename(file.stem().string() + "@2x" + file.extension().string());
        if (policy.contains(twin) && std::filesystem::is_regular_file(twin, ec)) image = Image::fromFile(twin, 2);
        if (!image) image = Image::fromFile(file, 1);
        if (image) image->setName(file.filename().string());
    }
    // A failure is not kept, so the next call tries the file again.
    if (image) images_[file] = image;
    return image;
}

}  // namespace zv
