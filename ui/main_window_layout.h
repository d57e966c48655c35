// The main window's layout: the rows of the position, house and element panels, the command
// column and the keys each input accepts. Shared by the main window's source files only.
#pragma once

#include <QKeyEvent>
#include <QString>

#include <iterator>

#include "core/main_inputs.h"
#include "data/text_format.h"
#include "ui/key_filter.h"
#include "ui/main_window.h"

namespace horalun::main_window_layout {

constexpr int kRow = 24;  // the rows of the position and house tables (20-pixel pictures)
constexpr int kOptionalTop = 7 + 13 * kRow;
// Three optional rows end above "Zobrazit hodnoty tranzit&ů".
constexpr int kOptionalRow = kRow;
constexpr int kShowValuesTop = kOptionalTop + 3 * kOptionalRow + 1;

// The position table's rows: point, name, glyph bitmap, position label, sign label, sign image.
struct PositionRow {
    PointKey key;
    const char* name;
    const char* glyph;
    const char* positionLabel;
    const char* signLabel;
    const char* signImage;
    const char* filter;
};
constexpr PositionRow kPositionRows[] = {
    {PointKey::slunce, "Slunce:", "slunce1.bmp", "Label2", "Label33", "Image14", "Slunce"},
    {PointKey::mesic, "Měsíc:", "mesic1.bmp", "Label4", "Label34", "Image15", "Měsíc"},
    {PointKey::merkur, "Merkur:", "merkur1.bmp", "Label6", "Label35", "Image16", "Merkur"},
    {PointKey::venuse, "Venuše:", "venuse1.bmp", "Label8", "Label36", "Image17", "Venuše"},
    {PointKey::mars, "Mars:", "mars1.bmp", "Label10", "Label37", "Image18", "Mars"},
    {PointKey::jupiter, "Jupiter:", "jupiter1.bmp", "Label12", "Label38", "Image19", "Jupiter"},
    {PointKey::saturn, "Saturn:", "saturn1.bmp", "Label14", "Label39", "Image20", "Saturn"},
    {PointKey::uran, "Uran:", "uran1.bmp", "Label16", "Label40", "Image21", "Uran"},
    {PointKey::neptun, "Neptun:", "neptun1.bmp", "Label18", "Label41", "Image22", "Neptun"},
    {PointKey::pluto, "Pluto:", "pluto1.bmp", "Label20", "Label42", "Image23", "Pluto"},
    {PointKey::s_uzel, "S. Uzel:", "s_uzel1.bmp", "Label22", "Label43", "Image24", "Sev. Uzel"},
    {PointKey::lilith, "Lilith:", "lilith1.bmp", "Label24", "Label44", "Image25", "Lilith"},
    {PointKey::chiron, "Chiron:", "chiron1.bmp", "Label26", "Label45", "Image26", "Chiron"},
};
// The optional rows, stacked below Chiron in this order when shown.
struct OptionalRow {
    const char* picture;  // image name
    const char* name;     // name label
    const char* caption;
    const char* glyph;
    const char* positionLabel;
    const char* signLabel;
    const char* signImage;
};
constexpr OptionalRow kOptionalRows[] = {
    {"Image40", "Label111", "B. štěs.:", "stesti1.bmp", "Label110", "Label109", "Image39"},
    {"Image41", "Label114", "J. Uzel:", "j_uzel1.bmp", "Label113", "Label112", "Image42"},
    {"Image44", "Label117", "", "otec1.bmp", "Label116", "Label115", "Image43"},
};

struct HouseRow {
    const char* caption;
    const char* degreeLabel;
    const char* signLabel;
    const char* image;
};
constexpr HouseRow kHouseRows[] = {
    {"ASC:", "Label46", "Label47", "Image27"},     {"2. dům:", "Label49", "Label50", "Image28"},
    {"3. dům:", "Label52", "Label53", "Image29"},  {"IC:", "Label55", "Label56", "Image30"},
    {"5. dům:", "Label58", "Label59", "Image31"},  {"6. dům:", "Label61", "Label62", "Image32"},
    {"DESC:", "Label64", "Label65", "Image33"},    {"8. dům:", "Label67", "Label68", "Image34"},
    {"9. dům:", "Label70", "Label71", "Image35"},  {"MC:", "Label73", "Label74", "Image36"},
    {"11. dům:", "Label76", "Label77", "Image37"}, {"12. dům:", "Label79", "Label80", "Image38"},
};

constexpr const char* kElementLabels[] = {"Label30", "Label32", "Label82", "Label84", "Label86",
                                          "Label88", "Label90", "Label92", "Label94"};

// The command column in the order of MainWindow::Command: caption, and for the commands whose
// windows are not built yet what they will open.
struct CommandButton {
    const char* caption;
    const char* pending;  // nullptr when the command works
};
constexpr CommandButton kCommands[] = {
    {"&Výpočet", nullptr},
    {"Tabulka &aspektů", nullptr},
    {"Významy &stupňů", nullptr},
    {"Hodnota planet", nullptr},
    {"&Jména", nullptr},
    {"&Města", nullptr},
    {"Uložit &horoskop", nullptr},
    {"Ulo&žit tranzity", nullptr},
    {"Astrologic&ké výpočty", nullptr},
    {"Ta&bul. letních časů", nullptr},
    {"Sek&undární direkce", nullptr},
    {"Sol. / Lun. &revoluce", nullptr},
    {"Vý&znamné datumy", nullptr},
    {"Natální / vypočtený", nullptr},
    {"&Nastavení výpočtů", nullptr},
    {"V&erze programu", nullptr},
    {"Primární direkce", nullptr},
};
static_assert(std::size(kCommands) == size_t(MainWindow::kCommandCount));

inline bool allowed_key(InputField field, const QKeyEvent* e) {
    return key_reaches_text(e, [field](QChar c) {
        if (c.isDigit()) return true;
        switch (field) {
            case InputField::NatalDate:
            case InputField::TransitDate:
                return c == ' ' || c == QChar(TextFormat{}.dateSeparator);
            case InputField::NatalTime:
            case InputField::TransitTime:
                return c == ':';
            case InputField::NatalLon:
            case InputField::TransitLon:
                return QString("EWew").contains(c);
            case InputField::NatalLat:
            case InputField::TransitLat:
                return QString("NSns").contains(c);
            default:
                return false;
        }
    });
}

}  // namespace horalun::main_window_layout
