#include "search/search_points.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

TEST(SearchPoints, CaptionsKeysAndResultCaptions) {
    struct Case {
        const char* caption;
        const char* key;
        const char* result;
    } cases[] = {
        {"Slunce", "slunce", "Slunce"},
        {"Severní Uzel", "s_uzel", "Severní uzel"},
        {"Jižní Uzel", "j_uzel", "Jižní uzel"},
        {"Bod štěstí", "stesti", "Bod štěstí"},
        {"10. dům", "10.dum", "10. dům"},
        {"Pozice", "Pozice", "Pozice"},
        {"Cosi", "Cosi", "Cosi"},  // passes through unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caption_to_key(c.caption), c.key);
        EXPECT_EQ(key_to_caption(c.key), c.result);
    }
}

TEST(SearchPoints, MotionBoundOfAPair) {
    EXPECT_DOUBLE_EQ(motion_bound("slunce", "mesic"), 15.6);
    EXPECT_DOUBLE_EQ(motion_bound("pluto", "saturn"), 0.14);
    EXPECT_DOUBLE_EQ(motion_bound("mars", "Pozice"), 0.9);
    // Houses and the Part of Fortune take the moving point's bound.
    EXPECT_DOUBLE_EQ(motion_bound("1.dum", "jupiter"), 0.3);
    EXPECT_DOUBLE_EQ(motion_bound("stesti", "uran"), 0.07);
    EXPECT_DOUBLE_EQ(motion_bound("stesti", "1.dum"), 0.0);
}

TEST(SearchPoints, AngleTextsReadAndWritten) {
    EXPECT_EQ(parse_angle_text("120:0"), 120.0);
    EXPECT_EQ(parse_angle_text("10:75"), 11.25);  // minutes of 60 or more are not refused
    EXPECT_EQ(parse_angle_text("359:30"), 359.5);
    EXPECT_EQ(parse_angle_text("1:2:3"), 1 + 23 / 60.0);  // every later character but ":"
    for (const char* bad : {"", ":", "12:", ":30", "1a:0", "-1:0"})
        EXPECT_FALSE(parse_angle_text(bad).has_value()) << bad;
    EXPECT_EQ(format_angle_text(7 + 5 / 60.0), "7:5");
    EXPECT_EQ(format_angle_text(0.5), "0:30");
    EXPECT_EQ(format_angle_text(90.0), "90:0");
    EXPECT_EQ(format_angle_text(10 + 0.5 / 60), "10:0");  // half a minute to the even neighbour
    EXPECT_EQ(format_angle_text(10 + 1.5 / 60), "10:2");
    EXPECT_EQ(format_angle_text(29 + 59.7 / 60), "30:0");
    EXPECT_DOUBLE_EQ(angle_from_to(350, 20), 30);
    EXPECT_DOUBLE_EQ(angle_from_to(20, 350), 330);
}

TEST(SearchPoints, AspectNames) {
    const SearchOrbs orbs{10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 8};
    struct Case {
        const char* angle;
        const char* first;
        const char* second;
        const char* name;
    } cases[] = {
        {"180:0", "slunce", "mesic", "opozice"},
        {"0:0", "slunce", "mesic", "konjunkce"},
        {"355:0", "slunce", "mesic", "konjunkce"},
        {"52:0", "saturn", "uran", "septil"},  // the sextile matches first, the septile replaces it
        {"53:0", "saturn", "uran", "sextil"},
        {"90:0", "slunce", "mesic", "kvadratura"},
        {"100:0", "slunce", "mesic", "100:0"},  // names nothing: the text itself
        {"121:0", "1.dum", "stesti", "121:0"},  // no orb rule: orbs of 0, only exact angles
        {"120:0", "1.dum", "stesti", "trigon"},
        {"150:0", "1.dum", "stesti", "kvinkunx"},  // fixed tolerances need no orb
        {"121:0", "merkur", "1.dum", "trigon"},
        {"125:0", "stesti", "1.dum", "trigon"},  // (O+, I+): the inner-outer orb of 5
        {"126:0", "stesti", "1.dum", "126:0"},

    };
    for (const auto& c : cases)
        EXPECT_EQ(aspect_name(c.angle, c.first, c.second, orbs), c.name)
            << c.angle << " " << c.first << " " << c.second;
}

}  // namespace
}  // namespace horalun
