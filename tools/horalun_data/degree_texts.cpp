// Every fact of a degree has several phrasings, and the degree's place on the zodiac (0..359)
// picks one of them as that place modulo the number of phrasings. So neighbouring degrees never
// share the wording of a fact they share, and degrees of one quality read differently.
#include "tools/horalun_data/degree_texts.h"

#include <array>
#include <string>
#include <vector>

#include "tools/horalun_data/degree_facts.h"

namespace horalun {

namespace {

using Three = std::array<const char*, 3>;

// Czech word forms of one body, read through words(). The case forms name the body, theme feeds
// the decanate sentence, and term and face feed the bounds sentence.
struct PlanetWords {
    // Nominative, used for the main ruler and after "a s ním" or "k němuž se přidává".
    const char* nom;
    // Genitive, used after a theme ("... Marsu") and in lists joined by " a ".
    const char* gen;
    // Instrumental, used in "spolu s Plutem"; with_prefix chooses "s" or "se" from its first
    // letters.
    const char* ins;
    const char* possessive;  // "jeho" or "její": the planet's own qualities
    // Instrumental, each ending in a noun so that the planet's genitive can follow it. Venus's
    // start with a feminine noun, the one form "její" agrees with.
    Three theme;
    Three term;  // accusative: what its bounds bring; empty for a body without bounds
    Three face;  // accusative: what its face gives; empty for a body without a face
};

// Indexed by Planet.
const PlanetWords kPlanets[] = {
    {"Slunce",
     "Slunce",
     "Sluncem",
     "jeho",
     {"sebevědomím a tvořivostí", "vitalitou a vůdčím duchem", "životní silou a velkorysostí"},
     {"", "", ""},
     {"důstojnost a touhu vyniknout", "sebedůvěru a schopnost vést druhé",
      "srdečnost a touhu po uznání"}},
    {"Měsíc",
     "Měsíce",
     "Měsícem",
     "jeho",
     {"pečovatelským instinktem a něhou", "proměnlivostí a citovou pamětí",
      "bohatou fantazií a starostlivostí"},
     {"", "", ""},
     {"citovou vnímavost a proměnlivost nálad", "pečovatelský cit a sklon ke změnám",
      "přizpůsobivost a vnímavost k náladám okolí"}},
    {"Merkur",
     "Merkura",
     "Merkurem",
     "jeho",
     {"bystrostí a výřečností", "hbitostí a pohotovostí", "důvtipem a obratností"},
     {"obratnost v řeči, obchodu a učení", "pohotový úsudek a dar snadno se domluvit",
      "zručnost, vynalézavost a smysl pro obchod"},
     {"pohotovost a praktický důvtip", "zvídavost a hbitost v jednání",
      "bystrý postřeh a hbitý jazyk"}},
    {"Venuše",
     "Venuše",
     "Venuší",
     "její",
     {"líbezností a smyslem pro harmonii", "vlídností a něhou", "smířlivostí a šarmem"},
     {"vlídnost, smysl pro krásu a dar naklonit si druhé",
      "pohostinnost, lásku k umění a radost ze společnosti",
      "schopnost smiřovat lidi a těšit se z krásných věcí"},
     {"půvab a společenský takt", "mírnou povahu a zálibu v pohodlí",
      "vkus a náklonnost k druhým"}},
    {"Mars",
     "Marsu",
     "Marsem",
     "jeho",
     {"odvahou a průbojností", "energií a bojovností", "rozhodností a nebojácností"},
     {"rozhodnost a odvahu, ale také sklon k unáhlenosti a sporům",
      "průbojnost a pohotovou sílu, jež však snadno přechází v netrpělivost",
      "statečnost a chuť do práce, ale i sklon ke zbrklosti"},
     {"bojovnost a tělesnou zdatnost", "odvahu postavit se překážkám",
      "vznětlivost a nezdolnou energii"}},
    {"Jupiter",
     "Jupitera",
     "Jupiterem",
     "jeho",
     {"optimismem a štědrostí", "šlechetností a rozhledem", "laskavostí a moudrostí"},
     {"důvěru druhých, zdravý úsudek a štěstí v podnikání",
      "dobrou pověst, příznivé příležitosti a ochranu mocnějších",
      "spravedlivý úsudek a víru v dobrý konec"},
     {"velkorysost a dobré jméno", "laskavost a smysl pro spravedlnost",
      "důvěru v život a štědrou ruku"}},
    {"Saturn",
     "Saturnu",
     "Saturnem",
     "jeho",
     {"kázní a výdrží", "vážností a rozvahou", "houževnatostí a střídmostí"},
     {"trpělivost a smysl pro řád, ale i sklon k zádumčivosti a zdržením",
      "vytrvalost a spolehlivost, za které se ovšem platí pomalým postupem",
      "střídmost a schopnost vydržet, avšak i sklon k obavám"},
     {"vážnost a schopnost nést odpovědnost", "rozvahu, opatrnost a výdrž",
      "zdrženlivost a smysl pro povinnost"}},
    {"Uran",
     "Uranu",
     "Uranem",
     "jeho",
     {"originalitou a svobodomyslností", "vynalézavostí a neotřelým pohledem",
      "průkopnictvím a neklidem"},
     {"", "", ""},
     {"", "", ""}},
    {"Neptun",
     "Neptunu",
     "Neptunem",
     "jeho",
     {"intuicí a fantazií", "snivostí a obětavostí", "inspirací a jemnocitem"},
     {"", "", ""},
     {"", "", ""}},
    {"Pluto",
     "Pluta",
     "Plutem",
     "jeho",
     {"hloubkou a proměňující silou", "pronikavostí a neústupností",
      "vášnivostí a schopností obnovy"},
     {"", "", ""},
     {"", "", ""}},
};

// The case forms and phrasings of one sign. kSigns holds them in zodiac order, so a sign number
// 0..11 from DegreeFacts selects its entry directly.
struct SignWords {
    const char* gen;  // "Berana"
    const char* acc;  // "Berana" (připadá na ...)
    const char* dat;  // "Beranu" (náleží ...)
    const char* in;   // "v Beranu"
    Three nature;     // nominative: the sign's own character
    Three gift;       // accusative: what the sign adds as a twelfth-part
};

// Indexed by sign number, Beran 0 to Ryby 11, both for the degree's own sign and for its
// twelfth-part.
const SignWords kSigns[] = {
    {"Berana",
     "Berana",
     "Beranu",
     "v Beranu",
     {"ohnivý a podnikavý ráz znamení", "beraní přímočarost plná zápalu", "prudký oheň znamení"},
     {"chuť jednat bez otálení", "odvahu začínat nové věci", "přímost a odhodlání"}},
    {"Býka",
     "Býka",
     "Býku",
     "v Býku",
     {"zemitý a vytrvalý ráz znamení", "býčí trpělivost se smyslem pro hmotné jistoty",
      "klidná a zemitá síla znamení"},
     {"potřebu jistoty a hmatatelných výsledků", "vytrvalost a smysl pro hodnoty",
      "klid a lásku k přírodě i pohodlí"}},
    {"Blíženců",
     "Blížence",
     "Blížencům",
     "v Blížencích",
     {"vzdušný a zvídavý ráz znamení", "hravá zvídavost znamení", "pohyblivý duch znamení"},
     {"zvídavost a potřebu sdílet myšlenky", "pohyblivost mysli a dar slova",
      "hravost a zájem o všechno nové"}},
    {"Raka",
     "Raka",
     "Raku",
     "v Raku",
     {"vodní a citlivý ráz znamení", "starostlivá citlivost znamení",
      "hluboký citový proud znamení"},
     {"citovou vazbu k domovu a blízkým", "starostlivost a věrnou paměť srdce",
      "potřebu bezpečí a rodinného zázemí"}},
    {"Lva",
     "Lva",
     "Lvu",
     "ve Lvu",
     {"ohnivý a hrdý ráz znamení", "lví hrdost plná velkorysosti", "tvořivý žár znamení"},
     {"touhu tvořit a být oceněn", "hrdost a velkorysé srdce", "chuť vést a stát v centru dění"}},
    {"Panny",
     "Pannu",
     "Panně",
     "v Panně",
     {"zemitý a pečlivý ráz znamení", "rozvážná pečlivost znamení",
      "střízlivý a pozorný duch znamení"},
     {"smysl pro detail a užitečnou práci", "pečlivost a věcnost", "skromnost a ochotu pomáhat"}},
    {"Vah",
     "Váhy",
     "Vahám",
     "ve Vahách",
     {"vzdušný a smířlivý ráz znamení", "smysl znamení pro rovnováhu a spravedlnost",
      "vlídná diplomacie znamení"},
     {"diplomacii a touhu po souladu", "smysl pro spravedlnost a partnerství",
      "eleganci a umění vycházet s lidmi"}},
    {"Štíra",
     "Štíra",
     "Štíru",
     "ve Štíru",
     {"vodní a vášnivý ráz znamení", "vášnivá hloubka znamení",
      "soustředěná a neústupná síla znamení"},
     {"vytrvalost a sklon jít věcem na kořen", "vášnivost a sílu vůle",
      "pronikavý pohled a odolnost"}},
    {"Střelce",
     "Střelce",
     "Střelci",
     "ve Střelci",
     {"ohnivý a idealistický ráz znamení", "idealistický rozlet znamení", "ohnivé nadšení znamení"},
     {"rozhled a touhu po poznání", "nadšení a víru v ideály", "chuť cestovat a hledat smysl"}},
    {"Kozoroha",
     "Kozoroha",
     "Kozorohu",
     "v Kozorohu",
     {"zemitý a ctižádostivý ráz znamení", "houževnatá ctižádost znamení",
      "střízlivá vytrvalost znamení"},
     {"cílevědomost a smysl pro odpovědnost", "ctižádost a trpělivost",
      "střízlivost a houževnatost"}},
    {"Vodnáře",
     "Vodnáře",
     "Vodnáři",
     "ve Vodnáři",
     {"vzdušný a nezávislý ráz znamení", "touha znamení po svobodě a přátelství",
      "nezávislý a pokrokový duch znamení"},
     {"nezávislé myšlení a zájem o společenství", "originalitu a přátelskost",
      "pokrokovost a smysl pro svobodu"}},
    {"Ryb",
     "Ryby",
     "Rybám",
     "v Rybách",
     {"vodní a vnímavý ráz znamení", "soucitná vnímavost znamení",
      "snivá a proměnlivá povaha znamení"},
     {"soucit a otevřenost vnitřním obrazům", "fantazii a dar vcítění", "obětavost a hluboký cit"}},
};

// Nominative sign names in the same order as kSigns, used only to form the degree key.
constexpr const char* kSignNames[] = {"Beran", "Býk",  "Blíženci", "Rak",     "Lev",    "Panna",
                                      "Váhy",  "Štír", "Střelec",  "Kozoroh", "Vodnář", "Ryby"};

// kUnits[0] is the ordinal of 1, so a number k from 1 to 9 reads kUnits[k - 1].
constexpr const char* kUnits[] = {"první", "druhý", "třetí", "čtvrtý", "pátý",
                                  "šestý", "sedmý", "osmý",  "devátý"};
// kTeens[0] is the ordinal of 10, so 10..19 read kTeens[k - 10].
constexpr const char* kTeens[] = {"desátý",   "jedenáctý", "dvanáctý",  "třináctý", "čtrnáctý",
                                  "patnáctý", "šestnáctý", "sedmnáctý", "osmnáctý", "devatenáctý"};

// One of the phrasings, chosen by the degree's place `n` on the zodiac. Any two neighbouring
// places (359 and 0 too, 359 being prime) get different phrasings when there are two or more.
template <typename T, size_t N>
const T& pick(const std::array<T, N>& phrasings, int n) {
    // n comes from degree_meaning_text and lies in 0..359. For n = 131 a Three gives index 2, a
    // four-entry table index 3 and a five-entry table index 1.
    return phrasings[size_t(n) % N];
}

// Ordinal of 1..30 in the nominative ("dvacátý první").
std::string ordinal(int n) {
    // Meant for 1..30. 1..9 read kUnits, 10..19 read kTeens, 20 and 30 are whole words, and 21..29
    // put "dvacátý" before the unit: 23 gives "dvacátý " + kUnits[2] = "dvacátý třetí".
    if (n < 10) return kUnits[n - 1];
    if (n < 20) return kTeens[n - 10];
    if (n == 20) return "dvacátý";
    if (n < 30) return std::string("dvacátý ") + kUnits[n - 21];
    // Every n from 30 up reaches this line.
    return "třicátý";
}

// The same in the locative ("dvacátém prvním"): -ý becomes -ém, -í becomes -ím.
std::string ordinal_locative(int n) {
    // out collects the converted words, and word holds the bytes of the current one.
    std::string out;
    std::string word;
    // The added trailing space makes the loop flush the last word too, since a word is converted
    // only when a space ends it.
    const std::string nom = ordinal(n) + " ";
    for (char c : nom) {
        if (c != ' ') {
            word += c;
            continue;
        }
        // "ý" and "í" are two bytes each in UTF-8, so the last two bytes are compared and
        // replaced: "dvanáctý" becomes "dvanáctém", and "první" becomes "prvním".
        if (word.size() >= 2 && word.compare(word.size() - 2, 2, "ý") == 0)
            word.replace(word.size() - 2, 2, "ém");
        else if (word.size() >= 2 && word.compare(word.size() - 2, 2, "í") == 0)
            word.replace(word.size() - 2, 2, "ím");
        // Words are rejoined with one space between them and none before the first, so "dvacátý
        // první" gives "dvacátém prvním".
        out += (out.empty() ? "" : " ") + word;
        word.clear();
    }
    return out;
}

bool starts_with(const std::string& s, const char* prefix) {
    // rfind starting at position 0 can match only at the very start, so this is a byte-wise prefix
    // test.
    return s.rfind(prefix, 0) == 0;
}

// "č", "š" and "ž" take two bytes each in UTF-8, so they are swapped for their capitals and the
// rest is kept from byte 2: "čtrnáctý" gives "Čtrnáctý".
std::string capitalised(std::string s) {
    // The sentences start with an ASCII letter, "č", "š" or "ž".
    if (starts_with(s, "č")) return "Č" + s.substr(2);
    if (starts_with(s, "š")) return "Š" + s.substr(2);
    if (starts_with(s, "ž")) return "Ž" + s.substr(2);
    // A lowercase ASCII first byte is shifted to uppercase; any other first byte is left
    // unchanged.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    return s;
}

// "v" or "ve" before a word, as Czech pronounces it ("ve dvanáctém", "v pátém").
std::string in_prefix(const std::string& word, bool capital) {
    // "ve" goes before the clusters dv, dr, tř and čt and before v or f. So kDecanLocative gives
    // "v prvním", "ve druhém" and "ve třetím", and ordinal_locative(4) gives "ve čtvrtém".
    const bool ve = starts_with(word, "dv") || starts_with(word, "dr") || starts_with(word, "tř") ||
                    starts_with(word, "čt") || starts_with(word, "v") || starts_with(word, "f");
    // capital is set only where the prepositional phrase opens the sentence.
    return std::string(capital ? "V" : "v") + (ve ? "e " : " ") + word;
}

// "s" or "se" before a word: "se" before s, z, š and ž ("se sebevědomím", "s odvahou").
std::string with_prefix(const std::string& word) {
    // Applied both to a co-ruler's instrumental ("se Saturnem", "s Plutem") and to a whole
    // ruler_themes phrase. There "jeho ..." gets "s" and "sebevědomím ..." gets "se".
    const bool se = starts_with(word, "s") || starts_with(word, "z") || starts_with(word, "š") ||
                    starts_with(word, "ž");
    return (se ? "se " : "s ") + word;
}

const PlanetWords& words(Planet p) {
    // The Planet value cast to int is the index, so kPlanets must keep the order of the Planet
    // values.
    return kPlanets[int(p)];
}

// The ruler in the nominative, with its co-ruler in one of three wordings: "Mars spolu s
// Plutem", "Mars a s ním Pluto", "Mars, k němuž se přidává Pluto".
std::string rulers_nominative(const std::vector<Planet>& rulers, int wording) {
    // The first ruler is read without a size check, so rulers must hold at least one planet, the
    // main ruler first. With exactly one, the loop adds nothing.
    std::string out = words(rulers[0]).nom;
    for (size_t i = 1; i < rulers.size(); ++i) {
        const PlanetWords& co = words(rulers[i]);
        // The caller fixes the wording, so each decanate frame keeps one grammatical shape: case 0
        // passes 0, case 2 passes 1 and the default passes 2.
        switch (wording % 3) {
            case 0:
                out += " spolu " + with_prefix(co.ins);
                break;
            case 1:
                out += std::string(" a s ním ") + co.nom;
                break;
            default:
                out += std::string(", k němuž se přidává ") + co.nom;
                break;
        }
    }
    return out;
}

// "Marsu" or "Marsu a Pluta".
std::string genitives(const std::vector<Planet>& planets) {
    // An empty list gives an empty string; Mars and Pluto give "Marsu a Pluta".
    std::string out;
    for (size_t i = 0; i < planets.size(); ++i)
        out += std::string(i == 0 ? "" : " a ") + words(planets[i]).gen;
    return out;
}

// In the instrumental: "jeho odvahou a průbojností" for one ruler, "odvahou a průbojností Marsu
// i hloubkou a proměňující silou Pluta" for a ruler and its co-ruler.
std::string ruler_themes(const std::vector<Planet>& rulers, int n) {
    // A lone ruler puts its possessive ("jeho", or "její" for Venus) before the theme instead of a
    // genitive after it.
    if (rulers.size() == 1)
        return std::string(words(rulers[0]).possessive) + " " + pick(words(rulers[0]).theme, n);
    std::string out;
    // With several rulers, each theme is followed by that planet's genitive and the pairs are
    // joined by " i ". All rulers use the same phrasing index n.
    for (size_t i = 0; i < rulers.size(); ++i)
        out += std::string(i == 0 ? "" : " i ") + pick(words(rulers[i]).theme, n) + " " +
               words(rulers[i]).gen;
    return out;
}

// These three are indexed by DegreeFacts::decanate, 0 being the first decanate.
const char* kDecanNominative[] = {"první", "druhý", "třetí"};
const char* kDecanGenitive[] = {"prvního", "druhého", "třetího"};
const char* kDecanLocative[] = {"prvním", "druhém", "třetím"};

// The sign, its decanate and the decanate's ruler. In the first decanate the sign's own ruler
// rules, so the sign shows there at its purest.
std::string decanate_sentence(const DegreeFacts& f, int n) {
    // The sign's entry supplies the genitive for the degree phrase and the nature phrasing.
    const SignWords& s = kSigns[f.sign];
    // The vectors are compared whole, so own holds only when the decanate rulers equal the sign's
    // rulers in the same count and order.
    const bool own = f.decanRulers == sign_rulers(f.sign);
    // A nominative phrase such as "dvanáctý stupeň Lva". It is capitalised in frames 0 and 2 and
    // stays lowercase inside the default frame.
    const std::string degree = ordinal(f.degree) + " stupeň " + s.gen;
    const std::string nature = pick(s.nature, n);
    // The "s"/"se" phrase that closes every frame, e.g. "se tu snoubí s jeho odvahou a
    // průbojností".
    const std::string themes = with_prefix(ruler_themes(f.decanRulers, n));
    // n % 4 picks the frame while the Three phrasings cycle by n % 3. Lev 12 (n = 131) therefore
    // takes the default frame with the third nature and theme phrasings.
    switch (n % 4) {
        case 0:
            return capitalised(degree) + " leží " + in_prefix(kDecanLocative[f.decanate], false) +
                   " dekanátu, kterému vládne " + (own ? "sám pán znamení " : "") +
                   rulers_nominative(f.decanRulers, 0) + "; " + nature +
                   (own ? " se tu projevuje v nejčistší podobě a snoubí se " : " se tu snoubí ") +
                   themes + ".";
        case 1:
            // Opens with the locative ordinal, e.g. "Ve dvanáctém stupni Lva". This frame alone
            // turns "pán" into "pánů" when the sign's several rulers rule the decanate.
            return in_prefix(ordinal_locative(f.degree), true) + " stupni " + s.gen +
                   ", jenž patří do " + kDecanGenitive[f.decanate] + " dekanátu pod vládou " +
                   (own ? (f.decanRulers.size() > 1 ? "pánů znamení, " : "pána znamení, ") : "") +
                   genitives(f.decanRulers) + ", se " + nature +
                   (own ? " projevuje nejvýrazněji a pojí " : " pojí ") + themes + ".";
        case 2:
            return capitalised(degree) + " spadá do " + kDecanGenitive[f.decanate] +
                   " dekanátu, kde vládu drží " + (own ? "přímo pán znamení " : "") +
                   rulers_nominative(f.decanRulers, 1) + ", a " + nature +
                   (own ? " se tu ukazuje bez cizích příměsí a prolíná se " : " se tu prolíná ") +
                   themes + ".";
        default:
            return "Dekanát, do něhož patří " + degree + ", je " + kDecanNominative[f.decanate] +
                   " v pořadí a vládne mu " + (own ? "vlastní pán znamení " : "") +
                   rulers_nominative(f.decanRulers, 2) + "; " + nature +
                   (own ? " tu proto zní nejčistěji a jde ruku v ruce " : " tu jde ruku v ruce ") +
                   themes + ".";
    }
}

// The bounds (terms) and the face of the degree. The terms are called "hranice", the Czech
// astrologers' rendering of their Greek name horia (bounds), since "termín" reads as a deadline;
// "egyptské hranice" are the Egyptian terms the facts use.
std::string bounds_sentence(const DegreeFacts& f, int n) {
    // Bodies whose term or face phrasings are empty drop out here and never appear as owners. The
    // Sun and Moon have no terms; Uranus, Neptune and Pluto have neither terms nor a face.
    std::vector<Planet> bounds, faces;
    for (Planet p : f.termRulers)
        if (*words(p).term[0]) bounds.push_back(p);
    for (Planet p : f.faceRulers)
        if (*words(p).face[0]) faces.push_back(p);
    const std::string boundOwners = genitives(bounds);
    std::string boundGifts;
    // Several bound owners are joined by " a zároveň ", in the same order as their genitives in
    // boundOwners.
    for (size_t i = 0; i < bounds.size(); ++i)
        boundGifts += (i == 0 ? "" : " a zároveň ") + std::string(pick(words(bounds[i]).term, n));
    // The count of face owners chooses "tvář" or "tváře" and, through verb, the singular or plural
    // form of every face verb below.
    const bool plural = faces.size() > 1;
    // Built even without face owners, but it is used only in the branches where faces is not
    // empty.
    const std::string face = (plural ? "tváře " : "tvář ") + genitives(faces);
    std::string faceGifts;
    for (size_t i = 0; i < faces.size(); ++i)
        faceGifts += (i == 0 ? "" : " i ") + std::string(pick(words(faces[i]).face, n));
    // Returns the form that matches plural: verb("dává ", "dávají ") gives "dávají " when two
    // planets share the face.
    const auto verb = [plural](const char* one, const char* many) { return plural ? many : one; };

    // Four shapes follow: bounds and face, bounds only, face only, and neither. Each of the first
    // three has four frames chosen by n % 4.
    if (!bounds.empty() && !faces.empty()) {
        switch (n % 4) {
            case 0:
                return "V hranicích " + boundOwners + " získává stupeň " + boundGifts + "; " +
                       face + " k tomu " + verb("přidává ", "přidávají ") + faceGifts + ".";
            case 1:
                return "Stupeň leží v egyptských hranicích " + boundOwners + ", což mu přináší " +
                       boundGifts + ", a " + face + " " + verb("dodává ", "dodávají ") + faceGifts +
                       ".";
            case 2:
                return "Hranice " + boundOwners + " sem vnášejí " + boundGifts + ", kdežto " +
                       face + " " + verb("propůjčuje ", "propůjčují ") + faceGifts + ".";
            default:
                // capitalised turns the face phrase into a sentence start; it always begins with
                // the ASCII "t" of "tvář".
                return capitalised(face) + " " + verb("dává ", "dávají ") + "stupni " + faceGifts +
                       ", zatímco hranice " + boundOwners + ", v nichž leží, mu přinášejí " +
                       boundGifts + ".";
        }
    }
    // Reached only when faces is empty, so these frames name no face owner and need no verb form.
    if (!bounds.empty()) {
        switch (n % 4) {
            case 0:
                return "V hranicích " + boundOwners + " získává stupeň " + boundGifts +
                       "; žádná planeta tu nemá svou tvář.";
            case 1:
                return "Stupeň leží v egyptských hranicích " + boundOwners + ", což mu přináší " +
                       boundGifts + ", a tvář tu nemá žádná planeta.";
            case 2:
                return "Hranice " + boundOwners + " sem vnášejí " + boundGifts +
                       "; tvář zde nepatří žádné planetě.";
            default:
                return "Tvář tu nepřísluší žádné planetě, a tak stupeň utvářejí hlavně hranice " +
                       boundOwners + ", které mu přinášejí " + boundGifts + ".";
        }
    }
    // Reached only when no bound owner remains, so each frame states that the degree lies outside
    // any bounds.
    if (!faces.empty()) {
        switch (n % 4) {
            case 0:
                return "Hranice tu nepatří žádné planetě, zato " + face + " " +
                       verb("dodává ", "dodávají ") + faceGifts + ".";
            case 1:
                return "Stupeň nespadá do hranic žádné planety; " + face + " mu však " +
                       verb("propůjčuje ", "propůjčují ") + faceGifts + ".";
            case 2:
                return capitalised(face) + " " + verb("dává ", "dávají ") + "stupni " + faceGifts +
                       ", hranice zde však žádná planeta nemá.";
            default:
                return "Stupeň leží mimo egyptské hranice planet, a tak jeho ráz určuje hlavně " +
                       face + ", jež " + verb("přináší ", "přinášejí ") + faceGifts + ".";
        }
    }
    // Neither bounds nor face applies: one of three fixed sentences, picked by n % 3.
    const std::array<const char*, 3> neither = {
        "Stupeň nepatří do hranic ani do tváře žádné planety.",
        "Hranice ani tvář tu nemá žádná planeta.",
        "Žádná planeta tu nemá ani hranice, ani tvář.",
    };
    return pick(neither, n);
}

// Appositions only, so that the sentence can go on with the brightness ("..., a světlý").
// Five of each: these facts are shared by the most degrees.
const std::array<const char*, 5> kMasculine = {
    "tedy činný a obrácený navenek", "čili aktivní a sdílný", "neboli podnikavý a otevřený světu",
    "a proto rázný a iniciativní", "tedy smělý a výbojný"};
// Same length as kMasculine, so masculine and feminine degrees at the same place take the same
// index.
const std::array<const char*, 5> kFeminine = {
    "tedy přijímavý a obrácený do nitra", "čili vnímavý a zdrženlivý",
    "neboli klidný a soustředěný do sebe", "a proto pozorný a laskavý",
    "tedy tichý a vnitřně pevný"};
// A degree whose sex differs from its sign's: after "mužský" / "ženský".
const std::array<const char*, 3> kAgainstFeminineSign = {" (ač znamení je ženské)",
                                                         " (přestože leží v ženském znamení)",
                                                         " (navzdory ženskému znamení)"};
// Picked for a feminine degree in a masculine sign. The parenthesis follows "ženský" directly,
// before the apposition.
const std::array<const char*, 3> kAgainstMasculineSign = {" (ač znamení je mužské)",
                                                          " (přestože leží v mužském znamení)",
                                                          " (navzdory mužskému znamení)"};

// The masculine nominative of each Brightness value, in that enum's order. The same index reads
// kBrightnessEffect.
const char* kBrightness[] = {"světlý", "temný", "zakouřený", "prázdný"};
// After the brightness and a comma; indexed by Brightness.
const std::array<const char*, 5> kBrightnessEffect[] = {
    {"což přeje jasnému úsudku, upřímnosti a tomu, aby schopnosti byly vidět",
     "což dává schopnostem vyniknout a přeje přímému jednání",
     "takže nadání se tu snadno ukáže a úsudek zůstává jasný",
     "díky čemuž se schopnosti i úmysly snadno ukážou",
     "takže úsilí tu bývá dobře vidět a druzí je ocení"},
    {"což naznačuje, že síly zůstávají zpočátku skryté a úspěch přichází pozvolna",
     "takže schopnosti se prosazují až s časem a trpělivostí",
     "což skrývá nadání před očima druhých a žádá vůli vydržet",
     "takže výsledky dozrávají v ústraní a pomalu", "což odkládá uznání, ale dává hloubku"},
    {"což zamlžuje úmysly i okolnosti, a proto je dobré dbát na jasné dohody",
     "takže věci tu nebývají zcela zřetelné a vyplatí se je prověřit",
     "což zastírá jasný úsudek a radí k opatrnosti ve slibech",
     "takže pravé pohnutky se tu snadno ztrácejí v mlze",
     "což žádá ověřit si fakta dřív, než padne rozhodnutí"},
    {"což může vést k roztěkanosti a plýtvání silou, chybí-li jasný cíl",
     "takže bez pevného cíle se síly snadno rozptylují",
     "což vyžaduje jasný záměr, jinak úsilí vyzní naprázdno",
     "takže snaha tu musí mít pevný směr, aby nepřišla vniveč",
     "což radí soustředit se na jednu věc místo mnoha"},
};

// The twelfth-part, and the degree's own sex and brightness.
std::string quality_sentence(const DegreeFacts& f, int n) {
    // The twelfth-part is a sign number like f.sign, so it reads kSigns with the same indexing.
    const SignWords& twelfth = kSigns[f.twelfthPart];
    // The sex of the sign comes from the parity of its number. The degree's own sex comes
    // separately from the facts and may differ.
    const bool signMasculine = f.sign % 2 == 0;  // Beran, Blíženci, Lev, ... are masculine
    std::string sex = f.masculine ? "mužský" : "ženský";
    // A masculine degree in a feminine sign takes kAgainstFeminineSign, and the reverse takes the
    // other table; nothing is added when the two agree. A feminine degree in Beran with n % 3 = 0
    // reads "ženský (ač znamení je mužské)".
    if (f.masculine != signMasculine)
        sex += pick(f.masculine ? kAgainstFeminineSign : kAgainstMasculineSign, n);
    // The apposition comes after the optional parenthesis, so the frames can continue with ", a
    // světlý, což ...".
    sex += std::string(", ") + pick(f.masculine ? kMasculine : kFeminine, n);
    const int b = int(f.brightness);
    // One index b reads both tables, so the brightness word and its effect always belong together.
    const std::string light = std::string(kBrightness[b]) + ", " + pick(kBrightnessEffect[b], n);
    const std::string gift = pick(twelfth.gift, n);
    // The four frames order twelfth-part, sex and brightness differently. Beran 1 (n = 0) takes
    // the first frame with index 0 in every table.
    switch (n % 4) {
        case 0:
            // The sign's case forms fit their frames: acc after "připadá na", in after "S
            // dvanáctinou" and "dvanáctina", and dat after "náleží".
            return std::string("Dvanáctina stupně připadá na ") + twelfth.acc + " a přidává " +
                   gift + "; sám stupeň je " + sex + ", a " + light + ".";
        case 1:
            return std::string("S dvanáctinou ") + twelfth.in + " získává stupeň " + gift +
                   "; je přitom " + sex + ", a " + light + ".";
        case 2:
            return "Podle starých tabulek je stupeň " + sex + ", a " + light + "; dvanáctina " +
                   twelfth.in + " k tomu přidává " + gift + ".";
        default:
            return "Jde o stupeň " + light + "; je také " + sex +
                   ", a jelikož dvanáctinou náleží " + twelfth.dat + ", získává i " + gift + ".";
    }
}

// Predicates of "Tento stupeň ...", several for each quality.
const std::array<const char*, 4> kFortune = {
    "patří mezi stupně zvyšující štěstí a přeje úspěchu, majetku i dobré pověsti",
    "je jedním z míst zvěrokruhu, která zvyšují štěstí, a slibuje zdar v podnikání i přízeň okolí",
    "náleží ke stupňům zvyšujícím štěstí, takže přináší příznivé příležitosti a hmotný prospěch",
    "zvyšuje štěstí a dává naději na uznání i blahobyt"};
// Four phrasings, like kFortune and kLame. Each quality table is read with the same n, so its own
// size sets how its phrasing cycles.
const std::array<const char*, 4> kCritical = {
    "je kritický, takže se v něm události lámou a věci se dávají rychle do pohybu",
    "je kritický, přičemž v něm dochází k náhlým zvratům a rozhodujícím chvílím",
    "patří mezi kritické stupně, v nichž se rozhoduje a věci se mění nečekaně rychle",
    "je kritický a co v něm začne, nabírá rychlý a často nečekaný spád"};
// Five phrasings, so its cycle runs against the four-entry tables of the other qualities.
const std::array<const char*, 5> kPitted = {
    "je jámový a varuje před uvíznutím v nejasných situacích a před ztrátami z nepozornosti",
    "patří mezi jámové stupně, v nichž lze snadno klopýtnout, a proto žádá obezřetnost",
    "je jámový a ukazuje na místo, kde se člověk snadno zaplete do potíží a těžko z nich hledá "
    "cestu ven",
    "je jámový, a tak radí dávat pozor na skryté nástrahy a nepouštět se do nejistého",
    "náleží k jámovým stupňům, a proto připomíná, že nepozornost tu snadno vede ke ztrátám"};
const std::array<const char*, 4> kLame = {
    "je chromý (azimene) a upozorňuje na citlivé místo zdraví, proto radí šetřit síly a "
    "nepodceňovat drobné potíže",
    "je chromý neboli azimene, což ukazuje na tělesnou slabinu, o kterou je třeba pečovat",
    "patří k chromým stupňům (azimene), které varují před přetěžováním a zanedbáváním drobných "
    "potíží",
    "nese tradiční označení chromý (azimene) a připomíná, že tělo potřebuje šetrnost a včasný "
    "odpočinek"};
// Three openings and three joiners: a count prime to the four or five phrasings of each quality,
// so that an opening does not always come with the same phrasing.
const std::array<const char*, 3> kOpenings = {"Tento stupeň ", "Stupeň navíc ",
                                              "Za zmínku stojí, že tento stupeň "};
// Same size as kOpenings, so a given n always pairs opening k with joiner k.
const std::array<const char*, 3> kJoiners = {"; zároveň ", "; současně ", "; kromě toho "};

// The degrees of fortune, the critical, pitted and lame degrees.
std::string special_sentence(const DegreeFacts& f, int n) {
    // Clauses are collected in the fixed order fortune, critical, pitted, lame, whatever
    // combination a degree has.
    std::vector<std::string> clauses;
    if (f.increasesFortune) clauses.push_back(pick(kFortune, n));
    if (f.critical) clauses.push_back(pick(kCritical, n));
    if (f.pitted) clauses.push_back(pick(kPitted, n));
    if (f.lame) clauses.push_back(pick(kLame, n));
    // A degree with none of the four qualities yields an empty string, which degree_meaning_text
    // leaves out.
    if (clauses.empty()) return {};
    std::string out = pick(kOpenings, n) + clauses[0];
    for (size_t i = 1; i < clauses.size(); ++i)
        out += (i == 1 ? pick(kJoiners, n) : " a ") + clauses[i];
    return out + ".";
}

}  // namespace

std::string degree_key(int sign, int degree) {
    // sign runs 0..11 and degree 1..30: (11, 30) gives "Ryby 30".
    return std::string(kSignNames[sign]) + " " + std::to_string(degree);
}

std::string degree_meaning_text(int sign, int degree) {
    // The facts are read with the same sign and degree the key is built from.
    const DegreeFacts f = degree_facts(sign, degree);
    // The degree's place on the zodiac, counted from 0. Beran 1 (sign 0, degree 1) gives 0, Lev 12
    // gives 30·4 + 11 = 131, and Ryby 30 gives 359.
    const int n = 30 * sign + degree - 1;
    // The decanate, bounds and quality sentences are always present, joined by single spaces.
    std::string text =
        decanate_sentence(f, n) + " " + bounds_sentence(f, n) + " " + quality_sentence(f, n);
    const std::string special = special_sentence(f, n);
    // The special sentence is appended only when the degree has at least one of its four
    // qualities.
    if (!special.empty()) text += " " + special;
    return text;
}

}  // namespace horalun
