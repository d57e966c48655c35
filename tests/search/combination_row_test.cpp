/*
 * Tests the free functions that turn a list line (two captions and an angle text) into a typed
 * SearchRow and back. They also cover parsing and range-checking angle texts and mapping between
 * SearchPoint values and their captions.
 */
#include "search/combination_row.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

// The text is read as degrees:minutes, with minutes divided by 60. Minutes are not range-checked,
// so 10:75 gives 10 + 1.25 = 11.25. Later colons are skipped, so "1:2:3" reads minutes "23". Empty
// parts, letters and a minus sign give no value.
TEST(CombinationRowReading, AngleTexts) {
    EXPECT_EQ(parse_angle_text("120:0"), 120.0);
    EXPECT_EQ(parse_angle_text("10:75"), 11.25);  // minutes of 60 or more are not refused
    EXPECT_EQ(parse_angle_text("359:30"), 359.5);
    EXPECT_EQ(parse_angle_text("1:2:3"), 1 + 23 / 60.0);  // every later character but ":"
    for (const char* bad : {"", ":", "12:", ":30", "1a:0", "-1:0"})
        EXPECT_FALSE(parse_angle_text(bad).has_value()) << bad;
    // A text written by format_angle_text reads back as the angle rounded to minutes.
    for (const double angle : {0.0, 7 + 5 / 60.0, 29.75, 123.456, 359.99})
        EXPECT_EQ(parse_angle_text(format_angle_text(angle)), rounded_to_minutes(angle)) << angle;
}

// Captions must match the point lists exactly, case included. The angle gets only the format
// check, so "360:0" and "10:75" pass. A bare number such as "12" is refused here even though the
// list's insert rewrites one to "12:0". An unknown point is named inside „…“ in the refusal, and
// success leaves the refusal empty.
TEST(CombinationRowReading, LinesIntoTypedRows) {
    using P = SearchPoint;
    struct Case {
        CombinationRow line;
        std::optional<SearchRow> row;
        const char* refusal;
    } cases[] = {
        {{"Slunce", "Měsíc", "0:0"}, SearchRow{P::slunce, P::mesic, 0, "0:0"}, ""},
        {{"Severní Uzel", "Lilith", "359:30"},
         SearchRow{P::s_uzel, P::lilith, 359.5, "359:30"},
         ""},
        {{"Jižní Uzel", "12. dům", "10:75"}, SearchRow{P::j_uzel, P::dum12, 11.25, "10:75"}, ""},
        {{"Bod štěstí", "Saturn", "090:00"}, SearchRow{P::stesti, P::saturn, 90, "090:00"}, ""},
        {{"Mars", "Pozice", "15:0"}, SearchRow{P::mars, P::pozice, 15, "15:0"}, ""},
        // The pre-fill may write a full circle; the list keeps it.
        {{"Mars", "Venuše", "360:0"}, SearchRow{P::mars, P::venuse, 360, "360:0"}, ""},
        // Captions are the point lists' own: the result list's spelling is not one of them.
        {{"Severní uzel", "Mars", "0:0"}, std::nullopt, "Neznámý bod „Severní uzel“."},
        {{"Slunce", "slunce", "0:0"}, std::nullopt, "Neznámý bod „slunce“."},
        {{"", "Měsíc", "0:0"}, std::nullopt, "Neznámý bod „“."},
        {{"Slunce", "Měsíc", ":5"}, std::nullopt, "Nesprávně zadaný úhel !"},
        {{"Slunce", "Měsíc", "12"}, std::nullopt, "Nesprávně zadaný úhel !"},
        {{"Slunce", "Měsíc", "1,5:0"}, std::nullopt, "Nesprávně zadaný úhel !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.first + "," + c.line.second + "," + c.line.angle);
        const RowInput in = read_combination_row(c.line);
        EXPECT_EQ(in.row, c.row);
        EXPECT_EQ(in.refusal, c.refusal);
        // A typed row shows as the line it was read from.
        if (in.row) {
            // The round trip also returns texts like "090:00" unchanged, because the typed row
            // keeps its original angleText beside the parsed value.
            EXPECT_EQ(combination_row_text(*in.row), c.line);
        }
    }
}

// read_angle_input adds a range check after parsing. "358:120" adds up to 360 and is refused for
// range, not format, and so is an oversized degree count. An inner space is a format error.
TEST(CombinationRowReading, TypedAnglesAndTheirRefusals) {
    struct Case {
        const char* text;
        std::optional<double> angle;
        std::string_view refusal;
    } cases[] = {
        {"0:0", 0.0, ""},
        {"359:59", 359 + 59 / 60.0, ""},
        {"358:120", std::nullopt, "Úhel musí být v intervalu mezi 0 - 359 stupňů!"},
        {"360:0", std::nullopt, "Úhel musí být v intervalu mezi 0 - 359 stupňů!"},
        {"99999999999:0", std::nullopt, "Úhel musí být v intervalu mezi 0 - 359 stupňů!"},
        {"", std::nullopt, "Nesprávně zadaný úhel !"},
        {"12:", std::nullopt, "Nesprávně zadaný úhel !"},
        {"1 2:0", std::nullopt, "Nesprávně zadaný úhel !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AngleInput in = read_angle_input(c.text);
        EXPECT_EQ(in.angle, c.angle);
        EXPECT_EQ(in.refusal, c.refusal);
    }
}

TEST(CombinationRowReading, EveryListCaptionReadsBack) {
    // Every SearchPoint from 0 up to kSearchPointCount must map back from its own caption, so no
    // two points share a caption.
    for (int p = 0; p < kSearchPointCount; ++p) {
        const SearchPoint point = SearchPoint(p);
        EXPECT_EQ(search_point_from_caption(search_point_caption(point)), point)
            << search_point_caption(point);
    }
}

}  // namespace
}  // namespace horalun
