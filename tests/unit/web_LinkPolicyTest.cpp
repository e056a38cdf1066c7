/*
 * Checks which hrefs a LinkPolicy lets through for a page inside one root folder, and how file
 * URLs and percent escapes are turned into paths and back. The Folders fixture builds a real tree
 * on disk, with files inside and outside the root and symbolic links between them, because the
 * answers depend on where a path really ends up. The largest test is a table that maps an href to
 * a kind and, for pages, to a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestPlatform.h"
#include "platform/web/FileUrl.h"
#include "platform/web/LinkPolicy.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

// A bundle folder with a sub-folder, a file outside it, a folder beside it whose name begins with the
// bundle's, and symbolic links pointing in and out.
struct Folders {
    zvtest::TempFolder bundle;
    zvtest::TempFolder outside;
    LinkPolicy policy{bundle.path};
    fs::path index = bundle.path / "index.html";
    // For a bundle at /tmp/b this is /tmp/b-other, so a test of the bare string prefix would count
    // it as inside.
    fs::path sibling = bundle.path.string() + "-other";

    Folders() {
        bundle.writeText("index.html", "<p>index</p>");
        bundle.writeText("keep.html", "<p>keep</p>");
        bundle.writeText("keep two.html", "<p>two</p>");
        fs::create_directory(bundle.path / "sub");
        bundle.writeText("sub/page.html", "<p>sub</p>");
        outside.writeText("secret.html", "<p>secret</p>");
        fs::create_symlink(outside.path / "secret.html", bundle.path / "out-link.html");
        fs::create_symlink(bundle.path / "keep.html", bundle.path / "in-link.html");
        fs::create_directory_symlink(outside.path, bundle.path / "out-dir");
        fs::create_directory(sibling);
        // The directory has to exist first, since a stream creates no folders. The temporary
        // stream closes at the end of the statement, so the text is on disk at once.
        std::ofstream(sibling / "secret.html") << "<p>beside</p>";
        fs::create_symlink(sibling / "secret.html", bundle.path / "beside-link.html");
    }
    ~Folders() {
        // The sibling lies outside both temporary folders and has to be removed here. The
        // error_code form reports a failure without throwing, which a destructor must not do.
        std::error_code ec;
        fs::remove_all(sibling, ec);
    }
    // Works on the text of the path alone and follows no links, so in-link.html stays in-link.html
    // and does not turn into keep.html.
    std::string relative(const fs::path& file) const { return file.lexically_relative(bundle.path).generic_string(); }
};

// Gives the kind a name that the table can hold and a failure can print. A value outside the four
// cases gives "?", which matches no expected kind.
const char* kindName(LinkTarget::Kind kind) {
    switch (kind) {
        case LinkTarget::Kind::Page: return "page";
        case LinkTarget::Kind::Anchor: return "anchor";
        case LinkTarget::Kind::External: return "external";
        case LinkTarget::Kind::Refused: return "refused";
    }
    return "?";
}

}  // namespace

TEST(LinkPolicy, LinksStayInsideTheFolder) {
    Folders f;
    const std::string root = f.bundle.path.string();
    const std::string out = f.outside.path.string();
    const std::string beside = "../" + f.sibling.filename().string();
    struct Case {
        std::string href;
        const char* kind;
        const char* file;  // for pages, relative to the bundle
    } cases[] = {
        {"keep.html", "page", "keep.html"},
        {"  keep.html\n", "page", "keep.html"},
        {"sub/page.html", "page", "sub/page.html"},
        {"sub/../keep.html", "page", "keep.html"},
        {"./keep.html", "page", "keep.html"},
        {"keep%20two.html", "page", "keep two.html"},
        {"keep.html?print=1#top", "page", "keep.html"},
        {"missing.html", "page", "missing.html"},  // inside: a failed load, not a refusal
        {"in-link.html", "page", "in-link.html"},
        {"file://" + root + "/keep.html", "page", "keep.html"},
        {"FILE://localhost" + root + "/keep.html", "page", "keep.html"},
        {"", "page", "index.html"},
        // Leaving the folder: "..", absolute paths, symbolic links, other hosts.
        {"../secret.html", "refused", ""},
        {"sub/../../secret.html", "refused", ""},
        {"%2E%2E/secret.html", "refused", ""},
        {"/etc/passwd", "refused", ""},
        {out + "/secret.html", "refused", ""},
        {"file:///etc/passwd", "refused", ""},
        {"file://" + out + "/secret.html", "refused", ""},
        {"file://otherhost" + root + "/keep.html", "refused", ""},
        {"//otherhost/keep.html", "refused", ""},
        {"out-link.html", "refused", ""},
        {"out-dir/secret.html", "refused", ""},
        // The folder beside, whose path begins with the bundle's.
        {beside + "/secret.html", "refused", ""},
        {"sub/../" + beside + "/secret.html", "refused", ""},
        {f.sibling.string() + "/secret.html", "refused", ""},
        {fileUrl(f.sibling / "secret.html"), "refused", ""},
        {"beside-link.html", "refused", ""},
        {".", "refused", ""},
        {"keep%00.html", "refused", ""},
        // Other schemes.
        {"javascript:alert(1)", "refused", ""},
        {"data:text/html,<p>hi</p>", "refused", ""},
        {"ftp://example.org/file", "refused", ""},
        {"about:blank", "refused", ""},
        {"sms:+441632960123", "refused", ""},
        // The four the system's opener takes.
        {"http://www.quorin-castle.example.org", "external", ""},
        {"HTTPS://example.org/a?b=c", "external", ""},
        {"mailto:visits@quorin-castle.example.org", "external", ""},
        {"tel:+441632960123", "external", ""},
        // Places on the page itself.
        {"#top", "anchor", ""},
        {"index.html#top", "anchor", ""},
    };
    for (const auto& c : cases) {
        LinkTarget target = f.policy.resolve(c.href, f.index);
        EXPECT_STREQ(kindName(target.kind), c.kind) << c.href;
        if (target.kind == LinkTarget::Kind::Page) {
            EXPECT_EQ(f.relative(target.file), c.file) << c.href;
            // The URL is that of the resolved file alone: for keep.html?print=1#top it must hold
            // neither the query nor the fragment.
            EXPECT_EQ(target.url, fileUrl(target.file)) << c.href;
        }
    }
}

TEST(LinkPolicy, WhatALinkCarriesAlong) {
    Folders f;
    LinkTarget external = f.policy.resolve(" http://example.org/x ", f.index);
    EXPECT_EQ(external.url, "http://example.org/x");
    LinkTarget page = f.policy.resolve("sub/page.html#stop%201", f.index);
    EXPECT_EQ(page.fragment, "stop 1");
    // A link on the sub-folder's page resolves beside it.
    LinkTarget up = f.policy.resolve("../keep.html", f.bundle.path / "sub/page.html");
    // The same href on the index page would climb out of the bundle; from sub/ it climbs only to
    // the root.
    EXPECT_EQ(up.kind, LinkTarget::Kind::Page);
    EXPECT_EQ(f.relative(up.file), "keep.html");
}

TEST(LinkPolicy, NoRootHoldsNothing) {
    Folders f;
    for (const LinkPolicy& policy : {LinkPolicy{}, LinkPolicy{f.bundle.path / "no-such-folder"}}) {
        // An absolute URL needs no base page, so the refusal here comes from the missing root and
        // not from the empty second argument.
        EXPECT_EQ(policy.resolve(fileUrl(f.index), {}).kind, LinkTarget::Kind::Refused);
        EXPECT_FALSE(policy.contains(f.index));
    }
    // Relative links need the page they are on.
    EXPECT_EQ(f.policy.resolve("keep.html", {}).kind, LinkTarget::Kind::Refused);
}

TEST(LinkPolicy, StyleSheetsAndPicturesComeFromInsideOnly) {
    Folders f;
    EXPECT_EQ(f.policy.resource("sub/page.html", f.index), f.bundle.path / "sub/page.html");
    EXPECT_EQ(f.policy.resource("out-link.html", f.index), std::nullopt);
    // As links, this address would be external and "#x" an anchor, but neither names a file to
    // read, so resource gives nothing.
    EXPECT_EQ(f.policy.resource("http://example.org/a.png", f.index), std::nullopt);
    EXPECT_EQ(f.policy.resource("#x", f.index), std::nullopt);
    EXPECT_EQ(f.policy.resource("../" + f.sibling.filename().string() + "/secret.html", f.index), std::nullopt);
    EXPECT_FALSE(f.policy.contains(f.sibling / "secret.html"));
}

TEST(FileUrl, EscapesAndReadsBack) {
    EXPECT_EQ(fileUrl("/a b/c%d/é.html"), "file:///a%20b/c%25d/%C3%A9.html");
    EXPECT_EQ(pathOfFileUrl("file:///a%20b/c%25d/%C3%A9.html"), fs::path("/a b/c%d/é.html"));
    EXPECT_EQ(pathOfFileUrl("file:/x/y.html#top"), fs::path("/x/y.html"));
    EXPECT_EQ(pathOfFileUrl("file://localhost/x"), fs::path("/x"));
    EXPECT_EQ(pathOfFileUrl("file://host/x"), std::nullopt);
    // The host has to match as a whole: this one only begins with localhost.
    EXPECT_EQ(pathOfFileUrl("file://localhostile/x"), std::nullopt);
    EXPECT_EQ(pathOfFileUrl("file:relative"), std::nullopt);
    EXPECT_EQ(pathOfFileUrl("file:///a%00b"), std::nullopt);
    EXPECT_EQ(percentDecoded("100%"), "100%");
    // Incomplete or non-hex escapes are kept as written.
    EXPECT_EQ(percentDecoded("%zz%4"), "%zz%4");
    EXPECT_EQ(urlScheme("Mailto:x"), "mailto");
    // A colon after a slash belongs to the path, and a scheme must begin with a letter.
    EXPECT_EQ(urlScheme("a/b:c"), "");
    EXPECT_EQ(urlScheme("1http:x"), "");
}
