#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "tools/horalun_data/degree_facts.h"
#include "tools/horalun_data/degree_texts.h"

namespace horalun {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The 360 texts in table order: index 30 × sign + degree − 1.
const std::vector<std::string>& all_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (int sign = 0; sign < 12; ++sign)
            for (int degree = 1; degree <= 30; ++degree)
                out.push_back(degree_meaning_text(sign, degree));
        return out;
    }();
    return texts;
}

std::string key_of(size_t index) {
    return degree_key(int(index / 30), int(index % 30 + 1));
}

std::vector<std::string> sentences(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t dot = text.find(". "); dot != std::string::npos; dot = text.find(". ", start)) {
        out.push_back(text.substr(start, dot + 1 - start));
        start = dot + 2;
    }
    out.push_back(text.substr(start));
    return out;
}

// The words of a text without punctuation, in lower case as far as ASCII goes.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ';' || c == '.' || c == '(' || c == ')') {
            if (!out.back().empty()) out.emplace_back();
            continue;
        }
        out.back() += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

std::set<std::vector<std::string>> runs_of_words(const std::string& text, size_t length) {
    const std::vector<std::string> w = words(text);
    std::set<std::vector<std::string>> out;
    for (size_t i = 0; i + length <= w.size(); ++i)
        out.emplace(w.begin() + long(i), w.begin() + long(i + length));
    return out;
}

TEST(DegreeTexts, EveryDegreeHasItsOwnTextOfThreeOrFourSentences) {
    const auto& texts = all_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto count = std::count(texts[i].begin(), texts[i].end(), '.');
        EXPECT_GE(count, 3) << key_of(i) << ": " << texts[i];
        EXPECT_LE(count, 4) << key_of(i) << ": " << texts[i];
        EXPECT_EQ(texts[i].back(), '.');
    }
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 360u);
    EXPECT_EQ(degree_key(0, 1), "Beran 1");
    EXPECT_EQ(degree_key(11, 30), "Ryby 30");
}

TEST(DegreeTexts, StateTheFactsOfTheirDegree) {
    struct Case {
        int sign, degree;
        std::vector<std::string> parts;  // regular expressions
    } cases[] = {
        // Mars rules the first decanate; Jupiter's bounds; the first critical degree.
        {0, 1, {"^První stupeň Berana", "Mars", "[Hh]ranic(e|ích) Jupitera", "kritick"}},
        {0, 6, {"jámov", "[Hh]ranic(e|ích) Venuše"}},
        {0, 11, {"druh", "Slunce", "[Hh]ranic(e|ích) Venuše"}},
        {0, 14, {"kritick", "[Hh]ranic(e|ích) Merkura"}},
        {0, 19, {"zvyšuj", "štěstí", "světlý"}},
        {0, 30, {"Ryb", "prázdný", "mužský"}},  // the twelfth part of Aries 30 is Pisces
        {1, 6, {"chrom", "Venuše", "mužský \\((ač|přestože|navzdory)[^)]*žensk"}},
        {1, 25, {"žádn(á|é) planet", "[Hh]ranic(e|ích) Saturnu"}},  // no face
        {3, 9, {"chrom", "světlý", "Měsíc"}},
        {4, 5, {"zvyšuj", "temný", "mužský"}},
        {9, 15, {"zakouřený", "[Hh]ranic(e|ích) Venuše"}},
        {10, 15, {"žádn(á|é) planet", "[Tt]vář Merkura"}},  // no bounds
        {11,
         30,
         {"třicát", "stup", "Ryb", "Mars", "[Hh]ranic(e|ích) Saturnu", "temný",
          "mužský \\((ač|přestože|navzdory)[^)]*žensk"}},
    };
    for (const auto& c : cases) {
        const std::string text = degree_meaning_text(c.sign, c.degree);
        for (const auto& part : c.parts)
            EXPECT_TRUE(std::regex_search(text, std::regex(part)))
                << degree_key(c.sign, c.degree) << " lacks \"" << part << "\": " << text;
    }
}

TEST(DegreeTexts, QualitiesAreNamedExactlyWhereTheDegreeHasThem) {
    const auto& texts = all_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const DegreeFacts f = degree_facts(int(i / 30), int(i % 30 + 1));
        const std::string& text = texts[i];
        EXPECT_EQ(contains(text, "jámov"), f.pitted) << key_of(i) << ": " << text;
        EXPECT_EQ(contains(text, "chrom"), f.lame) << key_of(i) << ": " << text;
        EXPECT_EQ(contains(text, "kritick"), f.critical) << key_of(i) << ": " << text;
        EXPECT_EQ(contains(text, "zvyšuj"), f.increasesFortune) << key_of(i) << ": " << text;
    }
}

TEST(DegreeTexts, WordingIsCorrectCzech) {
    // Misspellings, the ambiguous "termín" for the bounds, "s"/"v" where Czech says "se"/"ve",
    // "její" where the noun after it needs "jejím". Multibyte letters stand in alternations:
    // std::regex matches bytes.
    const std::regex wrong(
        "jamov|[Tt]ermín| s (s|z|š|ž)|[Vv] (dv|dr|tř|čt)|její [^ ]+(em|ým)\\b|  | ,|\\(\\)|\\.\\.");
    const auto& texts = all_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        std::smatch m;
        EXPECT_FALSE(std::regex_search(texts[i], m, wrong))
            << key_of(i) << ": \"" << m.str() << "\" in " << texts[i];
    }
}

TEST(DegreeTexts, NoSentenceRecursInMoreThanFifteenTexts) {
    std::map<std::string, std::set<size_t>> textsOf;
    const auto& texts = all_texts();
    for (size_t i = 0; i < texts.size(); ++i)
        for (const auto& s : sentences(texts[i])) textsOf[s].insert(i);
    size_t most = 0;
    std::string sentence;
    for (const auto& [s, where] : textsOf)
        if (where.size() > most) {
            most = where.size();
            sentence = s;
        }
    EXPECT_LE(most, 15u) << "\"" << sentence << "\"";
}

TEST(DegreeTexts, NeighbouringDegreesWordTheirSharedFactsDifferently) {
    // Neighbours share most facts (decanate, bounds, face, brightness, sex); five words in a
    // row in both texts would be the same phrasing of one of them. Ryby 30 and Beran 1 count as
    // neighbours too.
    const auto& texts = all_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const size_t next = (i + 1) % texts.size();
        const auto a = runs_of_words(texts[i], 5);
        for (const auto& run : runs_of_words(texts[next], 5)) {
            if (!a.count(run)) continue;
            std::string shown;
            for (const auto& w : run) shown += w + " ";
            ADD_FAILURE() << key_of(i) << " and " << key_of(next) << " share \"" << shown << "\"";
            break;
        }
        for (const auto& s : sentences(texts[i])) EXPECT_FALSE(contains(texts[next], s)) << s;
    }
}

// The rulers of each decanate: the rulers of the signs of the element in turn, with the modern
// co-ruler wherever the decanate's sign is Scorpio, Aquarius or Pisces.
TEST(DegreeFacts, DecanatesFollowOneRuleForTheCoRulers) {
    using P = Planet;
    using R = std::vector<Planet>;
    const R mp = {P::Mars, P::Pluto}, su = {P::Saturn, P::Uranus}, jn = {P::Jupiter, P::Neptune};
    const std::vector<R> expected[12] = {
        {{P::Mars}, {P::Sun}, {P::Jupiter}},      // Beran: Beran, Lev, Střelec
        {{P::Venus}, {P::Mercury}, {P::Saturn}},  // Býk: Býk, Panna, Kozoroh
        {{P::Mercury}, {P::Venus}, su},           // Blíženci: Blíženci, Váhy, Vodnář
        {{P::Moon}, mp, jn},                      // Rak: Rak, Štír, Ryby
        {{P::Sun}, {P::Jupiter}, {P::Mars}},      // Lev
        {{P::Mercury}, {P::Saturn}, {P::Venus}},  // Panna
        {{P::Venus}, su, {P::Mercury}},           // Váhy
        {mp, jn, {P::Moon}},                      // Štír
        {{P::Jupiter}, {P::Mars}, {P::Sun}},      // Střelec
        {{P::Saturn}, {P::Venus}, {P::Mercury}},  // Kozoroh
        {su, {P::Mercury}, {P::Venus}},           // Vodnář
        {jn, {P::Moon}, mp},                      // Ryby
    };
    // The modern planets appear in a text only as co-rulers of its decanate.
    const std::map<Planet, std::regex> names = {{P::Pluto, std::regex("Plut")},
                                                {P::Uranus, std::regex("Uran")},
                                                {P::Neptune, std::regex("Neptun")}};
    for (int sign = 0; sign < 12; ++sign)
        for (int degree = 1; degree <= 30; ++degree) {
            const DegreeFacts f = degree_facts(sign, degree);
            EXPECT_EQ(f.decanRulers, expected[sign][(degree - 1) / 10]) << degree_key(sign, degree);
            const std::string text = degree_meaning_text(sign, degree);
            for (const auto& [planet, name] : names) {
                const bool coRuler = std::count(f.decanRulers.begin(), f.decanRulers.end(), planet);
                EXPECT_EQ(std::regex_search(text, name), coRuler)
                    << degree_key(sign, degree) << ": " << text;
            }
        }
}

TEST(DegreeFacts, TablesCoverTheZodiac) {
    int masculine = 0;
    for (int sign = 0; sign < 12; ++sign)
        for (int degree = 1; degree <= 30; ++degree) {
            const DegreeFacts f = degree_facts(sign, degree);
            masculine += f.masculine;
            EXPECT_EQ(f.decanate, (degree - 1) / 10);
        }
    EXPECT_EQ(masculine, 194);  // Lilly's table: 194 masculine and 166 feminine degrees
    EXPECT_EQ(degree_facts(0, 30).twelfthPart, 11);
    EXPECT_EQ(degree_facts(4, 1).twelfthPart, 4);
    EXPECT_EQ(degree_facts(4, 3).twelfthPart, 5);
}

}  // namespace
}  // namespace horalun
