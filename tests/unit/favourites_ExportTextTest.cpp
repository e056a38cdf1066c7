/*
 * Runs tables of strings through the zvfav date and escaping functions and compares the complete
 * results. Stored dates first become ISO text; ISO text then becomes UTC or gains an offset, and
 * that second step depends on the TZ variable of the whole process. The zone test therefore sets
 * TZ for each row and puts it back at the end, so that tests run later in the same process see the
 * zone they started with.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Formats.h"
#include "StoredDate.h"

namespace {

TEST(FavouritesExport, StoredDatesBecomeIso) {
    struct Case {
        const char* stored;
        const char* iso;  // nullptr: no date
    } cases[] = {
        {"07/04/2010 03:05PM", "2010-07-04T15:05:00"},
        {"12/31/1999 12:00AM", "1999-12-31T00:00:00"},  // midnight
        {"01/01/2024 12:30PM", "2024-01-01T12:30:00"},  // noon
        {"02/29/2024 11:59PM", "2024-02-29T23:59:00"},
        {" 07/04/2010 03:05AM\r\n", "2010-07-04T03:05:00"},
        {"2021-05-06T07:08:09", "2021-05-06T07:08:09"},
        {"2021-05-06 07:08", "2021-05-06T07:08:00"},
        {"2021-05-06", "2021-05-06"},
        {"02/29/2023 11:59PM", nullptr},  // no such day
        {"13/01/2010 03:05PM", nullptr},
        {"07/04/2010 00:05PM", nullptr},  // hours run 1 to 12
        {"07/04/2010 03:60PM", nullptr},
        {"07/04/2010 03:05XM", nullptr},
        {"7/4/2010 3:05PM", nullptr},
        {"", nullptr},
        {"not a date", nullptr},
        {"2021-05-06T24:00", nullptr},
    };
    for (const Case& c : cases) {
        auto iso = zvfav::isoDate(c.stored);
        if (c.iso) {
            EXPECT_EQ(iso.value_or("(none)"), c.iso) << c.stored;
        } else {
            // The streamed text is evaluated only when the check fails, which is when iso holds a
            // value, so *iso is never read from an empty result.
            EXPECT_FALSE(iso) << c.stored << " gave " << *iso;
        }
    }
}

// The stored time is the saving machine's local time: GPX wants it in UTC, KML with its offset.
TEST(FavouritesExport, LocalTimesGetTheirZone) {
    const char* was = std::getenv("TZ");
    // Copied because setenv may overwrite the storage getenv pointed into; afterwards the pointer
    // only tells whether TZ was set at all.
    std::string saved = was ? was : "";
    struct Case {
        const char* zone;
        const char* local;
        const char* utc;  // nullptr: none
        // POSIX zones give what must be added to local time to reach UTC, so the sign is the
        // reverse of the ISO offset. XYZ+5:30 turns 23:59 on 29 February into 05:29Z on 1 March,
        // and its offset is written -05:30.
        const char* zoned;
    } cases[] = {
        {"XYZ-2", "2010-07-04T15:05:00", "2010-07-04T13:05:00Z", "2010-07-04T15:05:00+02:00"},
        {"XYZ-2", "2024-01-01T01:30:00", "2023-12-31T23:30:00Z", "2024-01-01T01:30:00+02:00"},  // the day before
        {"XYZ+5:30", "2024-02-29T23:59:00", "2024-03-01T05:29:00Z", "2024-02-29T23:59:00-05:30"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2010-07-04T15:05:00", "2010-07-04T13:05:00Z", "2010-07-04T15:05:00+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2010-12-04T15:05:00", "2010-12-04T14:05:00Z", "2010-12-04T15:05:00+01:00"},
        {"UTC0", "1999-12-31T00:00:00", "1999-12-31T00:00:00Z", "1999-12-31T00:00:00+00:00"},
        {"XYZ-2", "2021-05-06", nullptr, "2021-05-06"},  // a day, no time
    };
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        // Makes the C library take up the new TZ; not every conversion function rereads it by
        // itself.
        tzset();
        auto utc = zvfav::utcDateTime(c.local);
        EXPECT_EQ(utc.value_or("(none)"), c.utc ? c.utc : "(none)") << c.zone << " " << c.local;
        EXPECT_EQ(zvfav::zonedDateTime(c.local), c.zoned) << c.zone << " " << c.local;
    }
    // An unset TZ means the system's zone while an empty one means UTC, so the two are restored
    // differently.
    if (was)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(FavouritesExport, TextIsEscapedForXmlAndJson) {
    EXPECT_EQ(zvfav::xmlEscaped("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
    // Controls XML cannot carry become U+FFFD; tab and line breaks stay, as references.
    EXPECT_EQ(zvfav::xmlEscaped(std::string("x\x01y\tz\n", 6)), "x\xEF\xBF\xBDy&#9;z&#10;");
    // These three bytes are U+FFFE, well-formed UTF-8 but not a character XML allows.
    EXPECT_EQ(zvfav::xmlEscaped("\xEF\xBF\xBE"), "\xEF\xBF\xBD");
    EXPECT_EQ(zvfav::xmlEscaped("東門 ]]>"), "東門 ]]&gt;");
    // The explicit length, 5, counts bytes after the compiler has resolved the escapes: q, quote,
    // backslash, newline and 0x01.
    EXPECT_EQ(zvfav::jsonString(std::string("q\"\\\n\x01", 5)), "\"q\\\"\\\\\\n\\u0001\"");
    EXPECT_EQ(zvfav::jsonString("Ελληνικά"), "\"Ελληνικά\"");
}

}  // namespace
