/*
 * Checks that control bytes in text turn into visible escapes, so a terminal does not obey them
 * and a log entry keeps to one line. A table covers `printable` alone; the last test sends such
 * text through an event log and compares the exact output.
 */
#include "platform/core/Printable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestNames.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"

namespace {

struct PrintableCase {
    std::string text;
    std::string shown;
};

// GoogleTest finds this function through the type's namespace and uses it to show a parameter,
// which is escaped here as well.
void PrintTo(const PrintableCase& c, std::ostream* out) { *out << '"' << zvtest::escapedForName(c.text) << '"'; }

class PrintableTable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTable, EscapesWhatATerminalWouldObey) {
    const PrintableCase& c = GetParam();
    EXPECT_EQ(zv::printable(c.text), c.shown);
    // This holds because a backslash passes as it is: if it were doubled, escaping a second time
    // would change the text.
    EXPECT_EQ(zv::printable(c.shown), c.shown) << "printable text comes back unchanged";
}

// The length 8 keeps the zero byte, at which a plain literal would end. The literal with \x9B is
// split because a hex escape takes every hex digit that follows and would swallow the 31. Whole
// UTF-8 characters such as the accented letter stay, while stray bytes and a sequence cut short
// are escaped byte by byte.
INSTANTIATE_TEST_SUITE_P(Printable, PrintableTable,
                         ::testing::Values(PrintableCase{"Quorin Castle, 1290", "Quorin Castle, 1290"},
                                           PrintableCase{"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
                                           PrintableCase{"tab\there\r\nnext", "tab\\there\\r\\nnext"},
                                           PrintableCase{std::string("nul\0del\x7f", 8), "nul\\x00del\\x7F"},
                                           // U+009B is a one-character escape to some terminals; U+00A0 is a space.
                                           PrintableCase{"c1 \xC2\x9B"
                                                         "31m nbsp \xC2\xA0",
                                                         "c1 \\xC2\\x9B31m nbsp \xC2\xA0"},
                                           PrintableCase{"caf\xC3\xA9 \xF0\x9F\x8F\xB0",
                                                         "caf\xC3\xA9 \xF0\x9F\x8F\xB0"},
                                           PrintableCase{"raw \x9B and \xFF\xC3", "raw \\x9B and \\xFF\\xC3"},
                                           PrintableCase{"back\\slash", "back\\slash"}));

TEST(EventLogLines, CarryContentEscapedOnOneLine) {
    // The virtual clock stands at zero, hence the fixed "0.000" before both lines.
    zv::VirtualClock clock;
    std::ostringstream out;
    zv::EventLog log(clock, &out);
    log.write("sound", "page\x1b[31m.wav");
    log.log("two\nlines\tand a bell\x07");
    EXPECT_EQ(out.str(), "0.000 sound page\\x1B[31m.wav\n0.000 log two\\nlines\\tand a bell\\x07\n");
    // Inside quotes the quote mark and the backslash each get a backslash in front, unlike in
    // `printable`, so the end of the quoted text stays clear.
    EXPECT_EQ(zv::EventLog::quoted("say \"hi\"\\\x1b"), "\"say \\\"hi\\\"\\\\\\x1B\"");
    EXPECT_FALSE(log.failed());
}

}  // namespace
