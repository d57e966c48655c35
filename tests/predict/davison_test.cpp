// The Davison chart's moment and place worked out by hand, and the chart it shows.
#include <gtest/gtest.h>

#include "data/calendar.h"
#include "predict/davison.h"

namespace horalun {
namespace {

ChartPlace at(const char* lon, const char* lat) {
    return place_of(lon, lat);
}

TEST(Davison, MomentAndPlaceHalfwayBetweenTheBirths) {
    // 24.4.1966 8:03 UT and 3.3.1970 17:20 UT: halfway is 29.3.1968 0:41:30 UT, 0:42 at the
    // nearest minute, 1:42 Central European time.
    const Moment mid = davison_moment({serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60},
                                      {serial_from_ymd(1970, 3, 3), 18 * 3600 + 20 * 60});
    EXPECT_EQ(mid.serialDay, serial_from_ymd(1968, 3, 29));
    EXPECT_EQ(mid.clockSeconds, 1 * 3600 + 42 * 60);
    // The order of the births does not matter; a day boundary is crossed where it lies.
    EXPECT_EQ(davison_moment({serial_from_ymd(1970, 3, 3), 18 * 3600 + 20 * 60},
                             {serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60}),
              mid);
    EXPECT_EQ(davison_moment({serial_from_ymd(2000, 1, 1), 23 * 3600},
                             {serial_from_ymd(2000, 1, 2), 3 * 3600}),
              (Moment{serial_from_ymd(2000, 1, 2), 1 * 3600}));

    struct Case {
        const char *lonA, *latA, *lonB, *latB, *lon, *lat;
    } cases[] = {
        {"14E25", "50N05", "16E36", "49N12", "15E31", "49N39"},  // 15°30.5', 49°38.5'
        {"74W00", "40N43", "0W08", "51N31", "37W04", "46N07"},
        {"170E00", "10S00", "170W00", "20N00", "180E00", "5N00"},  // the shorter arc, over 180°
        {"151E13", "33S52", "149E07", "35S17", "150E10", "34S35"},
    };
    for (const Case& c : cases) {
        const DavisonPlace p = davison_place(at(c.lonA, c.latA), at(c.lonB, c.latB));
        EXPECT_EQ(p.lonText, c.lon) << c.lonA << " " << c.lonB;
        EXPECT_EQ(p.latText, c.lat) << c.latA << " " << c.latB;
    }
}

}  // namespace
}  // namespace horalun
