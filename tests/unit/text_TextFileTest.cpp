/*
 * Tests how text files are read from disk, limited in size and turned into UTF-8. The fixture
 * writes exact bytes into a temporary folder of its own and reads them back through readWholeText,
 * which reports a cut in the log, or through readTextFile, which returns a cut flag. Further
 * tables call decodeText and isValidUtf8 directly on byte strings, with no file involved. Together
 * they fix which encoding is chosen and what happens to broken or half-read characters.
 */
#include "platform/core/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("zv-textfile-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    // googletest also calls this after a failed ASSERT in the test body, so the folder does not
    // stay behind.
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        // Binary mode keeps line endings as given on platforms that would translate them. The
        // stream is a temporary, so it is closed and flushed at the end of this statement, before
        // a test reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::optional<std::string> read(const fs::path& path) { return zv::readWholeText(path, log); }

    fs::path folder;
    zv::VirtualClock clock;
    std::ostringstream logText;
    // Declared after the clock and the stream because it is built from both; members are
    // constructed in the order they are declared.
    zv::EventLog log{clock, &logText};
};

// Nothing read is nullopt, which callers can tell from an empty file: that one gives an empty
// string.
TEST_F(TextFileTest, MissingFileOrFolderReadsNothing) {
    EXPECT_EQ(read(folder / "Description.txt"), std::nullopt);
    EXPECT_EQ(read(folder), std::nullopt);
}

TEST_F(TextFileTest, ReadsTheWholeFileUnchanged) {
    // Longer than one read buffer, with line breaks and a NUL byte kept.
    std::string big(100000, 'x');
    // The length is passed because the string would otherwise end at the NUL: 5 characters before
    // it, the NUL and 8 after it make 14.
    big += std::string("\r\nend\0with nul", 14);
    EXPECT_EQ(read(write("big.txt", big)), big);
    EXPECT_EQ(read(write("empty.txt", "")), "");
    EXPECT_EQ(read(write("COORD.txt", "46.2\r\n6.1\r\n")), "46.2\r\n6.1\r\n");
    EXPECT_EQ(logText.str(), "");
}

TEST_F(TextFileTest, HistoryTextOfTwoMegabytesOpensWhole) {
    // Just over 2,000,000 bytes is well below the limit of 4,194,304, so the text comes back whole
    // and nothing is logged.
    std::string history;
    while (history.size() < 2'000'000) history += "The keep was raised in 1290 by the lords of the harbour.\r\n";
    EXPECT_EQ(read(write("Description.txt", history)), history);
    EXPECT_EQ(logText.str(), "");
}

TEST_F(TextFileTest, LongerFileIsCutAtTheLimitWithOneLogLine) {
    std::string text(zv::kTextFileLimit - 1, 'a');
    text += "\xC3\xA9 and the rest";  // the limit falls inside the two bytes of this letter
    const auto cut = read(write("Description.txt", text));
    ASSERT_TRUE(cut);
    // Cut before the letter, so the text stays UTF-8 and is not re-read as Latin-1.
    EXPECT_EQ(*cut, std::string(zv::kTextFileLimit - 1, 'a'));
    // The clock is never advanced in the fixture, hence 0.000. The message gives the file name
    // without its folder, so it does not depend on the random number.
    EXPECT_EQ(logText.str(), "0.000 log Description.txt is longer than 4194304 bytes; the rest of it is left out\n");

    // A file of exactly the limit is complete and must not be flagged as cut.
    const auto exact = zv::readTextFile(write("exact.txt", std::string(zv::kTextFileLimit, 'b')));
    ASSERT_TRUE(exact);
    EXPECT_FALSE(exact->cut);
    EXPECT_EQ(exact->text.size(), zv::kTextFileLimit);
}

// The limit counts raw file bytes, a byte order mark included, while the expected text is what
// remains after decoding.
struct CutCase {
    std::string name;
    std::string bytes;
    std::size_t limit;
    std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

// Takes the parameter through WithParamInterface because TextFileTest already derives from Test;
// TestWithParam would bring in a second Test base.
class TextCutTable : public TextFileTest, public ::testing::WithParamInterface<CutCase> {};

// Wherever the limit falls, the cut keeps whole characters of the file's encoding.
TEST_P(TextCutTable, KeepsWholeCharacters) {
    const CutCase& c = GetParam();
    const auto content = zv::readTextFile(write("cut.txt", c.bytes), c.limit);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->cut);
    EXPECT_EQ(content->text, c.expected);
}

// In the row with the UTF-8 mark, 7 bytes are the mark (3), one euro sign (3) and one byte of the
// next, so a single euro sign is left. In "Utf16InsidePair", 6 bytes are the mark, "A" and the
// first half of a surrogate pair, and that half is dropped, not replaced. Names must be unique, as
// they become the test names.
INSTANTIATE_TEST_SUITE_P(
    TextFile, TextCutTable,
    ::testing::Values(CutCase{"Ascii", "abcdef", 4, "abcd"}, CutCase{"Utf8AfterLetter", "a\xC3\xA9z", 3, "a\xC3\xA9"},
                      CutCase{"Utf8InsideTwoBytes", "a\xC3\xA9z", 2, "a"},
                      CutCase{"Utf8InsideFourBytes", "ab\xF0\x9F\x8F\xB0z", 5, "ab"},
                      CutCase{"Utf8BomInsideThreeBytes", "\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC", 7, "\xE2\x82\xAC"},
                      // Latin-1 stays Latin-1: only an unfinished UTF-8 sequence is dropped.
                      CutCase{"Latin1", "Z\xFCrich", 3, "Z\xC3\xBCr"},
                      CutCase{"Utf16InsideUnit",
                              std::string("\xFF\xFE"
                                          "A\0B\0",
                                          6),
                              5, "A"},
                      CutCase{"Utf16InsidePair",
                              std::string("\xFF\xFE"
                                          "A\0\x3C\xD8\xF0\xDF",
                                          8),
                              6, "A"},
                      CutCase{"Utf16BeInsidePair", std::string("\xFE\xFF\0A\xD8\x3C\xDF\xF0", 8), 7, "A"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// The literals are split on purpose: a hex escape takes in every hex digit that follows, and "\0"
// before "5" would be read as the octal escape "\05". The mark itself never reaches the result.
TEST_F(TextFileTest, DecodesByByteOrderMark) {
    EXPECT_EQ(read(write("utf8bom.txt",
                         "\xEF\xBB\xBF"
                         "caf\xC3\xA9")),
              "caf\xC3\xA9");
    EXPECT_EQ(read(write("le.txt", std::string("\xFF\xFE"
                                               "4\0.\0"
                                               "5\0\r\0\n\0",
                                               12))),
              "4.5\r\n");
    EXPECT_EQ(read(write("be.txt", std::string("\xFE\xFF\0A\0\xE9", 6))), "A\xC3\xA9");
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class TextDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecodeTable, YieldsValidUtf8) {
    const DecodeCase& c = GetParam();
    const std::string decoded = zv::decodeText(c.bytes);
    EXPECT_EQ(decoded, c.expected);
    // Also checks the table: an expected value that is not valid UTF-8 fails here even if
    // decodeText returns it.
    EXPECT_TRUE(zv::isValidUtf8(decoded));
}

// U+FFFD, the replacement character, in UTF-8.
const std::string replacement = "\xEF\xBF\xBD";

// Without a mark, one bad byte switches the whole text to Latin-1, where each byte from 80 up
// becomes two: E9 turns into C3 A9. With a mark the encoding is settled, so only the broken piece
// is replaced, and the unfinished pair E2 82 before "c" gives one replacement, not two. Surrogates
// D83C and DFF0 join to U+1F3F0 in either byte order.
INSTANTIATE_TEST_SUITE_P(
    TextFile, TextDecodeTable,
    ::testing::Values(
        DecodeCase{"Ascii", "images.txt", "images.txt"},
        DecodeCase{"Utf8Kept", "\xE2\x82\xAC 1 \xF0\x9F\x8F\xB0", "\xE2\x82\xAC 1 \xF0\x9F\x8F\xB0"},
        DecodeCase{"Latin1", "Z\xFCrich \xA9", "Z\xC3\xBCrich \xC2\xA9"},
        // One invalid byte makes the whole file Latin-1, even its valid-looking pairs.
        DecodeCase{"MixedIsLatin1", "\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
        DecodeCase{"OverlongIsLatin1", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DecodeCase{"SurrogateIsLatin1", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        DecodeCase{"BeyondUnicodeIsLatin1", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        DecodeCase{"TruncatedIsLatin1", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82"},
        DecodeCase{"Utf8BomOnly", "\xEF\xBB\xBF", ""},
        DecodeCase{"Utf8BomInvalidReplaced",
                   "\xEF\xBB\xBF"
                   "a\xFF"
                   "b\xE2\x82"
                   "c",
                   "a" + replacement + "b" + replacement + "c"},
        DecodeCase{"Utf16LeSurrogatePair", std::string("\xFF\xFE\x3C\xD8\xF0\xDF", 6), "\xF0\x9F\x8F\xB0"},
        DecodeCase{"Utf16BeSurrogatePair", std::string("\xFE\xFF\xD8\x3C\xDF\xF0", 6), "\xF0\x9F\x8F\xB0"},
        DecodeCase{"Utf16LoneHigh",
                   std::string("\xFF\xFE\x3C\xD8"
                               "A\0",
                               6),
                   replacement + "A"},
        DecodeCase{"Utf16LoneHighAtEnd",
                   std::string("\xFF\xFE"
                               "A\0\x3C\xD8",
                               6),
                   "A" + replacement},
        DecodeCase{"Utf16LoneLow",
                   std::string("\xFF\xFE\xF0\xDF"
                               "A\0",
                               6),
                   replacement + "A"},
        DecodeCase{"Utf16OddLastByte",
                   std::string("\xFF\xFE"
                               "A\0B",
                               5),
                   "A" + replacement},
        DecodeCase{"Utf16Bmp", std::string("\xFE\xFF\x20\xAC\x00\x0A", 6), "\xE2\x82\xAC\n"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Each refused form sits next to a limit. E0 9F BF would be U+07FF, which fits in two bytes, and
// F0 8F BF BF would be U+FFFF, which fits in three. 80 is a continuation byte with no lead, and F5
// would start a value beyond U+10FFFF.
TEST(TextFileUtf8, ValidatesStrictly) {
    EXPECT_TRUE(zv::isValidUtf8(""));
    EXPECT_TRUE(zv::isValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
    EXPECT_TRUE(zv::isValidUtf8("\xEE\x80\x80"));       // U+E000, just past the surrogates
    EXPECT_FALSE(zv::isValidUtf8("\xE0\x9F\xBF"));      // overlong three-byte form
    EXPECT_FALSE(zv::isValidUtf8("\xF0\x8F\xBF\xBF"));  // overlong four-byte form
    EXPECT_FALSE(zv::isValidUtf8("\x80"));
    EXPECT_FALSE(zv::isValidUtf8("\xF5\x80\x80\x80"));
    EXPECT_EQ(zv::toValidUtf8("plain"), "plain");
}

}  // namespace
