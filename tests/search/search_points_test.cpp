/*
 * Tests the point tables and helpers of the search. Each SearchPoint has a caption, a key and a
 * result caption; houses have numbers, and bodies have chart keys. A pair of points has a motion
 * bound, angles are written as degree:minute texts, and an angle between two points is named as an
 * aspect under a set of orbs.
 */
#include "search/search_points.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

TEST(SearchPoints, CaptionsKeysAndResultCaptions) {
    struct Case {
        SearchPoint point;
        const char* caption;
        const char* key;
        const char* result;
    } cases[] = {
        {SearchPoint::slunce, "Slunce", "slunce", "Slunce"},
        {SearchPoint::s_uzel, "Severní Uzel", "s_uzel", "Severní uzel"},
        {SearchPoint::j_uzel, "Jižní Uzel", "j_uzel", "Jižní uzel"},
        {SearchPoint::stesti, "Bod štěstí", "stesti", "Bod štěstí"},
        {SearchPoint::dum10, "10. dům", "10.dum", "10. dům"},
        {SearchPoint::pozice, "Pozice", "Pozice", "Pozice"},
    };
    // Captions, keys and result captions can differ in case and spacing, such as "10. dům" against
    // the key "10.dum".
    for (const auto& c : cases) {
        EXPECT_EQ(search_point_caption(c.point), c.caption);
        EXPECT_EQ(search_point_key(c.point), c.key);
        EXPECT_EQ(search_point_result(c.point), c.result);
    }
    // Houses give their number and every other point gives 0, Pozice included.
    EXPECT_EQ(search_point_house(SearchPoint::dum1), 1);
    EXPECT_EQ(search_point_house(SearchPoint::dum12), 12);
    EXPECT_EQ(search_point_house(SearchPoint::pozice), 0);
    EXPECT_EQ(search_point_chart_key(SearchPoint::j_uzel), PointKey::j_uzel);
    EXPECT_EQ(search_point_chart_key(SearchPoint::chiron), PointKey::chiron);
    // Houses and Pozice have no chart key, so the optional is empty.
    EXPECT_FALSE(search_point_chart_key(SearchPoint::dum1));
    EXPECT_FALSE(search_point_chart_key(SearchPoint::pozice));
}

TEST(SearchPoints, MotionBoundOfAPair) {
    using P = SearchPoint;
    EXPECT_DOUBLE_EQ(motion_bound(P::slunce, P::mesic), 15.6);
    EXPECT_DOUBLE_EQ(motion_bound(P::pluto, P::saturn), 0.14);
    EXPECT_DOUBLE_EQ(motion_bound(P::mars, P::pozice), 0.9);
    // Houses and the Part of Fortune take the moving point's bound.
    EXPECT_DOUBLE_EQ(motion_bound(P::dum1, P::jupiter), 0.3);
    EXPECT_DOUBLE_EQ(motion_bound(P::stesti, P::uran), 0.07);
    // With neither point moving, as for the Part of Fortune against a house, there is no bound to
    // take and the result is 0.
    EXPECT_DOUBLE_EQ(motion_bound(P::stesti, P::dum1), 0.0);
}

TEST(SearchPoints, AngleTextsWritten) {
    // Minutes are not padded, so 7°05' becomes "7:5".
    EXPECT_EQ(format_angle_text(7 + 5 / 60.0), "7:5");
    EXPECT_EQ(format_angle_text(0.5), "0:30");
    EXPECT_EQ(format_angle_text(90.0), "90:0");
    EXPECT_EQ(format_angle_text(10 + 0.5 / 60), "10:0");  // half a minute to the even neighbour
    EXPECT_EQ(format_angle_text(10 + 1.5 / 60), "10:2");
    // 59.7 minutes rounds to 60 and carries into the degree, giving "30:0" rather than "29:60".
    EXPECT_EQ(format_angle_text(29 + 59.7 / 60), "30:0");
    // The angle the text stands for, as reading it back gives.
    EXPECT_EQ(rounded_to_minutes(10 + 1.5 / 60), 10 + 2 / 60.0);
    EXPECT_EQ(rounded_to_minutes(29 + 59.7 / 60), 30.0);
    // A row without its own text has it written from the angle; a row that carries text keeps it
    // unchanged.
    EXPECT_EQ(row_angle_text({SearchPoint::slunce, SearchPoint::pozice, 15}), "15:0");
    EXPECT_EQ(row_angle_text({SearchPoint::slunce, SearchPoint::pozice, 15, "15:00"}), "15:00");
    // The angle is measured forward from the first longitude to the second: 20 − 350 + 360 = 30,
    // and the reverse is 330.
    EXPECT_DOUBLE_EQ(angle_from_to(350, 20), 30);
    EXPECT_DOUBLE_EQ(angle_from_to(20, 350), 330);
}

TEST(SearchPoints, AspectNames) {
    // These orbs differ from the charts in the lunation tests only in the last value, 8 instead of
    // 4.
    const SearchOrbs orbs{10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 8};
    using P = SearchPoint;
    struct Case {
        double angle;
        SearchPoint first;
        SearchPoint second;
        const char* name;  // empty: names none
    } cases[] = {
        {180, P::slunce, P::mesic, "opozice"},
        {0, P::slunce, P::mesic, "konjunkce"},
        {355, P::slunce, P::mesic, "konjunkce"},
        {52, P::saturn, P::uran, "septil"},  // the sextile matches first, the septile replaces it
        {53, P::saturn, P::uran, "sextil"},
        {90, P::slunce, P::mesic, "kvadratura"},
        {100, P::slunce, P::mesic, ""},
        {121, P::dum1, P::stesti, ""},  // no orb rule: orbs of 0, only exact angles
        {120, P::dum1, P::stesti, "trigon"},
        {150, P::dum1, P::stesti, "kvinkunx"},  // fixed tolerances need no orb
        {121, P::merkur, P::dum1, "trigon"},
        {125, P::stesti, P::dum1, "trigon"},  // (O+, I+): the inner-outer orb of 5
        {126, P::stesti, P::dum1, ""},
    };
    // A missing name is compared as an empty string, which matches the cases that expect none.
    for (const auto& c : cases)
        EXPECT_EQ(aspect_name(c.angle, c.first, c.second, orbs).value_or(""), c.name)
            << c.angle << " " << search_point_key(c.first) << " " << search_point_key(c.second);
}

}  // namespace
}  // namespace horalun
