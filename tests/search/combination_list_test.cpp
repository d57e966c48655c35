/*
 * Tests CombinationList, which is built from a ChartState and three flags (transit mode, South
 * Node, Part of Fortune). Each test selects points, types angle or spread text, runs an insert or
 * delete command, and then checks the visible rows, the raw lines, the typed search rows, the
 * control flags and any returned message. The tests share no state: each case builds a fresh list
 * from sample_chart. That chart's evenly spaced longitudes let every expected angle be worked out
 * by hand.
 */
#include "search/combination_list.h"

#include <gtest/gtest.h>

#include <set>

namespace horalun {
namespace {

// Natal bodies at 10°15', 35°15', 60°15', ... in body order; the transits 5°15' further on.
ChartState sample_chart() {
    // Natal longitudes step by 25° from 10.25 (10.25, 35.25, 60.25, …), so each pair of bodies
    // differs by a whole number of degrees. Each transit is 5.25° past its natal place, so a body
    // measured to itself across the two charts gives 5:15.
    ChartState st;
    double v = 10;
    for (PointKey k : kBodyOrder) {
        st.natalLon[k] = v + 0.25;
        st.transitLon[k] = v + 5.5;
        v += 25;
    }
    // The Part of Fortune is set apart from the body sequence so that angles measured from it are
    // easy to tell apart, e.g. 123.5 to the transiting Sun at 15.5 gives 252:0.
    st.natalLon[PointKey::stesti] = 123.5;
    // Cusps are indexed 1 to 12 at 15° steps, so cusp 2 is 30° and cusp 3 is 45°.
    for (int h = 1; h <= 12; ++h) st.cusp[size_t(h)] = 15.0 * h;
    return st;
}

// Per mode, the table fixes the lengths of both point lists, the last entry of each, the default
// selections and which mode-specific controls are shown. In natal mode, turning both flags on adds
// one entry to each list. In transit mode it adds two entries to the first list and none to the
// second.
TEST(CombinationList, PointListsByMode) {
    struct Case {
        bool transit, southNode, fortune;
        size_t firstCount, secondCount;
        const char *firstLast, *secondLast, *secondSelected;
    } cases[] = {
        {false, false, false, 13, 26, "Severní Uzel", "Pozice", "Měsíc"},
        {false, true, true, 14, 27, "Jižní Uzel", "Pozice", "Měsíc"},
        {true, false, false, 25, 13, "12. dům", "Severní Uzel", "Slunce"},
        {true, true, true, 27, 13, "12. dům", "Severní Uzel", "Slunce"},
    };
    // The first selection defaults to "Slunce" in every mode, and the angle field reads 0:0 right
    // after construction. The second selection differs by mode: "Měsíc" in natal mode and "Slunce"
    // in transit mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transit << c.southNode << c.fortune);
        CombinationList list(sample_chart(), c.transit, c.southNode, c.fortune);
        ASSERT_EQ(list.first_points().size(), c.firstCount);
        ASSERT_EQ(list.second_points().size(), c.secondCount);
        EXPECT_EQ(list.first_points().back(), c.firstLast);
        EXPECT_EQ(list.second_points().back(), c.secondLast);
        EXPECT_EQ(list.first(), "Slunce");
        EXPECT_EQ(list.second(), c.secondSelected);
        EXPECT_EQ(list.angle_text(), "0:0");
        EXPECT_EQ(list.controls().southNodeCommandShown, c.southNode);
        EXPECT_EQ(list.controls().everythingBoxesShown, !c.transit);
        EXPECT_EQ(list.controls().standardAspectsShown, c.transit);
    }
    // In transit mode the Part of Fortune comes before the South Node and the houses.
    CombinationList transit(sample_chart(), true, true, true);
    // Indices 13 to 15 come just after the thirteen entries that both transit first lists share.
    // Fortune sits at 13, the South Node at 14 and the houses start at 15.
    EXPECT_EQ(transit.first_points()[13], "Bod štěstí");
    EXPECT_EQ(transit.first_points()[14], "Jižní Uzel");
    EXPECT_EQ(transit.first_points()[15], "1. dům");
    // The transit second list has no houses, so select_second returns false and the earlier
    // selection stays.
    EXPECT_FALSE(transit.select_second("1. dům"));
    EXPECT_EQ(transit.second(), "Slunce");
}

// The pre-fill is (second − first) wrapped into 0–360 and shown as degrees:minutes. Example: Sun
// 10.25 to Moon 35.25 gives 25:0, and the reverse gives −25 + 360 = 335:0. Cusp 3 at 45 minus
// 10.25 gives 34.75, which reads 34:45. In transit mode the second longitude is the transiting
// one, so Sun 10.25 to transiting Sun 15.5 gives 5:15. "Pozice" has no longitude of its own, so
// its case shows the first point's longitude.
TEST(CombinationList, AnglePrefillFromTheChart) {
    struct Case {
        bool transit;
        const char *first, *second, *angle;
    } cases[] = {
        {false, "Slunce", "Měsíc", "25:0"},  // the first tick of a natal window
        {false, "Měsíc", "Slunce", "335:0"},
        {false, "Slunce", "Pozice", "10:15"},     // the first point's own longitude
        {false, "Slunce", "3. dům", "34:45"},     // a natal cusp
        {false, "Jižní Uzel", "Slunce", "85:0"},  // 285.25 to 10.25
        {true, "Slunce", "Slunce", "5:15"},       // natal to transiting
        {true, "Bod štěstí", "Slunce", "252:0"},  // 123.5 to 15.5
        {true, "2. dům", "Měsíc", "10:30"},       // cusp 30 to 40.5
        {true, "Severní Uzel", "Severní Uzel", "5:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.second);
        CombinationList list(sample_chart(), c.transit, true, true);
        // first_tick runs before the selections so that each selection change below rewrites the
        // field from the chart.
        list.first_tick();
        ASSERT_TRUE(list.select_first(c.first));
        ASSERT_TRUE(list.select_second(c.second));
        EXPECT_EQ(list.angle_text(), c.angle);
    }
    // Equal longitudes give 0:0, not 360:0.
    ChartState st = sample_chart();
    // Merkur is set onto the Sun's longitude, so the difference is exactly 0 and the wrap must
    // keep 0 rather than give 360.
    st.natalLon[PointKey::merkur] = st.natalLon[PointKey::slunce];
    CombinationList list(st, false, false, false);
    list.select_second("Merkur");
    EXPECT_EQ(list.angle_text(), "0:0");
}

// insert_single checks the typed angle and, in natal mode, that the two points differ. It returns
// an optional message that is empty on success. The fieldAfter column shows that the field is
// rewritten even on refusal. A bare number gains ":0" ("90" becomes "90:0", "360" becomes
// "360:0"), and an empty field becomes ":0". Format errors and range errors both ask for
// confirmation and focus the angle field. A repeated point is only an information message with no
// focus, and in transit mode it is accepted.
TEST(CombinationList, SingleInsertChecksAndMessages) {
    struct Case {
        bool transit;
        const char *first, *second, *typed;
        const char* message;  // nullptr: inserted
        MessageKind kind;
        ListMessage::Focus focus;
        const char* fieldAfter;
    } cases[] = {
        {false, "Slunce", "Měsíc", "90:0", nullptr, {}, {}, "90:0"},
        {false, "Slunce", "Měsíc", "90", nullptr, {}, {}, "90:0"},
        {false, "Slunce", "Měsíc", "359:59", nullptr, {}, {}, "359:59"},
        {false, "Slunce", "Měsíc", "", "Nesprávně zadaný úhel !", MessageKind::Confirmation,
         ListMessage::Focus::Angle, ":0"},
        {false, "Slunce", "Měsíc", ":30", "Nesprávně zadaný úhel !", MessageKind::Confirmation,
         ListMessage::Focus::Angle, ":30"},
        {false, "Slunce", "Měsíc", "30:", "Nesprávně zadaný úhel !", MessageKind::Confirmation,
         ListMessage::Focus::Angle, "30:"},
        {false, "Slunce", "Měsíc", "360", "Úhel musí být v intervalu mezi 0 - 359 stupňů!",
         MessageKind::Confirmation, ListMessage::Focus::Angle, "360:0"},
        {false, "Slunce", "Měsíc", "359:60", "Úhel musí být v intervalu mezi 0 - 359 stupňů!",
         MessageKind::Confirmation, ListMessage::Focus::Angle, "359:60"},
        {false, "Mars", "Mars", "0:0",
         "Dvě zadané planety nesmí být stejné, nejedná se o tranzity!", MessageKind::Information,
         ListMessage::Focus::None, "0:0"},
        {true, "Mars", "Mars", "0:0", nullptr, {}, {}, "0:0"},  // a transit to its natal place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.second << " '" << c.typed << "'");
        CombinationList list(sample_chart(), c.transit, false, false);
        list.select_first(c.first);
        list.select_second(c.second);
        list.set_angle_text(c.typed);
        const auto msg = list.insert_single();
        EXPECT_EQ(list.angle_text(), c.fieldAfter);
        if (c.message) {
            ASSERT_TRUE(msg);
            EXPECT_EQ(msg->text, c.message);
            EXPECT_EQ(msg->kind, c.kind);
            EXPECT_EQ(msg->focus, c.focus);
            // A refusal inserts nothing and leaves the search command disabled.
            EXPECT_TRUE(list.rows().empty());
            EXPECT_FALSE(list.controls().search);
        } else {
            EXPECT_FALSE(msg);
            ASSERT_EQ(list.rows().size(), 1u);
            // The stored row keeps the point captions and the field text after its rewrite, not
            // the text as typed.
            EXPECT_EQ(list.rows()[0], (CombinationRow{c.first, c.second, c.fieldAfter}));
            // The search runs on the line as read when it went in.
            ASSERT_EQ(list.search_rows().size(), 1u);
            EXPECT_EQ(list.search_rows()[0].angleText, c.fieldAfter);
            // The search row's points are the captions mapped through search_point_from_caption.
            EXPECT_EQ(list.search_rows()[0].first, search_point_from_caption(c.first));
            EXPECT_EQ(list.search_rows()[0].second, search_point_from_caption(c.second));
            EXPECT_TRUE(list.controls().search);
            EXPECT_TRUE(list.controls().deleteLine);
            EXPECT_TRUE(list.controls().deleteAll);
        }
    }
    // A second press adds a second, identical line.
    CombinationList list(sample_chart(), false, false, false);
    // With no selections made, the defaults Slunce/Měsíc are used. Duplicate lines are not
    // rejected, and last_index points at the newest line.
    list.set_angle_text("90:0");
    list.insert_single();
    list.insert_single();
    ASSERT_EQ(list.lines().size(), 2u);
    EXPECT_EQ(list.lines()[0], list.lines()[1]);
    EXPECT_EQ(list.last_index(), 1);
}

// Choosing "Pozice" as the second point disables both the classical insert command and its boxes,
// but the single insert still takes a typed angle. Choosing a planet again turns the classical
// insert back on.
TEST(CombinationList, PositionRowsAndTheClassicalInsertDisabledForThem) {
    CombinationList list(sample_chart(), false, false, false);
    list.first_tick();
    EXPECT_TRUE(list.controls().classicalInsert);
    list.select_second("Pozice");
    EXPECT_EQ(list.angle_text(), "10:15");
    EXPECT_FALSE(list.controls().classicalInsert);
    EXPECT_FALSE(list.controls().classicalBoxes);
    list.set_angle_text("100:0");
    EXPECT_FALSE(list.insert_single());
    EXPECT_EQ(list.rows().at(0), (CombinationRow{"Slunce", "Pozice", "100:0"}));
    list.select_second("Měsíc");
    EXPECT_TRUE(list.controls().classicalInsert);

    // With no classical box checked the command is disabled as well.
    for (auto a : {ClassicalAspect::Konjunkce, ClassicalAspect::Opozice, ClassicalAspect::Trigon,
                   ClassicalAspect::Sextil, ClassicalAspect::Kvadratura})
        list.set_classical(a, false);
    // With all five boxes cleared, the command is off but the boxes stay enabled. This lets one
    // box be rechecked, which turns the command on again.
    EXPECT_FALSE(list.controls().classicalInsert);
    EXPECT_TRUE(list.controls().classicalBoxes);
    list.set_classical(ClassicalAspect::Sextil, true);
    EXPECT_TRUE(list.controls().classicalInsert);
}

// Collects the angle column of the visible rows, in list order.
std::vector<std::string> angles(const CombinationList& list) {
    std::vector<std::string> out;
    for (const CombinationRow& r : list.rows()) out.push_back(r.angle);
    return out;
}

// With all five classical aspects checked, spread 0 gives 8 base angles: 0, 180, 120/240, 60/300
// and 90/270. A spread of n adds 4n angles around each base, in 30′ steps alternating above and
// below: spread 1 gives 0:0, 0:30, 359:30, 1:0, 359:0, which is 8 + 8·4 = 40 rows. A negative
// spread gives no extra angles.
TEST(CombinationList, ClassicalInsertWithSpread) {
    struct Case {
        const char* spread;
        size_t rows;
        std::vector<std::string> firstAngles;
    } cases[] = {
        {"0", 8, {"0:0", "180:0", "120:0", "240:0", "60:0", "300:0", "90:0", "270:0"}},
        {"1", 8 + 8 * 4, {"0:0", "0:30", "359:30", "1:0", "359:0", "180:0", "180:30", "179:30"}},
        {"4", 8 + 8 * 16, {"0:0", "0:30", "359:30", "1:0", "359:0", "1:30", "358:30", "2:0"}},
        {"-1", 8, {"0:0", "180:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        CombinationList list(sample_chart(), false, false, false);
        list.set_spread_text(c.spread);
        EXPECT_FALSE(list.insert_classical());
        const auto got = angles(list);
        ASSERT_EQ(got.size(), c.rows);
        for (size_t i = 0; i < c.firstAngles.size(); ++i) EXPECT_EQ(got[i], c.firstAngles[i]);
        for (const CombinationRow& r : list.rows()) {
            EXPECT_EQ(r.first, "Slunce");
            EXPECT_EQ(r.second, "Měsíc");
        }
        EXPECT_TRUE(list.controls().search);
    }

    // Spreads above 4 repeat the ±4° pair: the ninth and tenth steps of 5 are 4:0 / 356:0 again.
    CombinationList wide(sample_chart(), false, false, false);
    for (auto a : {ClassicalAspect::Opozice, ClassicalAspect::Trigon, ClassicalAspect::Sextil,
                   ClassicalAspect::Kvadratura})
        wide.set_classical(a, false);
    wide.set_spread_text("5");
    wide.insert_classical();
    const auto got = angles(wide);
    // Spread 5 asks for 2·5·2 = 20 extra angles. The offsets 0.5°…4° fill indices 1 to 16, ending
    // with 4:0 and 356:0 at indices 15 and 16. The 4.5° and 5° steps fill indices 17 to 20 with
    // the ±4° pair again.
    ASSERT_EQ(got.size(), 1u + 20u);
    EXPECT_EQ(got[15], "4:0");
    EXPECT_EQ(got[16], "356:0");
    EXPECT_EQ(got[17], "4:0");
    EXPECT_EQ(got[20], "356:0");
}

// Each case first inserts one valid 45:0 line, so a refused classical insert must leave exactly
// that one row. A bad spread (non-numeric, empty, fractional or too large) focuses the spread
// field. A repeated point in natal mode has no focus.
TEST(CombinationList, ClassicalInsertRefusals) {
    struct Case {
        const char *second, *spread, *message;
        ListMessage::Focus focus;
    } cases[] = {
        {"Slunce", "0", "Dvě zadané planety nesmí být stejné, nejedná se o tranzity!",
         ListMessage::Focus::None},
        {"Měsíc", "x", "Nesprávně zadaný rozptyl !", ListMessage::Focus::Spread},
        {"Měsíc", "", "Nesprávně zadaný rozptyl !", ListMessage::Focus::Spread},
        {"Měsíc", "1.5", "Nesprávně zadaný rozptyl !", ListMessage::Focus::Spread},
        {"Měsíc", "99999999999", "Nesprávně zadaný rozptyl !", ListMessage::Focus::Spread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " '" << c.spread << "'");
        CombinationList list(sample_chart(), false, false, false);
        list.set_angle_text("45:0");
        list.insert_single();
        list.select_second(c.second);
        list.set_spread_text(c.spread);
        const auto msg = list.insert_classical();
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->text, c.message);
        EXPECT_EQ(msg->focus, c.focus);
        EXPECT_EQ(list.rows().size(), 1u);  // nothing inserted
    }
}

// In natal mode a body command pairs its body with later bodies only (Slunce 12 rows, Měsíc 11
// starting at Merkur). The South Node flag adds one row. The "Vše" box makes the command take
// every other body, starting from Slunce. Node commands put the node in the second column.
TEST(CombinationList, NatalBodyCommands) {
    struct Case {
        BodyCommand command;
        bool everything, southNode;
        size_t rows;
        const char* firstSecond;  // the second point of the first line
    } cases[] = {
        {BodyCommand::Slunce, false, false, 12, "Měsíc"},
        {BodyCommand::Mesic, false, false, 11, "Merkur"},
        {BodyCommand::Mesic, false, true, 12, "Merkur"},
        {BodyCommand::Mesic, true, false, 12, "Slunce"},
        {BodyCommand::Pluto, false, false, 3, "Chiron"},
        {BodyCommand::Lilith, false, false, 2, "Chiron"},
        {BodyCommand::Chiron, false, false, 1, "Severní Uzel"},
        {BodyCommand::Chiron, true, true, 13, "Slunce"},
        {BodyCommand::SeverniUzel, false, false, 12, "Severní Uzel"},
        {BodyCommand::JizniUzel, false, true, 12, "Jižní Uzel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.command) << c.everything << c.southNode);
        CombinationList list(sample_chart(), false, c.southNode, false);
        list.set_everything(c.command, c.everything);
        list.insert_body(c.command);
        const auto rows = list.rows();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].second, c.firstSecond);
        EXPECT_TRUE(list.controls().search);
    }

    // The angle runs from the command's body to the other one; the nodes stand second.
    CombinationList list(sample_chart(), false, true, false);
    list.set_everything(BodyCommand::Mesic, true);
    list.insert_body(BodyCommand::Mesic);
    // Angles run from the command's body: Moon 35.25 to Sun 10.25 gives −25 + 360 = 335:0. With
    // the South Node on, the last row pairs the Moon with it.
    EXPECT_EQ(list.rows()[0], (CombinationRow{"Měsíc", "Slunce", "335:0"}));
    EXPECT_EQ(list.rows().back(), (CombinationRow{"Měsíc", "Jižní Uzel", "250:0"}));
    list.delete_all();
    // delete_all comes first so that the node command's twelve rows start at index 0.
    list.insert_body(BodyCommand::SeverniUzel);
    EXPECT_EQ(list.rows()[0], (CombinationRow{"Slunce", "Severní Uzel", "250:0"}));
    EXPECT_EQ(list.rows()[11].first, "Lilith");
}

// insert_all runs every natal body command. 78 is 13·12/2, so without the South Node each
// unordered pair appears exactly once. The set of two-element sets catches a pair inserted in both
// orders.
TEST(CombinationList, AllNatalCommandsInsertEveryPairOnce) {
    for (bool southNode : {false, true}) {
        CombinationList list(sample_chart(), false, southNode, false);
        list.insert_all();
        const auto rows = list.rows();
        EXPECT_EQ(rows.size(), southNode ? 90u : 78u);
        std::set<std::set<std::string>> pairs;
        for (const CombinationRow& r : rows) pairs.insert({r.first, r.second});
        EXPECT_EQ(pairs.size(), rows.size());
    }
    // With every "Vše" box each of the twelve commands takes all other bodies.
    CombinationList list(sample_chart(), false, false, false);
    // With the boxes set, each of the 12 commands pairs its body with all 12 others, giving 144
    // rows. Each unordered pair then appears twice, once from each side.
    for (int c = 1; c <= 11; ++c) list.set_everything(BodyCommand(c), true);
    list.insert_all();
    EXPECT_EQ(list.rows().size(), 12u * 12u);
}

// In transit mode a body command measures one natal body to each transiting body. With standard
// aspects on, it adds one row per transiting body for each of the 8 standard angles: 13 bodies, or
// 14 with the South Node, times 8. With them off, it adds one row per transiting body. A North
// Node command without standard aspects gives 14 rows even when the South Node flag is off.
TEST(CombinationList, TransitBodyCommands) {
    struct Case {
        BodyCommand command;
        bool standard, southNode;
        size_t rows;
    } cases[] = {
        {BodyCommand::Slunce, true, false, 13 * 8},      {BodyCommand::Slunce, true, true, 14 * 8},
        {BodyCommand::Slunce, false, false, 13},         {BodyCommand::Slunce, false, true, 14},
        {BodyCommand::SeverniUzel, false, false, 14},  // the node commands always take J. Uzel
        {BodyCommand::SeverniUzel, true, false, 13 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.command) << c.standard << c.southNode);
        CombinationList list(sample_chart(), true, c.southNode, false);
        list.set_standard_aspects(c.standard);
        list.insert_body(c.command);
        EXPECT_EQ(list.rows().size(), c.rows);
    }

    CombinationList list(sample_chart(), true, false, false);
    list.insert_body(BodyCommand::Mars);
    // The standard order puts the squares before the trines, which differs from the
    // classical-insert order.
    const std::vector<std::string> standard = {"0:0",   "180:0", "90:0", "270:0",
                                               "120:0", "240:0", "60:0", "300:0"};
    auto got = angles(list);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 8), standard);
    EXPECT_EQ(list.rows()[0].second, "Slunce");
    // Each transiting body takes a block of 8 rows, so row 80 starts the eleventh block.
    EXPECT_EQ(list.rows()[8 * 10].second, "Chiron");  // row order: Chiron before Lilith
    EXPECT_EQ(list.rows().back().second, "Severní Uzel");

    // Without the standard angles: natal Mars to each transiting body, Mars itself included.
    list.delete_all();
    list.set_standard_aspects(false);
    list.insert_body(BodyCommand::Mars);
    // Natal Mars is 110.25 and the transiting Sun is 15.5, so 15.5 − 110.25 + 360 = 265.25, which
    // reads 265:15.
    EXPECT_EQ(list.rows()[0], (CombinationRow{"Mars", "Slunce", "265:15"}));
    EXPECT_EQ(list.rows()[4], (CombinationRow{"Mars", "Mars", "5:15"}));
}

// Counting rows need counting mode to be switched on first. The test fixes the row count for each
// combination of transit, harmonious and conjunction flags. It also checks that no (first, second,
// angle) triple repeats and which point the first row starts with.
TEST(CombinationList, CountingRows) {
    struct Case {
        bool transit, harmonious, conjunctions;
        size_t rows;
    } cases[] = {
        {false, true, false, 312}, {false, true, true, 390}, {false, false, false, 234},
        {true, false, true, 676},  {true, true, false, 676},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transit << c.harmonious << c.conjunctions);
        CombinationList list(sample_chart(), c.transit, true, true);
        list.set_counting_mode(true);
        list.append_counting_rows(c.harmonious, c.conjunctions);
        const auto rows = list.rows();
        ASSERT_EQ(rows.size(), c.rows);
        std::set<std::vector<std::string>> distinct;
        for (const CombinationRow& r : rows) distinct.insert({r.first, r.second, r.angle});
        EXPECT_EQ(distinct.size(), rows.size());
        EXPECT_EQ(rows[0].first, "Slunce");
        EXPECT_EQ(rows[0].second, c.transit ? "Slunce" : "Měsíc");
    }
}

// delete_line takes a line index, and −1 means no line is selected.
TEST(CombinationList, DeletingLines) {
    CombinationList list(sample_chart(), false, false, false);
    const auto msg = list.delete_line(-1);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->text, "Vyberte řádku");
    EXPECT_EQ(msg->kind, MessageKind::Information);

    // The only line: one empty line is left and the search is disabled.
    list.insert_single();
    EXPECT_TRUE(list.controls().search);
    // Deleting the only line leaves one empty placeholder line rather than none. Delete-all stays
    // enabled while the search and delete-line commands turn off.
    EXPECT_FALSE(list.delete_line(0));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_TRUE(list.lines()[0].first.empty());
    EXPECT_FALSE(list.controls().search);
    EXPECT_FALSE(list.controls().deleteLine);
    EXPECT_TRUE(list.controls().deleteAll);

    // A middle line: the following lines move up and the index follows.
    for (const char* a : {"1:0", "2:0", "3:0"}) {
        list.set_angle_text(a);
        list.insert_single();
    }
    // After removing index 1, the later line moves up and last_index follows it.
    list.delete_line(1);
    EXPECT_EQ(angles(list), (std::vector<std::string>{"1:0", "3:0"}));
    EXPECT_EQ(list.last_index(), 1);
    EXPECT_TRUE(list.controls().search);
    list.set_angle_text("4:0");
    list.insert_single();
    EXPECT_EQ(angles(list), (std::vector<std::string>{"1:0", "3:0", "4:0"}));
    // The typed search rows are kept in step with the visible rows through deletes and inserts.
    std::vector<double> typedAngles;
    for (const SearchRow& r : list.search_rows()) typedAngles.push_back(r.angle);
    EXPECT_EQ(typedAngles, (std::vector<double>{1, 3, 4}));

    // delete_all clears the search rows and resets to a single placeholder with last_index 0 and
    // all three commands off.
    list.delete_all();
    EXPECT_TRUE(list.search_rows().empty());
    EXPECT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.last_index(), 0);
    EXPECT_FALSE(list.controls().search || list.controls().deleteLine || list.controls().deleteAll);
    list.vloz_radek("Slunce", "Měsíc", "0:0");  // fills the empty first line in place
    EXPECT_EQ(list.lines().size(), 1u);
}

// Entering counting mode empties the visible rows and disables the manual insert commands. Leaving
// it restores the commands but not the rows. While the search is running, every insert and delete
// is ignored, so only the 10:0 line survives until running is cleared.
TEST(CombinationList, CountingModeAndRunningSearchHoldTheList) {
    CombinationList list(sample_chart(), true, false, false);
    list.insert_body(BodyCommand::Slunce);
    list.set_counting_mode(true);
    EXPECT_TRUE(list.rows().empty());
    EXPECT_FALSE(list.controls().manualInserts);
    EXPECT_FALSE(list.controls().classicalInsert);
    EXPECT_FALSE(list.controls().standardAspectsShown);
    list.set_counting_mode(false);
    EXPECT_TRUE(list.controls().manualInserts);
    EXPECT_TRUE(list.controls().classicalInsert);
    EXPECT_TRUE(list.controls().standardAspectsShown);

    list.set_angle_text("10:0");
    list.insert_single();
    list.set_running(true);
    list.insert_single();
    list.insert_body(BodyCommand::Mesic);
    list.delete_all();
    // The ignored delete returns no message, unlike the −1 "Vyberte řádku" case.
    EXPECT_FALSE(list.delete_line(0));
    EXPECT_EQ(list.rows().size(), 1u);
    list.set_running(false);
    list.delete_all();
    EXPECT_TRUE(list.rows().empty());
}

}  // namespace
}  // namespace horalun
