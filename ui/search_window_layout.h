// The search window's layout: the titles, the body buttons, the pictures of the browse panel
// and the keys the inputs accept. Shared by the search window's source files only.
#pragma once

#include <QKeyEvent>
#include <QString>

#include "ui/key_filter.h"

namespace horalun::search_window_layout {

constexpr const char* kNatalTitle =
    "Astrologické výpočty aspektů planet a domů - základní / natální horoskop";
constexpr const char* kTransitTitle =
    "Astrologické výpočty aspektů planet a domů - tranzitní planety vůči natálním";

struct BodyButton {
    const char* name;
    const char* caption;
};
constexpr BodyButton kBodyButtons[14] = {
    {"Button7", "Vložit aspekty Slunce"},   {"Button8", "Vložit aspekty Měsíce"},
    {"Button9", "Vložit aspekty Merkuru"},  {"Button10", "Vložit aspekty Venuše"},
    {"Button11", "Vložit aspekty Marsu"},   {"Button12", "Vložit aspekty Jupiteru"},
    {"Button13", "Vložit aspekty Saturnu"}, {"Button14", "Vložit aspekty Uranu"},
    {"Button15", "Vložit aspekty Neptunu"}, {"Button16", "Vložit aspekty Pluta"},
    {"Button17", "Vložit aspekty Lilith"},  {"Button18", "Vložit aspekty Chironu"},
    {"Button3j", "Vložit aspekty S. Uzlu"}, {"Button3qwe", "Vložit aspekty J. Uzlu"},
};

// The pictures of Panel4: name, glyph file and the filter handed to the main window.
struct Picture {
    const char* name;
    const char* file;
    const char* filter;
};
constexpr Picture kPictures[15] = {
    {"Image1", "slunce1.bmp", "Slunce"},     {"Image2", "mesic1.bmp", "Měsíc"},
    {"Image3", "merkur1.bmp", "Merkur"},     {"Image4", "venuse1.bmp", "Venuše"},
    {"Image5", "mars1.bmp", "Mars"},         {"Image6", "jupiter1.bmp", "Jupiter"},
    {"Image7", "saturn1.bmp", "Saturn"},     {"Image8", "uran1.bmp", "Uran"},
    {"Image9", "neptun1.bmp", "Neptun"},     {"Image10", "pluto1.bmp", "Pluto"},
    {"Image11", "s_uzel1.bmp", "Sev. Uzel"}, {"Image12", "lilith1.bmp", "Lilith"},
    {"Image13", "chiron1.bmp", "Chiron"},    {"Image40", "stesti1.bmp", "Bod štěstí"},
    {"Image41", "j_uzel1.bmp", "Již. Uzel"},
};

// Digits and the characters of `allowed` type; the editing keys and shortcuts act.
inline bool passes(const QKeyEvent* e, const QString& allowed) {
    return key_reaches_text(e, [&](QChar c) { return c.isDigit() || allowed.contains(c); });
}

}  // namespace horalun::search_window_layout
