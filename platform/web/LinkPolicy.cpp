/*
 * Turns a link as written into one of four outcomes, starting from refusal and changing the kind
 * only when a test is passed. resolve() settles the scheme first, then builds an absolute path,
 * then looks for a place on the same page, and last asks contains(), which compares the path with
 * the root after following symbolic links. resource() takes the same route but accepts only a page
 * inside the root.
 */
#include "platform/web/LinkPolicy.h"

#include <algorithm>
#include <system_error>

#include "platform/core/AsciiText.h"
#include "platform/web/FileUrl.h"

namespace zv {
namespace {

bool isExternalScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace

LinkPolicy::LinkPolicy(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    // Both forms of the root are fixed here, so a later change of the working directory does not
    // move it. realRoot_ ends empty unless it names an existing folder, and contains() then
    // answers false to everything.
    if (!root_.empty()) root_ = std::filesystem::absolute(root_, ec);
    if (!root_.empty()) realRoot_ = std::filesystem::canonical(root_, ec);
    if (ec || !std::filesystem::is_directory(realRoot_, ec)) realRoot_.clear();
}

bool LinkPolicy::contains(const std::filesystem::path& file) const {
    if (realRoot_.empty() || !file.is_absolute()) return false;
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    // Whole path elements are compared, not characters: with the root /srv/site, the file
    // /srv/site2/a.html stops matching at "site2" and is refused.
    auto [r, f] = std::mismatch(realRoot_.begin(), realRoot_.end(), real.begin(), real.end());
    // Strictly below: the root folder itself is not a page.
    return r == realRoot_.end() && f != real.end() && !f->empty();
}

LinkTarget LinkPolicy::resolve(std::string_view href, const std::filesystem::path& from) const {
    href = trimmed(href);
    LinkTarget target;
    std::string scheme = urlScheme(href);
    if (isExternalScheme(scheme)) {
        target.kind = LinkTarget::Kind::External;
        target.url = std::string(href);
        return target;
    }

    std::filesystem::path file;
    std::string_view fragment;
    if (auto hash = href.find('#'); hash != std::string_view::npos) fragment = href.substr(hash + 1);
    if (scheme == "file") {
        auto path = pathOfFileUrl(href);
        if (!path) return target;
        file = *path;
    } else if (!scheme.empty()) {
        return target;
    } else {
        std::string_view reference = href.substr(0, href.find_first_of("?#"));
        if (reference.starts_with("//")) return target;  // a host name: not a file of ours
        std::string decoded = percentDecoded(reference);
        // A decoded NUL (%00) would end the name early in calls that take C strings, so it is
        // refused.
        if (decoded.find('\0') != std::string::npos || from.empty()) return target;
        if (decoded.empty()) {
            file = from;
        } else if (decoded.front() == '/') {
            file = decoded;
        } else {
            file = from.parent_path() / decoded;
        }
    }
    std::error_code ec;
    file = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) return target;
    target.fragment = percentDecoded(fragment);
    // Only a non-empty fragment makes an anchor: on a.html both "#x" and "a.html#x" do, while
    // "a.html#" goes on as a page.
    if (!from.empty() && file == std::filesystem::absolute(from, ec).lexically_normal() && !target.fragment.empty()) {
        target.kind = LinkTarget::Kind::Anchor;
        target.file = file;
        return target;
    }
    if (!contains(file)) return target;
    target.kind = LinkTarget::Kind::Page;
    target.file = file;
    target.url = fileUrl(file);
    return target;
}

std::optional<std::filesystem::path> LinkPolicy::resource(std::string_view href,
                                                          const std::filesystem::path& from) const {
    LinkTarget target = resolve(href, from);
    // A resource named with a fragment of its own page ("#x") is that page, never a picture.
    if (target.kind != LinkTarget::Kind::Page) return std::nullopt;
    return target.file;
}

}  // namespace zv
