#include <gtest/gtest.h>

#include <string>

#include "platform/web/StyleSheetText.h"

using namespace zv;

TEST(StyleSheetText, CommentsGoAsTheLayoutEngineRemovesThem) {
    struct Case {
        std::string css;
        std::string expected;
    } cases[] = {
        {"p{color:red}", "p{color:red}"},
        {"a/* x */b", "ab"},
        {"/**/p/***/", "p"},
        {"a/*/b*/c", "ac"},     // "/*/" opens and does not close
        {"a//**/*b*/c", "ac"},  // the "/" before a removed comment and the "*" after it open another
        {"c/*", "c"},           // left open: to the end (the layout engine looped for ever on this)
        {"p{}/* open", "p{}"},
        {"\"/*\" q", "\""},  // quotes do not hide a comment from the layout engine
        {"*/ stray", "*/ stray"},
        {std::string("a\0/*b*/c", 8), std::string("a\0c", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutComments(c.css), c.expected) << c.css;
}

TEST(StyleSheetText, NestingCountsEachBracketOnItsOwn) {
    struct Case {
        std::string css;
        int depth;
    } cases[] = {
        {"", 0},        {"p{color:red}", 1}, {"@media screen{@media print{p{}}}", 3}, {"a:not(b:not(c)){}", 2},
        {"{)))))", 1},  // a parenthesis does not close a brace
        {"(((", 3},     // unclosed openers count
        {"}}}{", 1},    // closers with nothing open are ignored
        {"[[[a]]]", 3}, {"{}{}{}{}", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(styleSheetNesting(c.css, 64), c.depth) << c.css;
    EXPECT_EQ(styleSheetNesting(std::string(100000, '{'), 64), 65);  // counted only past the bound
}
