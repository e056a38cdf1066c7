#pragma once
// Where a link leads and whether the web view may follow it. Pages and the files they name
// are read only from inside one root folder: a link that leaves it by "..", an absolute path
// or a symbolic link is refused, as is every scheme but "file" and the four the system opens.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

struct LinkTarget {
    enum class Kind {
        Page,      // a file inside the root: load it
        Anchor,    // a place on the page the link is on
        External,  // http, https, mailto or tel: for the system's opener
        Refused,   // anything else: nothing happens
    };
    Kind kind = Kind::Refused;
    std::filesystem::path file;  // Page: absolute and lexically normal (symbolic links kept)
    std::string fragment;        // Page and Anchor: the part after '#', unescaped
    std::string url;             // Page: the file URL; External: the link as written, trimmed
};

class LinkPolicy {
public:
    // An empty or missing root holds nothing, so every page is refused.
    explicit LinkPolicy(std::filesystem::path root = {});

    const std::filesystem::path& root() const { return root_; }

    // `href` as written on the page whose file is `from`; relative links need a `from`.
    LinkTarget resolve(std::string_view href, const std::filesystem::path& from) const;
    // A style sheet or picture that the page at `from` names: its file when inside the root.
    std::optional<std::filesystem::path> resource(std::string_view href, const std::filesystem::path& from) const;
    // True when `file`, every symbolic link resolved, lies below the root.
    bool contains(const std::filesystem::path& file) const;

private:
    std::filesystem::path root_;
    std::filesystem::path realRoot_;  // canonical; empty when the root does not exist
};

}  // namespace zv
