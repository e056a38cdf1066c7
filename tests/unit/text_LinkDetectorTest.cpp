/*
 * Runs detectLinks over tables of sentences and compares the covered text, the URL and the kind of
 * each link found. Separate tables cover web addresses, e-mail addresses, phone numbers and
 * sentences that mix them, and rows with an empty list guard against false finds. One test pins
 * offsets as byte positions. A last table checks isOpenableUrl, which decides by the form of the
 * URL alone whether it may be opened.
 */
#include "platform/core/LinkDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = zv::DetectedLink::Kind;

struct ExpectedLink {
    std::string matched;  // the text the link covers
    std::string url;
    Kind kind;
};

struct LinkCase {
    std::string text;
    std::vector<ExpectedLink> expected;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LinkDetectorTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkDetectorTable, FindsTheLinks) {
    const LinkCase& c = GetParam();
    const std::vector<zv::DetectedLink> links = zv::detectLinks(c.text);
    // Must stop the test on a mismatch, since the loop uses the same index for both lists and
    // would run past the end of the shorter one.
    ASSERT_EQ(links.size(), c.expected.size());
    for (size_t i = 0; i < links.size(); ++i) {
        // These two bounds are asserted before substr is called: it throws when the start lies
        // beyond the text, and an end before the begin would give a meaningless length.
        ASSERT_LE(links[i].begin, links[i].end);
        ASSERT_LE(links[i].end, c.text.size());
        EXPECT_EQ(c.text.substr(links[i].begin, links[i].end - links[i].begin), c.expected[i].matched);
        EXPECT_EQ(links[i].url, c.expected[i].url);
        EXPECT_EQ(links[i].kind, c.expected[i].kind);
        // Links come in text order and do not overlap, though one may begin exactly where the
        // previous one ends.
        if (i > 0) {
            EXPECT_LE(links[i - 1].end, links[i].begin);
        }
    }
}

// For text in which nothing may be found, so the expected list is empty.
LinkCase none(std::string text) { return {std::move(text), {}}; }

LinkCase web(std::string text, std::string matched, std::string url) {
    return {std::move(text), {{std::move(matched), std::move(url), Kind::Web}}};
}

// The expected URL holds the digits, and a leading plus if there is one, with spaces, dots,
// hyphens and brackets taken out.
LinkCase phone(std::string text, std::string matched, std::string url) {
    return {std::move(text), {{std::move(matched), std::move(url), Kind::Phone}}};
}

INSTANTIATE_TEST_SUITE_P(
    Web, LinkDetectorTable,
    ::testing::Values(
        web("See http://example.org/history for more.", "http://example.org/history", "http://example.org/history"),
        web("HTTPS://Example.org/a?b=1&c=2#top", "HTTPS://Example.org/a?b=1&c=2#top",
            "HTTPS://Example.org/a?b=1&c=2#top"),
        web("Visit www.example.org.", "www.example.org", "http://www.example.org"),
        web("at www.example.org/tours/day-1, daily", "www.example.org/tours/day-1",
            "http://www.example.org/tours/day-1"),
        web("(see http://example.org/a)", "http://example.org/a", "http://example.org/a"),
        web("http://en.example.org/wiki/Castle_(ruin)", "http://en.example.org/wiki/Castle_(ruin)",
            "http://en.example.org/wiki/Castle_(ruin)"),
        web("[http://example.org/x]", "http://example.org/x", "http://example.org/x"),
        web("\"http://example.org/q\"", "http://example.org/q", "http://example.org/q"),
        web("'http://example.org/q'!?", "http://example.org/q", "http://example.org/q"),
        web("Is it http://example.org?", "http://example.org", "http://example.org"),
        web("http://example.org:8080/x;", "http://example.org:8080/x", "http://example.org:8080/x"),
        web("www.example.org:8080/", "www.example.org:8080/", "http://www.example.org:8080/"),
        web("caf\xC3\xA9 http://example.org/\xC3\xA9t\xC3\xA9", "http://example.org/", "http://example.org/"),
        none("http:// nothing"), none("http://"), none("xhttp://example.org"), none("www.example"), none("www."),
        none("www...."), none("awww.example.org"), none("www.example.1")));

INSTANTIATE_TEST_SUITE_P(
    Email, LinkDetectorTable,
    ::testing::Values(
        LinkCase{"Write to info@example.org.", {{"info@example.org", "mailto:info@example.org", Kind::Email}}},
        LinkCase{"first.last+tours@mail.example.co.uk,",
                 {{"first.last+tours@mail.example.co.uk", "mailto:first.last+tours@mail.example.co.uk", Kind::Email}}},
        LinkCase{"<desk@www.example.org>", {{"desk@www.example.org", "mailto:desk@www.example.org", Kind::Email}}},
        none("user@localhost"), none("user@example."), none("a.@example.org"), none("@example.org"),
        none("user@-bad.org")));

// Digit count alone does not decide. Seven digits are enough for "555-0199" and five are too few
// in "room 12345", but "steps 1 2 3 4 5 6 7" has seven and is still refused. Year ranges, dates,
// decimals and grouped thousands are refused as well, although "555.123.4567" with its dots is
// accepted. A line break ends a number, so the 1642 on the next line is not joined to it, and
// digits that touch letters do not count. The "(0)" after a country code stays in the URL.
INSTANTIATE_TEST_SUITE_P(
    Phone, LinkDetectorTable,
    ::testing::Values(phone("Call +44 1632 960 123 today", "+44 1632 960 123", "tel:+441632960123"),
                      phone("Tel. (01632) 960123.", "(01632) 960123", "tel:01632960123"),
                      phone("01632 960 123", "01632 960 123", "tel:01632960123"),
                      phone("ring 555-0199!", "555-0199", "tel:5550199"),
                      phone("+44 (0)1632 960123", "+44 (0)1632 960123", "tel:+4401632960123"),
                      phone("01632 - 960 123", "01632 - 960 123", "tel:01632960123"),
                      phone("555.123.4567", "555.123.4567", "tel:5551234567"),
                      phone("Tel:0163296012", "0163296012", "tel:0163296012"),
                      phone("(call 01632 960123)", "01632 960123", "tel:01632960123"),
                      phone("01632 960123\n1642", "01632 960123", "tel:01632960123"),
                      none("Built in 1642 by the abbot."), none("between 1300-1350 the walls"), none("1300 - 1350"),
                      none("on 14.07.1789 it fell"), none("on 14-07-1789 it fell"), none("on 1789-07-14 it fell"),
                      none("pi is 3.14159265"), none("46.20441234"), none("1.234.567 visitors"), none("room 12345"),
                      none("ABC1234567"), none("1234567abc"), none("12345678901234567890"),
                      none("01632  960123"),  // two spaces end a number
                      none("01632\n960123"), none("1,234,567"), none("steps 1 2 3 4 5 6 7"),
                      phone("+1 (0) 555 0199", "+1 (0) 555 0199", "tel:+105550199")));

// The three kinds come back in one list ordered by position, not grouped by kind.
INSTANTIATE_TEST_SUITE_P(
    Mixed, LinkDetectorTable,
    ::testing::Values(LinkCase{"Open daily. Tel +44 1632 960 123, www.example.org or desk@example.org.",
                               {{"+44 1632 960 123", "tel:+441632960123", Kind::Phone},
                                {"www.example.org", "http://www.example.org", Kind::Web},
                                {"desk@example.org", "mailto:desk@example.org", Kind::Email}}},
                      // The digits inside an address are not a second link.
                      LinkCase{"http://example.org/5550199123/x",
                               {{"http://example.org/5550199123/x", "http://example.org/5550199123/x", Kind::Web}}},
                      none("")));

TEST(LinkDetector, OffsetsAreBytesOfTheUtf8Text) {
    const std::string text = "\xC3\xA9t\xC3\xA9 555-0199";
    const auto links = zv::detectLinks(text);
    ASSERT_EQ(links.size(), 1u);
    // Each accented letter takes two bytes, so the number starts at 2 + 1 + 2 + 1 = 6 and ends at
    // 6 + 8 = 14. Counting characters would give 4 and 12.
    EXPECT_EQ(links[0].begin, 6u);
    EXPECT_EQ(links[0].end, 14u);
}

struct OpenableCase {
    std::string url;
    bool openable;
};

void PrintTo(const OpenableCase& c, std::ostream* out) { *out << '"' << c.url << '"'; }

class OpenableUrlTable : public ::testing::TestWithParam<OpenableCase> {};

TEST_P(OpenableUrlTable, AllowsOnlySafeSchemes) {
    EXPECT_EQ(zv::isOpenableUrl(GetParam().url), GetParam().openable) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    LinkDetector, OpenableUrlTable,
    ::testing::Values(OpenableCase{"http://example.org", true}, OpenableCase{"HTTPS://example.org/a?b", true},
                      OpenableCase{"mailto:info@example.org", true}, OpenableCase{"tel:+441632960123", true},
                      OpenableCase{"TEL:5550199", true}, OpenableCase{"file:///etc/passwd", false},
                      OpenableCase{"javascript:alert(1)", false}, OpenableCase{"ftp://example.org", false},
                      OpenableCase{"http:example.org", false}, OpenableCase{"http://", false},
                      OpenableCase{"http:///etc", false}, OpenableCase{"mailto:", false},
                      OpenableCase{"http://example.org/a b", false}, OpenableCase{"http://example.org/\n", false},
                      OpenableCase{"http://example.org/\x7F", false}, OpenableCase{"http://ex\xC3\xA4mple.org", false},
                      OpenableCase{"--help", false}, OpenableCase{"", false}, OpenableCase{"www.example.org", false}));

}  // namespace
