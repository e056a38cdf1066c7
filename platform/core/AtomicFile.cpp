#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace zv {
namespace {

// Closes a file descriptor once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // False when the close reported a failed write.
    bool close() {
        if (fd_ < 0) return true;
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A name beside the target that nothing has yet; hidden, so a folder listing does not show it.
std::filesystem::path unusedTemporaryName(const std::filesystem::path& target) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = "." + target.filename().string() + ".tmp-" + std::to_string(random());
        auto candidate = target.parent_path() / name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

// Gives `from` the name `to` unless `to` exists. A hard link fails on an existing name, so no
// favourite file is ever replaced; file systems without hard links fall back to a checked rename.
bool moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        std::error_code ec;
        std::filesystem::remove(from, ec);
        return true;
    }
    if (errno == EEXIST) return false;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool createFileAtomically(const std::filesystem::path& target,
                          const std::function<bool(const std::filesystem::path& temporary)>& fill) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) return false;
    auto temporary = unusedTemporaryName(target);
    if (temporary.empty()) return false;
    bool made = fill(temporary) && std::filesystem::is_regular_file(temporary, ec) && moveIntoPlace(temporary, target);
    std::filesystem::remove(temporary, ec);
    return made;
}

bool copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec)) return false;
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return false;
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out) return false;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!writeAll(out.get(), buffer.data(), static_cast<size_t>(n))) return false;
    }
    // A copy that is not on the disk yet must not take the place of the file.
    if (::fsync(out.get()) != 0) return false;
    return out.close();
}

}  // namespace zv
