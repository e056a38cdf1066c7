/*
 * Checks the text made from one coordinate, given either as a number or as the text stored with a
 * favourite. Both tables run through coordinateLabelText, whose Hemispheres argument picks the
 * pair of letters; the expected texts omit the trailing space, and the loops add it.
 */
#include <gtest/gtest.h>

#include "CoordinateLabelText.h"

namespace {

struct LabelCase {
    double degrees;
    Hemispheres letters;
    const char* text;  // without the trailing space
};

struct StoredCase {
    const char* stored;
    Hemispheres letters;
    const char* text;
};

constexpr auto NS = Hemispheres::NorthSouth;
constexpr auto EW = Hemispheres::EastWest;

}  // namespace

TEST(CoordinateLabelText, PositionsAsTheSaveFormShowsThem) {
    // The first row by hand: 0.3456 of a degree is 20.736 minutes, so 20', and 0.736 of a minute
    // is 44.16 seconds.
    const LabelCase cases[] = {
        {12.3456, NS, "12º 20' 44.16s N"},  {-45.6789, EW, "45º 40' 44.05s W"},
        {48.1, NS, "48º 5' 59.99s N"},                                 // not 6' 0.00s: no carry into the minutes
        {10.016665, NS, "10º 0' 60.00s N"},                            // rounded only when printed
        {-0.5, NS, "0º 30' 0.00s S"},       {0, NS, "0º 0' 0.00s S"},  // exactly 0 takes the second letter
        {0, EW, "0º 0' 0.00s W"},           {12.34567, NS, "12º 20' 44.41s N"},
        {0.00003, NS, "0º 0' 0.11s N"},
    };
    for (const auto& c : cases) EXPECT_EQ(coordinateLabelText(c.degrees, c.letters), std::string(c.text) + " ");
}

TEST(CoordinateLabelText, StoredTextsAsTheDetailViewShowsThem) {
    const StoredCase cases[] = {
        {"12.3456", NS, "12º 20' 44.16s N"},     {"12.3457", NS, "12º 20' 44.52s N"},   {"0.0000", NS, "0º 0' 0.00s S"},
        {"-45.6789", EW, "45º 40' 44.05s W"},    {"not a number", NS, "0º 0' 0.00s S"}, {"", EW, "0º 0' 0.00s W"},
        {"  7.5 degrees", EW, "7º 30' 0.00s E"}, {"-0.0000", NS, "0º 0' 0.00s S"},
    };
    // The string_view picks the overload for stored text. It reads a leading number and ignores
    // what follows it, and text without a number counts as 0, hence the S and W endings.
    for (const auto& c : cases)
        EXPECT_EQ(coordinateLabelText(std::string_view(c.stored), c.letters), std::string(c.text) + " ") << c.stored;
    // Absurd, but defined: the integer parts saturate instead of overflowing.
    EXPECT_EQ(coordinateLabelText(std::string_view("1e30"), NS).rfind("2147483647\xC2\xBA 2147483647' ", 0), 0u);
}

TEST(CoordinateLabelText, UsesTheMasculineOrdinalSign) {
    std::string text = coordinateLabelText(1.0, NS);
    // The space after \xBA also ends the hex escape; a digit directly behind it would be taken as
    // part of the escape.
    EXPECT_EQ(text, "1\xC2\xBA 0' 0.00s N ");
    EXPECT_EQ(text.find("\xC2\xB0"), std::string::npos);  // not the degree sign
}
