#include "platform/ui/ViewText.h"

#include <gtest/gtest.h>

#include <string>

using zv::quotedForDump;

namespace {

// Characters of one to four bytes in UTF-8.
const std::string kCharacters[] = {"e", "\u00BB", "\u20AC", "\U0001F3F0"};  // e, », €, 🏰

}  // namespace

TEST(QuotedForDump, AWholeTextKeepsItsLastCharacter) {
    struct Case {
        std::string text, dumped;
    } cases[] = {
        {"Brno sever", "\"Brno sever\""},
        {"Брно «север»", "\"Брно «север»\""},
        {"Quorin €", "\"Quorin €\""},
        {"Quorin 🏰", "\"Quorin 🏰\""},
        {"Брно «север»\r\nnext line", "\"Брно «север»...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quotedForDump(c.text), c.dumped) << c.text;
    // Exactly as long as the limit: nothing is cut.
    for (const std::string& ch : kCharacters) {
        std::string text = "ab" + ch;
        EXPECT_EQ(quotedForDump(text, text.size()), "\"" + text + "\"") << text;
    }
}

TEST(QuotedForDump, ACutInsideACharacterLeavesItOutWhole) {
    for (const std::string& ch : kCharacters)
        for (size_t into = 0; into <= ch.size(); ++into) {
            std::string text = "ab" + ch + "cd";
            // Cut before the character, inside it, or just after it.
            std::string expected = into == ch.size() ? "\"ab" + ch + "...\"" : "\"ab...\"";
            EXPECT_EQ(quotedForDump(text, 2 + into), expected) << ch.size() << "-byte character, cut " << into << " in";
        }
}
