/*
 * Feeds splitBy a table of texts and separators and compares the whole list of pieces, so lost,
 * merged or reordered entries show up.
 */
#include "platform/core/StringSplit.h"

#include <gtest/gtest.h>

#include "TestNames.h"

#include <string>
#include <vector>

namespace {

struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<std::string> expected;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << '"' << zvtest::escapedForName(c.text) << '"'; }

class StringSplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringSplitTable, KeepsEveryEntry) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(zv::splitBy(c.text, c.separator), c.expected);
}

using V = std::vector<std::string>;

// A text with n separators gives n + 1 entries, empty ones included, so "\r\n" alone gives two and
// an empty text gives one. The scan goes on after each match: in "aaa" the first "aa" is taken and
// only "a" is left. An empty separator returns the text as a single entry.
INSTANTIATE_TEST_SUITE_P(
    StringSplit, StringSplitTable,
    ::testing::Values(SplitCase{"", "\r\n", V{""}}, SplitCase{"a", "\r\n", V{"a"}},
                      SplitCase{"a\r\nb", "\r\n", V{"a", "b"}},
                      SplitCase{"a\r\nb\r\n", "\r\n", V{"a", "b", ""}},  // a final line break gives an empty last entry
                      SplitCase{"\r\n", "\r\n", V{"", ""}}, SplitCase{"a\r\n\r\nb", "\r\n", V{"a", "", "b"}},
                      SplitCase{"a\nb\n", "\r\n", V{"a\nb\n"}},  // bare line feeds do not split
                      SplitCase{"a\r\r\nb", "\r\n", V{"a\r", "b"}}, SplitCase{"a\r\n\nb", "\r\n", V{"a", "\nb"}},
                      SplitCase{"aaa", "aa", V{"", "a"}},  // occurrences do not overlap
                      SplitCase{"x,y", ",", V{"x", "y"}}, SplitCase{"abc", "", V{"abc"}}));

}  // namespace
