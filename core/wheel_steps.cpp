/*
 * Turns the chart state and wheel options into the ordered list of drawing steps for one paint of
 * the wheel. A StepWriter appends steps in a fixed sequence: four circles, the house numbers, the
 * cusp axes, the zodiac ring, the natal glyphs, then the second chart's glyphs, and last the
 * aspect lines. Later steps therefore paint over earlier ones. axes() fills the cusp angle table
 * and run() fills the exact screen angles of every point before aspect_lines() reads both. Aspect
 * lines come from the '|'-separated aspect list, parsed into four-field entries whose ends are
 * resolved to points, houses or angles on the wheel.
 */
#include "core/wheel_steps.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/aspects.h"
#include "data/utf8.h"

namespace horalun {

namespace {

// The first `count` characters of a UTF-8 text.
std::string cut_chars(std::string_view s, size_t count) {
    return std::string(utf8::prefix(s, count));
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace

std::vector<AspectPairEntry> parse_aspect_pairs(std::string_view list) {
    std::vector<AspectPairEntry> entries;
    std::array<std::string_view, 4> fields;
    size_t n = 0;
    size_t start = 0;
    // Every fourth bar closes one entry. Text after the last bar and a trailing group of fewer
    // than four fields are dropped, so "Slunce|Měsíc|trigon|3,20|" gives one entry and "a|b|"
    // gives none. The '-' is removed after the orb is cut to seven characters, so a signed orb
    // keeps fewer characters.
    for (size_t bar = list.find('|'); bar != std::string_view::npos; bar = list.find('|', start)) {
        fields[n++] = list.substr(start, bar - start);
        start = bar + 1;
        if (n < 4) continue;
        n = 0;
        AspectPairEntry e{cut_chars(fields[0], 20), cut_chars(fields[1], 20),
                          cut_chars(fields[2], 20), cut_chars(fields[3], 7)};
        std::erase(e.orb, '-');
        entries.push_back(std::move(e));
    }
    return entries;
}

namespace {

// Bitmap base names by wheel point id; glyph_pass appends "1" for the small variant and then
// ".bmp".
constexpr std::array<const char*, wheel_point::Count> kGlyphName = {
    "slunce", "mesic",  "merkur", "venuse", "mars",   "jupiter", "saturn",
    "uran",   "neptun", "pluto",  "s_uzel", "j_uzel", "chiron",  "lilith",
    "stesti", "as_c",   "m_c",    "des_c",  "i_c",    "otec"};

// Zodiac ring sectors run from Pisces (0) back to Aries (11).
constexpr std::array<const char*, 12> kSectorSign = {
    "ryby.bmp",  "vodnar.bmp", "kozoroh.bmp", "strelec.bmp",  "stir.bmp", "vahy.bmp",
    "panna.bmp", "lev.bmp",    "rak.bmp",     "blizenci.bmp", "byk.bmp",  "beran.bmp"};

// Names of the bodies in aspect entries, by id (natal_point adds the south node, the Part of
// Fortune and the Arabic parts under their conditions).
constexpr std::array<std::pair<std::string_view, int>, 13> kBodyNames = {{{"Slunce", 0},
                                                                          {"Měsíc", 1},
                                                                          {"Merkur", 2},
                                                                          {"Venuše", 3},
                                                                          {"Mars", 4},
                                                                          {"Jupiter", 5},
                                                                          {"Saturn", 6},
                                                                          {"Uran", 7},
                                                                          {"Neptun", 8},
                                                                          {"Pluto", 9},
                                                                          {"Sev. Uzel", 10},
                                                                          {"Chiron", 12},
                                                                          {"Lilith", 13}}};
// Matched by substring in natal_point; index p is the Arabic part numbered p + 1 in
// ChartState::arabicPart.
constexpr std::array<std::string_view, 15> kArabicNames = {
    "otce",   "matky", "souro.", "dětí",   "peněz", "zdraví", "lásky", "cest",
    "vzděl.", "slávy", "sporů",  "povol.", "osud.", "okult.", "smrti"};
// Names of the second chart's angles as they appear in an entry's first field, in the order of
// WheelOptions::angles and of the ids Asc..Ic.
constexpr std::array<std::string_view, 4> kAngleNames = {"ASC. par.", "MC. par.", "DESC. par.",
                                                         "IC. par."};

constexpr std::uint32_t kBlack = 0x000000;

// Colours of the minor aspects' dashed lines, in the order of kMinorAspects: semi-sextile teal,
// semi-square pink, quintile violet, sesquiquadrate brown, bi-quintile orchid, quincunx olive.
constexpr std::array<std::uint32_t, kMinorAspectCount> kMinorAspectRgb = {
    0x008080, 0xFF69B4, 0x9400D3, 0x8B4513, 0xDA70D6, 0x808000};

// The index of the minor aspect an entry names, or -1 for any other aspect.
int minor_aspect_index(std::string_view aspect) {
    // Trailing spaces are ignored on both sides, so padded names still match; any other
    // difference, leading spaces included, gives -1.
    const auto trimmed = [](std::string_view s) {
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    for (size_t i = 0; i < kMinorAspects.size(); ++i)
        if (trimmed(aspect) == trimmed(kMinorAspects[i].name)) return int(i);
    return -1;
}

class StepWriter {
  public:
    StepWriter(const ChartState& st, const WheelOptions& o) : st_(st), o_(o) {
        // Every screen angle in the writer derives from this rotation, which the ascendant (cusp
        // 1) fixes at 270°, the left end of the horizontal axis.
        rotation_ = wheel_rotation(st.cusp[1]);
    }

    std::vector<WheelStep> run() {
        // The zodiac ring alone adds 384 steps (360 ticks, 12 boundaries, 12 sign glyphs), so room
        // is reserved up front.
        out_.reserve(800);
        // Bounding squares of the four circles (the innermost one is a pixel wider).
        for (auto [from, to] : {std::pair{19, 642}, {70, 591}, {97, 564}, {119, 543}}) {
            WheelStep s;
            s.kind = WheelStep::Kind::Circle;
            s.a = {from, from};
            s.b = {to, to};
            s.width = 2;
            out_.push_back(std::move(s));
        }
        house_numbers();
        axes();
        zodiac();
        // The glyph sets are built after the fixed rings, so the glyphs paint over the rings and
        // the second chart's glyphs paint over the natal ones.
        const GlyphSet natal = natal_glyph_set(st_, o_);
        const GlyphSet second = second_glyph_set(st_, o_);
        glyph_pass(natal, false);
        // The second chart's glyphs are drawn only in transit mode, but its screen angles are
        // still computed below for the aspect lines.
        if (st_.transitMode) glyph_pass(second, true);
        for (int id = 0; id < wheel_point::Count; ++id) {
            // Aspect lines end at each point's exact longitude, not at its spread display
            // position, so a line meets the inner end of the glyph's tick rather than the glyph.
            natalAngle_[size_t(id)] = screen_angle(rotation_, natal.lon[size_t(id)]);
            secondAngle_[size_t(id)] = screen_angle(rotation_, second.lon[size_t(id)]);
        }
        // This must run after axes() and the loop above, because it reads cuspAngle_, natalAngle_
        // and secondAngle_.
        aspect_lines();
        return std::move(out_);
    }

  private:
    void line(WheelPixel a, WheelPixel b, int width, std::uint32_t rgb = kBlack,
              bool dashed = false) {
        WheelStep s;
        s.a = a;
        s.b = b;
        s.width = width;
        s.rgb = rgb;
        s.dashed = dashed;
        out_.push_back(std::move(s));
    }
    void text(int x, int y, const char* label, int points) {
        WheelStep s;
        s.kind = WheelStep::Kind::Text;
        s.a = {x, y};
        s.fontPoints = points;
        s.text = label;
        out_.push_back(std::move(s));
    }
    void glyph(WheelPixel at, std::string file, int size = 0) {
        WheelStep s;
        s.kind = WheelStep::Kind::Glyph;
        s.a = at;
        s.text = std::move(file);
        s.size = size;
        out_.push_back(std::move(s));
    }
    // Every ring shares the centre (330, 330); the house numbers and glyphs call polar with their
    // own centres.
    WheelPixel at(int r, int a) const { return polar(330, 330, r, a); }

    void house_numbers() {
        static constexpr std::array<const char*, 13> kLabel = {
            "", "1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "11.", "12."};
        for (int i = 1; i <= 12; ++i) {
            const double from = st_.houseCusp[size_t(i)];
            const double to = st_.houseCusp[size_t(i == 12 ? 1 : i + 1)];
            // Each number stands at the middle of its house, and w is the house's width in whole
            // degrees, wrapped past 0° Aries. Example: cusps 350 and 20 give w = −330 + 360 = 30
            // and a midpoint of 365. That midpoint becomes the screen angle round(R − 365), plus
            // 360 when negative.
            int w = round_half_even(to - from);
            if (w < 0) w += 360;
            int angle = round_half_even(rotation_ - (from + w / 2.0));
            if (angle < 0) angle += 360;
            // The labels sit on radius 161 around (332, 332). The switch below then nudges each
            // label by house and by its x position.
            const WheelPixel p = polar(332, 332, 161, angle);
            const int x = p.x;
            const int y = p.y;
            const char* label = kLabel[size_t(i)];
            // The two-digit labels (10., 11., 12.) use the smaller font.
            const int pt = i <= 9 ? 11 : 10;
            // Later drawings cover earlier ones with their white background.
            switch (i) {
                case 1:
                    text(x - 3, y - 10, label, pt);
                    break;
                case 2:
                    text(x - 4 + int(x < 220), y - 14, label, pt);
                    break;
                case 3:
                    text(x - 6, y - 16 + int(x >= 220), label, pt);
                    break;
                case 4:
                    text(x - 9 + 3 * int(x < 390), y - 15, label, pt);
                    break;
                case 5:
                    text(x - 9, y - 15, label, pt);
                    break;
                case 6:
                    text(x - 11, y - 13, label, pt);
                    break;
                case 7:
                    text(x - 11 - 2 * int(x < 540), y - 11, label, pt);
                    break;
                case 8:
                    text(x - 11 + int(x <= 480), y - 7 + int(x <= 480), label, pt);
                    break;
                // Houses 9 to 12: on the left part of the wheel (x < 280, then x < 260) the label
                // is drawn again a pixel or two lower, each copy over the last.
                default: {
                    const int dx = i <= 10 ? -11 : i == 11 ? -10 : -7;
                    text(x + dx + int(i <= 10 && x <= 470), y - 9 + 4 * int(x <= 470), label, pt);
                    if (x < 280) text(x + dx, y - 3, label, pt);
                    if (x < 260) text(x + dx, y - 2, label, pt);
                    break;
                }
            }
        }
    }

    // Short strokes across the house ring at angle a and its opposite.
    void cusp_strokes(int a) {
        line(at(165, a), at(150, a), 2);
        line(at(165, a + 180), at(150, a + 180), 2);
    }

    void axes() {
        // This is the ascendant–descendant axis. With the ascendant at screen angle 270 it is
        // always the horizontal through row 330, so it is drawn edge to edge without a cusp angle.
        // cuspAngle_[1] and [7] stay 0, and house_point places those houses with fixed pixels
        // instead.
        line({0, 330}, {665, 330}, 2);
        const int mc = screen_angle(rotation_, st_.cusp[10]);
        // Opposite cusps are stored as c + 180 without reducing below 360. cuspAngle_ is indexed
        // by house, and index 0 is unused.
        cuspAngle_[10] = mc;
        cuspAngle_[4] = mc + 180;
        line(at(233, mc), at(232, mc + 180), 2);

        const int b = screen_angle(rotation_, st_.cusp[2]);
        cuspAngle_[2] = b;
        cuspAngle_[8] = b + 180;
        // The second cusp line stops at radius 184, the inner edge of the zodiac ring; the cusp
        // lines in the loop below stop at 165.
        line(at(184, b), at(183, b + 180), 1);
        cusp_strokes(b);

        for (auto [cusp, opposite] : {std::pair{3, 9}, {11, 5}, {12, 6}}) {
            const int c = screen_angle(rotation_, st_.cusp[size_t(cusp)]);
            cuspAngle_[size_t(cusp)] = c;
            cuspAngle_[size_t(opposite)] = c + 180;
            line(at(165, c), at(164, c + 180), 1);
            cusp_strokes(c);
        }
        // The first and tenth cusps of the systems that keep them apart from the angles.
        for (int cusp : {1, 10})
            if (st_.houseCusp[size_t(cusp)] != st_.cusp[size_t(cusp)]) {
                const int c = screen_angle(rotation_, st_.houseCusp[size_t(cusp)]);
                line(at(165, c), at(164, c + 180), 1);
                cusp_strokes(c);
            }
    }

    void zodiac() {
        // Screen angle R + k is longitude −k, that is 360 − k. So k = 0..29 is Pisces, and k / 30
        // runs backwards through kSectorSign. Example: k = 15 is longitude 345, the middle of
        // Pisces, where its glyph goes.
        for (int k = 0; k < 360; ++k) {
            const int a = rotation_ + k;
            if (k % 30 == 0) line(at(220, a), at(184, a), 2);
            if (k % 30 == 15) {
                const WheelPixel p = at(220, a);
                // The offset table is keyed by a + 1, which here runs from R + 1 to R + 360.
                const WheelPixel d = sign_glyph_offset(a + 1);
                glyph({p.x + d.x, p.y + d.y}, kSectorSign[size_t(k / 30)]);
            }
            // Degree ticks run between radii 184 and 165, and every fifth one is thicker.
            line(at(184, a), at(165, a), k % 5 == 0 ? 2 : 1);
        }
    }

    void glyph_pass(const GlyphSet& drawn, bool second) {
        // The Arabic part is not drawn with the small glyphs, so it pushes no glyph aside.
        GlyphSet set = drawn;
        if (o_.smallGlyphs) set.member[size_t(wheel_point::Arabic)] = false;
        // Natal and second glyphs are spread independently, each set with the chart's
        // planetAngleLimit as the smallest gap.
        const std::array<double, wheel_point::Count> display =
            spread_glyphs(set, spread_count(set), st_.planetAngleLimit);
        // Where boxes overlap, later glyphs cover earlier ones, so the nodes, the Part of Fortune
        // and the angles or Arabic part land on top of the bodies. The natal order has no angle
        // ids; the second order has no Arabic part.
        static constexpr std::array<int, 16> kNatalOrder = {0, 1, 2,  3,  4,  5,  6,  7,
                                                            8, 9, 12, 13, 10, 11, 14, 19};
        static constexpr std::array<int, 19> kSecondOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                             12, 13, 10, 11, 15, 16, 17, 18, 14};
        const bool small = o_.smallGlyphs;
        const bool transit = st_.transitMode;
        auto draw = [&](int id) {
            if (!set.member[size_t(id)]) return;
            if (id == wheel_point::Arabic && small) return;
            // The glyph and the outer end of its tick follow the spread longitude exactly; the
            // tick's inner end marks the exact longitude at whole degrees.
            const double d = rotation_ - display[size_t(id)];
            // d keeps the fraction of the spread longitude, while e is the exact longitude's
            // screen angle in whole degrees.
            const int e = screen_angle(rotation_, set.lon[size_t(id)]);
            WheelPoint centre;
            int box = 0;
            int tickR = 0;
            WheelPixel inner;
            if (!second && !small) {
                centre = polar_exact(332, 332, 131, d);
                box = kNatalGlyphBox;
                tickR = 115;
                inner = transit ? polar(326, 326, 68, e) : polar(330, 330, 102, e);
            } else if (!second) {
                centre = polar_exact(330, 330, 135, d);
                box = kSmallNatalGlyphBox;
                tickR = 122;
                inner = transit ? polar(326, 326, 78, e) : polar(330, 330, 112, e);
            } else {
                centre = polar_exact(329, 329, small ? 100 : 90, d);
                box = kSecondGlyphBox;
                tickR = small ? 87 : 77;
                inner = polar(326, 326, small ? 78 : 68, e);
            }
            const int tickCentre = second ? 326 : 330;
            const WheelPoint o = polar_exact(tickCentre, tickCentre, tickR, d);
            // The tick links a displaced glyph to its true degree: it runs from the spread
            // direction at tickR to the exact direction on the inner circle. Its outer end is
            // rounded with lround, not truncated as polar does.
            line({int(std::lround(o.x)), int(std::lround(o.y))}, inner, 2);
            // The second chart always uses the small bitmaps; its angles and the Arabic part have
            // one size only.
            std::string file = kGlyphName[size_t(id)];
            // Example: the Moon drawn small or on the second chart uses "mesic1.bmp", while the
            // second chart's ascendant always uses "as_c.bmp".
            if ((small || second) && id < wheel_point::Asc) file += '1';
            // The top-left corner is the exact centre minus half the box, rounded. A natal glyph
            // centred at (200.4, 150.6) with box 21 starts at (190, 140).
            glyph({int(std::lround(centre.x - box / 2.0)), int(std::lround(centre.y - box / 2.0))},
                  file + ".bmp", box);
            // out_.back() is the glyph step just pushed, so the tint recolours that glyph's ink.
            if (second && o_.tintSecond) out_.back().rgb = kSecondChartRgb;
        };
        if (second)
            for (int id : kSecondOrder) draw(id);
        else
            for (int id : kNatalOrder) draw(id);
    }

    // The natal point a field names (-1 for none). The Arabic part's names count while a part is
    // chosen; in the second field only the chosen part's name, and only without a second chart.
    int natal_point(std::string_view field, bool secondField) const {
        // Every check may overwrite id, so the last match wins. A name later in kBodyNames beats
        // an earlier one, and the south node, the Part of Fortune and an Arabic part beat the
        // bodies.
        int id = -1;
        for (const auto& [name, bodyId] : kBodyNames)
            if (contains(field, name)) id = bodyId;
        if (o_.southNode && contains(field, "Již. Uzel")) id = wheel_point::SouthNode;
        if (o_.fortune && contains(field, "štěstí")) id = wheel_point::Fortune;
        if (arabic_chosen(st_))
            for (size_t p = 0; p < kArabicNames.size(); ++p) {
                if (!contains(field, kArabicNames[p])) continue;
                // In the second field the chosen part counts only outside transit mode, since the
                // Arabic part is a natal-only point.
                if (!secondField || (int(p) + 1 == st_.arabicPart && !st_.transitMode))
                    id = wheel_point::Arabic;
            }
        return id;
    }

    // The house number of a field "1. dům" .. "12. dům", or 0.
    static int house_of(std::string_view field) {
        // Example: " 10. dům" skips the space and reads 10, while "13. dům" gives 0. from_chars
        // stops at the '.', so the text after the number is not checked.
        if (!contains(field, "dům")) return 0;
        size_t i = 0;
        while (i < field.size() && field[i] == ' ') ++i;
        int h = 0;
        const auto r = std::from_chars(field.data() + i, field.data() + field.size(), h);
        if (r.ec != std::errc() || h < 1 || h > 12) return 0;
        return h;
    }

    WheelPixel house_point(int h, int radius) const {
        const bool small = o_.smallGlyphs;
        const bool transit = st_.transitMode;
        // Houses 1 and 7 have no stored cusp angle. They get fixed pixels on row 330: left for
        // house 1 and right for house 7, nearer the centre in transit mode.
        if (h == 1)
            return transit ? WheelPixel{small ? 222 : 236, 330}
                           : WheelPixel{small ? 173 : 187, 330};
        if (h == 7)
            return transit ? WheelPixel{small ? 434 : 420, 330}
                           : WheelPixel{small ? 485 : 472, 330};
        return polar(330, 330, radius, cuspAngle_[size_t(h)]);
    }

    // The running pen: a colour for each of the five aspects, a width by the orb; anything else
    // keeps the previous value.
    void update_pen(const AspectPairEntry& e) {
        if (contains(e.aspect, "konjunkce")) penRgb_ = 0xE56701;
        if (contains(e.aspect, "trigon")) penRgb_ = 0x00FF00;
        if (contains(e.aspect, "sextil")) penRgb_ = 0x00FFFF;
        if (contains(e.aspect, "kvadratura")) penRgb_ = 0xFF0000;
        if (contains(e.aspect, "opozice")) penRgb_ = 0x0000FF;

        // When the orb names a house or is blank, the width stays as it was; the colour has
        // already been updated above.
        if (contains(e.orb, "dům") || e.orb.empty() || e.orb == " ") return;
        // Degrees, the decimal separator (either, as the list was written), minutes; read as
        // one decimal number.
        std::string number = e.orb;
        // Example: " 3,20" becomes "3.20", reads as 3.2 and gives width 2. Any leftover character
        // makes the parse incomplete and keeps the previous width.
        std::replace(number.begin(), number.end(), ',', '.');
        const auto first = number.find_first_not_of(' ');
        const auto last = number.find_last_not_of(' ');
        if (first == std::string::npos) return;
        number = number.substr(first, last - first + 1);
        double v = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), v,
                                       std::chars_format::fixed);
        if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return;
        // Tighter orbs draw thicker: 5 or more gives 1, from 3 gives 2, above 1 gives 3, and 1 or
        // less gives 4. A negative orb lost its '-' in parse_aspect_pairs, so it counts by size.
        penWidth_ = v >= 5 ? 1 : v >= 3 ? 2 : v > 1 ? 3 : 4;
    }

    bool passes_filter(const AspectPairEntry& e) const {
        const std::string& f = o_.aspectFilter;
        // starts_with matches a prefix of the names as cut to 20 characters, and an empty filter
        // lets every entry through.
        return f.empty() || e.first.starts_with(f) || e.second.starts_with(f);
    }

    void aspect_lines() {
        const bool small = o_.smallGlyphs;
        const bool transit = st_.transitMode;
        const int centre = transit ? 326 : 330;
        // Both ends of every aspect line lie on this one circle, which is smaller and centred at
        // (326, 326) in transit mode.
        const int radius = transit ? (small ? 75 : 65) : (small ? 112 : 102);
        auto point_at = [&](int angle) { return polar(centre, centre, radius, angle); };

        for (const AspectPairEntry& e : parse_aspect_pairs(st_.aspectPairs)) {
            // A minor aspect draws thin and dashed in its own colour and leaves the pen of the
            // five aspects as it was.
            const int minor = minor_aspect_index(e.aspect);
            // The pen is updated before the switches and the filter are checked. So an entry that
            // draws nothing still sets the colour and width that the next major aspect inherits.
            if (minor < 0) update_pen(e);
            const bool firstIsHouse = contains(e.first, "dům");
            // An end whose point is not on the wheel (its box was unticked after the calculation)
            // stays unknown, and the entry draws nothing.
            WheelPixel a, b;
            bool haveA = false;
            bool haveB = false;
            // A house entry's first field is read as a point only when house aspects are on, and
            // the house replaces it further down.
            if (!firstIsHouse || st_.houseAspects) {
                const int id = natal_point(e.first, false);
                if (id >= 0) a = point_at(natalAngle_[size_t(id)]), haveA = true;
            }
            if (const int id = natal_point(e.second, true); id >= 0) {
                // In transit mode the second field names a point of the second chart.
                b = point_at(transit ? secondAngle_[size_t(id)] : natalAngle_[size_t(id)]);
                haveB = true;
            }
            // When the first field names an enabled second-chart angle, the line starts at that
            // angle. The second end is then taken afresh, as a house number or a natal point, and
            // any earlier second end is discarded.
            for (size_t k = 0; k < 4; ++k) {
                if (!o_.angles[k] || !contains(e.first, kAngleNames[k])) continue;
                a = point_at(secondAngle_[size_t(wheel_point::Asc) + k]);
                haveA = true;
                haveB = false;
                if (const int h = house_of(e.second); h > 0) {
                    b = house_point(h, radius);
                    haveB = true;
                } else if (const int id = natal_point(e.second, false); id >= 0) {
                    b = point_at(natalAngle_[size_t(id)]);
                    haveB = true;
                }
            }
            // A house entry starts at its house, and a first field that names no valid house
            // clears the first end.
            if (st_.houseAspects && firstIsHouse) {
                const int h = house_of(e.first);
                haveA = h > 0;
                if (haveA) a = house_point(h, radius);
            }
            // House entries need houseAspects; every other entry needs planetAspects.
            const bool wanted = firstIsHouse ? st_.houseAspects : st_.planetAspects;
            if (!wanted || !haveA || !haveB || !passes_filter(e)) continue;
            if (minor < 0)
                line(a, b, penWidth_, penRgb_);
            else
                line(a, b, 1, kMinorAspectRgb[size_t(minor)], true);
        }
    }

    const ChartState& st_;
    const WheelOptions& o_;
    int rotation_ = 0;
    std::array<int, 13> cuspAngle_{};
    std::array<int, wheel_point::Count> natalAngle_{};
    std::array<int, wheel_point::Count> secondAngle_{};
    std::uint32_t penRgb_ = kBlack;
    int penWidth_ = 1;
    std::vector<WheelStep> out_;
};

}  // namespace

// The writer holds references to state and options, and both outlive it because it is created and
// dropped within this call.
std::vector<WheelStep> wheel_steps(const ChartState& state, const WheelOptions& options) {
    return StepWriter(state, options).run();
}

}  // namespace horalun
