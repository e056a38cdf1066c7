/*
 * Checks two helpers that work on bytes: one lowers A to Z and leaves the rest alone, the other
 * strips a given set of bytes from both ends.
 */
#include "platform/core/AsciiText.h"

#include <gtest/gtest.h>

using zv::lowered;
using zv::trimmed;

TEST(AsciiText, LowersOnlyAsciiLetters) {
    EXPECT_EQ(lowered("META Name=ViewPort"), "meta name=viewport");
    EXPECT_EQ(lowered("ÄÖ Straße @[`{"), "ÄÖ straße @[`{");  // UTF-8 bytes and the neighbours of A-Z stay
    EXPECT_EQ(lowered(""), "");
}

TEST(AsciiText, TrimsTheGivenBytesAtBothEnds) {
    struct Case {
        // `strip` is a set, not a sequence: " '" removes blanks and quotes in whatever order they
        // come, while the blank inside "Noto Sans" stays.
        std::string_view text, strip, trimmed;
    } cases[] = {
        {" \t\f keep.html\r\n", zv::kAsciiSpace, "keep.html"},
        {"a b", zv::kAsciiSpace, "a b"},
        {" \n\t ", zv::kAsciiSpace, ""},
        {"", zv::kAsciiSpace, ""},
        {" 'Noto Sans' ", " '", "Noto Sans"},
        {"\u00A0x\u00A0", zv::kAsciiSpace, "\u00A0x\u00A0"},  // no-break space is not markup's white space
    };
    for (const Case& c : cases) EXPECT_EQ(trimmed(c.text, c.strip), c.trimmed) << c.text;
}
