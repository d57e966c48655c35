#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTime>
#include <QTimeZone>

#include "core/arabic_parts.h"
#include "core/chart_input.h"
#include "core/date_stepping.h"
#include "core/notation.h"
#include "core/version.h"
#include "core/zodiac.h"
#include "data/names_export.h"
#include "data/settings_record.h"
#include "data/text_format.h"
#include "data/utf8.h"
#include "predict/point_values.h"
#include "predict/return_command.h"
#include "ui/arabic_chooser.h"
#include "ui/aspect_table.h"
#include "ui/chart_wheel.h"
#include "ui/degree_meanings_window.h"
#include "ui/direction_results_window.h"
#include "ui/guarded.h"
#include "ui/key_filter.h"
#include "ui/names_window.h"
#include "ui/point_values_window.h"
#include "ui/primary_direction_dialog.h"
#include "ui/retro_window.h"
#include "ui/return_dialog.h"
#include "ui/search_window.h"
#include "ui/secondary_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/sign_glyph.h"
#include "ui/significant_dates_dialog.h"
#include "ui/summer_time_window.h"
#include "ui/towns_window.h"
#include "ui/version_check.h"
#include "ui/version_window.h"

namespace horalun {

namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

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

bool allowed_key(InputField field, const QKeyEvent* e) {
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

}  // namespace

void MessageBoxPrompter::message(std::string_view text, MessageKind kind) {
    const QString t = q(text);
    switch (kind) {
        case MessageKind::Error:
            QMessageBox::critical(parent_, QStringLiteral("Horalun"), t);
            break;
        case MessageKind::Warning:
            QMessageBox::warning(parent_, QStringLiteral("Horalun"), t);
            break;
        default:
            QMessageBox::information(parent_, QStringLiteral("Horalun"), t);
            break;
    }
}

bool MessageBoxPrompter::ask_yes_no(std::string_view text) {
    return QMessageBox::question(parent_, QStringLiteral("Horalun"), q(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

MainWindow::MainWindow(const QString& folder, Prompter* prompter, QWidget* parent)
    : QWidget(parent), folder_(folder), glyphs_(folder) {
    if (!prompter) {
        ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
        prompter = ownPrompter_.get();
    }
    session_ = std::make_unique<ChartSession>(
        Database::open(QDir(folder).filePath("data.tdb").toStdString()), *prompter,
        folder.toStdString());
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    // Numbers the program writes use the locale's decimal separator; dates always use ".".
    const QString decimalPoint = QLocale().decimalPoint();
    if (decimalPoint.size() == 1 && decimalPoint[0].unicode() < 128)
        session_->set_format(TextFormat{'.', char(decimalPoint[0].unicode())});

    setWindowTitle(
        QStringLiteral("Horalun - program pro astrologické výpočty    verze " HORALUN_VERSION));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);
    // The whole window fits a 1280 x 720 screen with its frame and title bar.
    setFixedSize(1235, 686);

    wheel_ = new ChartWheel(st, in, win, glyphs_);
    wheel_->setParent(this);
    wheel_->move(8, 8);
    session_->redrawWheel = [this] { wheel_->update(); };

    auto panel = [this](int x, int y, int w, int h, bool white) {
        auto* p = new QFrame(this);
        p->setGeometry(x, y, w, h);
        p->setFrameShape(QFrame::StyledPanel);
        if (white) {
            p->setAutoFillBackground(true);
            QPalette pal = p->palette();
            pal.setColor(QPalette::Window, Qt::white);
            p->setPalette(pal);
        }
        return p;
    };
    buildPositionPanel(panel(962, 8, 265, 418, true));
    buildHousePanel(panel(659, 8, 287, 305, true));
    buildElementPanel(panel(1115, 431, 112, 227, false));
    buildInputPanel(panel(659, 323, 287, 355, false));
    buildCommands();
    directions_ = std::make_unique<PrimaryDirections>(*session_);
    buildDirectionBar();

    // Creation, in the order of the main window's start.
    command(Command::NatalOrComputed)->hide();
    in.natalMomentEdited = [this] {
        if (!programEdit_ && !session_->window.keepComputedButton)
            command(Command::NatalOrComputed)->hide();
    };
    st.arabicPart = 0;
    st.deathVariant = 1;
    st.partnerMode = false;
    win.versionChecked = false;
    st.dstLookupEnabled = false;
    layoutOptionalRows();
    st.natalStepping = st.transitStepping = false;
    win.aspectFilter.clear();
    st.planetAspects = true;
    setTransitGroupEnabled(false);
    arabicButton_->hide();
    win.useAsNatal = win.useAsTransit = false;
    showSpacing();

    const CzechClock now = czech_clock_now();
    const std::string date = format_date_text(
        serial_from_ymd(now.clock.date().year(), now.clock.date().month(), now.clock.date().day()));
    const std::string time = format_clock_time(now.clock.time().hour(), now.clock.time().minute());
    in.setText(InputField::NatalDate, date);
    in.setText(InputField::TransitDate, date);
    in.setText(InputField::NatalTime, time);
    in.setText(InputField::TransitTime, time);
    if (now.known) {
        for (const Box b : {Box::NatalSummer, Box::TransitSummer}) in.setBox(b, now.summer);
        for (const Box b : {Box::NatalWinter, Box::TransitWinter}) in.setBox(b, now.winter);
    }
    syncInputsToWidgets();

    st.windowCreating = true;
    calculate();
    st.windowCreating = false;
    st.dstLookupEnabled = true;
    // Boxes read from the tz database are right, in the repeated autumn hour too; without it
    // the start-up timer looks the clock up in letnicasy.
    st.natalDstSettled = st.transitDstSettled = now.known;

    connect(&stepTimer_, &QTimer::timeout, this, &MainWindow::stepTimerTick);
    connect(&mailboxTimer_, &QTimer::timeout, this, &MainWindow::mailboxTimerTick);
    connect(&startupTimer_, &QTimer::timeout, this, &MainWindow::startupTimerTick);
    connect(&versionTimer_, &QTimer::timeout, this, &MainWindow::versionTimerTick);
    versionTimer_.start(10000);
    stepTimer_.start(800);
    mailboxTimer_.start(300);
    startupTimer_.setSingleShot(true);
    startupTimer_.start(700);
    installEventFilter(this);
    // The names export files as this run finds them: the exit export may replace them if every
    // person in them is in the table now, whatever this run deletes or changes.
    adopt_names_files(*session_->db, folder_.toStdString());
}

CzechClock czech_clock_now(const QDateTime& utcNow) {
    CzechClock c;
    const QTimeZone prague(QByteArrayLiteral("Europe/Prague"));
    const QDateTime utc = utcNow.toUTC();
    if (!prague.isValid()) {
        // Central European standard time, the summer time left to the table's lookup.
        c.clock = utc.addSecs(3600);
        return c;
    }
    const int offset = prague.offsetFromUtc(utc);
    c.clock = utc.addSecs(offset);
    c.summer = offset == 7200;
    c.winter = offset == 0;
    c.known = true;
    return c;
}

MainWindow::~MainWindow() = default;

template <typename Work>
bool MainWindow::guarded(Work&& work) {
    return run_guarded(session_->prompter, std::forward<Work>(work));
}

template <typename Make>
bool MainWindow::openModal(Make&& make) {
    return guarded([&] {
        auto window = make();
        window->exec();
    });
}

bool MainWindow::available(Command c) const {
    return kCommands[size_t(c)].pending == nullptr;
}

QLabel* MainWindow::label(const QString& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

QLabel* MainWindow::makeLabel(QWidget* parent, const QString& name, const QString& text, int x,
                              int y, int w, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (!name.isEmpty()) {
        l->setObjectName(name);
        labels_[name] = l;
    }
    return l;
}

QLabel* MainWindow::makeImage(QWidget* parent, const QString& name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, 20, 20);
    l->setObjectName(name);
    labels_[name] = l;
    return l;
}

QLineEdit* MainWindow::makeEdit(QWidget* parent, InputField field, int x, int y, int w,
                                int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, 20);
    e->setMaxLength(maxLength);
    e->installEventFilter(this);
    edits_[field] = e;
    connect(e, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { onTextEdited(field, text); });
    connect(e, &QLineEdit::returnPressed, this, [this] { calculate(); });
    return e;
}

QCheckBox* MainWindow::makeBox(QWidget* parent, Box b, const QString& caption, int x, int y,
                               int w) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(x, y, w, 18);
    boxes_[b] = c;
    connect(c, &QCheckBox::clicked, this, [this, b](bool checked) { onBoxClicked(b, checked); });
    return c;
}

void MainWindow::buildPositionPanel(QWidget* panel) {
    for (size_t i = 0; i < std::size(kPositionRows); ++i) {
        const PositionRow& r = kPositionRows[i];
        const int y = 7 + kRow * int(i);
        QLabel* glyph = makeImage(panel, QString("Glyph_%1").arg(r.name), 8, y);
        glyph->setPixmap(
            glyphs_.pixmap(r.glyph).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        QLabel* name = makeLabel(panel, QString(), QString::fromUtf8(r.name), 34, y + 3, 62, true);
        makeLabel(panel, r.positionLabel, QString(), 98, y + 3, 72, true);
        makeLabel(panel, r.signLabel, QString(), 170, y + 3, 62);
        makeImage(panel, r.signImage, 236, y);
        hoverTargets_[name] = r.filter;
        hoverTargets_[glyph] = r.filter;
        name->installEventFilter(this);
        glyph->installEventFilter(this);
    }
    for (const OptionalRow& r : kOptionalRows) {
        QLabel* picture = makeImage(panel, r.picture, 8, kOptionalTop);
        picture->setPixmap(
            glyphs_.pixmap(r.glyph).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        QLabel* name =
            makeLabel(panel, r.name, QString::fromUtf8(r.caption), 34, kOptionalTop + 3, 62, true);
        makeLabel(panel, r.positionLabel, QString(), 98, kOptionalTop + 3, 72, true);
        makeLabel(panel, r.signLabel, QString(), 170, kOptionalTop + 3, 62);
        makeImage(panel, r.signImage, 236, kOptionalTop);
        name->installEventFilter(this);
        picture->installEventFilter(this);
    }
    hoverTargets_[labels_.at("Label111")] = "Bod štěstí";
    hoverTargets_[labels_.at("Image40")] = "Bod štěstí";
    hoverTargets_[labels_.at("Label114")] = "Již. Uzel";
    hoverTargets_[labels_.at("Image41")] = "Již. Uzel";
    makeBox(panel, Box::ShowTransitValues, QStringLiteral("Zobrazit hodnoty tranzit&ů"), 8,
            kShowValuesTop, 250);
}

void MainWindow::buildHousePanel(QWidget* panel) {
    for (size_t i = 0; i < std::size(kHouseRows); ++i) {
        const HouseRow& r = kHouseRows[i];
        const int y = 8 + kRow * int(i);
        QLabel* caption =
            makeLabel(panel, QString(), QString::fromUtf8(r.caption), 10, y + 3, 70, true);
        makeLabel(panel, r.degreeLabel, QString(), 90, y + 3, 80, true);
        makeLabel(panel, r.signLabel, QString(), 175, y + 3, 75);
        makeImage(panel, r.image, 255, y);
        hoverTargets_[caption] = std::to_string(i + 1) + ". dům";
        caption->installEventFilter(this);
    }
}

void MainWindow::buildElementPanel(QWidget* panel) {
    const char* captions[] = {"Oheň:",  "Voda:",      "Vzduch:",     "Země:",      "Základní:",
                              "Pevná:", "Pohyblivá:", "Elektrická:", "Magnetická:"};
    for (int i = 0; i < 9; ++i) {
        makeLabel(panel, QString(), QString::fromUtf8(captions[i]), 4, 3 + 16 * i, 74);
        makeLabel(panel, kElementLabels[i], QString(), 80, 3 + 16 * i, 28, true);
    }
    makeLabel(panel, QString(), QStringLiteral("Rychlosti:"), 4, 150, 100, true);
    makeLabel(panel, QString(), QStringLiteral("Měsíc:"), 4, 166, 48);
    makeLabel(panel, QStringLiteral("Label104"), QString(), 52, 166, 58, true);
    makeLabel(panel, QString(), QStringLiteral("Merkur:"), 4, 182, 48);
    makeLabel(panel, QStringLiteral("Label106"), QString(), 52, 182, 58, true);
    makeLabel(panel, QString(), QStringLiteral("Zrození:"), 4, 204, 54, true);
    makeLabel(panel, QStringLiteral("Label107"), QString(), 58, 204, 52, true);
}

void MainWindow::buildInputPanel(QWidget* p) {
    auto button = [this, p](const QString& caption, int x, int y, int w) {
        auto* b = new QPushButton(caption, p);
        b->setGeometry(x, y, w, 20);
        return b;
    };
    makeLabel(p, QString(), QStringLiteral("&Datum a čas:"), 6, 6, 80, true)
        ->setBuddy(makeEdit(p, InputField::NatalDate, 88, 4, 78, 12));
    makeEdit(p, InputField::NatalTime, 168, 4, 44, 5);
    makeLabel(p, QString(), QStringLiteral("S&ouřadnice:"), 6, 28, 80, true)
        ->setBuddy(makeEdit(p, InputField::NatalLon, 88, 26, 60, 5));
    makeEdit(p, InputField::NatalLat, 150, 26, 62, 5);
    natalBack_ = button(QStringLiteral("<<"), 216, 4, 32);
    natalForward_ = button(QStringLiteral(">>"), 250, 4, 32);
    natalStop_ = button(QStringLiteral("Stop"), 216, 26, 66);
    makeBox(p, Box::NatalSummer, QStringLiteral("Letní čas"), 6, 48, 80);
    makeBox(p, Box::NatalWinter, QStringLiteral("Zimní čas"), 88, 48, 80);
    makeBox(p, Box::Arabic, QStringLiteral("Arabské body"), 6, 68, 110);
    arabicButton_ = button(QStringLiteral(">"), 118, 67, 24);
    makeBox(p, Box::Fortune, QStringLiteral("Bod štěstí"), 150, 68, 90);
    makeBox(p, Box::SouthNode, QStringLiteral("Jižní uzel"), 6, 88, 110);

    makeBox(p, Box::Transits, QStringLiteral("&Tranzity"), 150, 88, 90);
    QLabel* tl = makeLabel(p, QString(), QStringLiteral("Datum a &čas:"), 6, 112, 80, true);
    tl->setBuddy(makeEdit(p, InputField::TransitDate, 88, 110, 78, 12));
    makeEdit(p, InputField::TransitTime, 168, 110, 44, 5);
    QLabel* cl = makeLabel(p, QString(), QStringLiteral("Souřadni&ce:"), 6, 134, 80, true);
    cl->setBuddy(makeEdit(p, InputField::TransitLon, 88, 132, 60, 5));
    makeEdit(p, InputField::TransitLat, 150, 132, 62, 5);
    transitBack_ = button(QStringLiteral("<<"), 216, 110, 32);
    transitForward_ = button(QStringLiteral(">>"), 250, 110, 32);
    transitStop_ = button(QStringLiteral("Stop"), 216, 132, 66);
    makeBox(p, Box::TransitSummer, QStringLiteral("Letní čas"), 6, 154, 80);
    makeBox(p, Box::TransitWinter, QStringLiteral("Zimní čas"), 88, 154, 80);
    makeBox(p, Box::Partner, QStringLiteral("Partnerský"), 176, 154, 100);
    makeBox(p, Box::AngleAsc, QStringLiteral("ASC"), 6, 174, 56);
    makeBox(p, Box::AngleMc, QStringLiteral("MC"), 66, 174, 56);
    makeBox(p, Box::AngleDesc, QStringLiteral("Desc."), 126, 174, 64);
    makeBox(p, Box::AngleIc, QStringLiteral("IC."), 194, 174, 56);
    transitGroup_ = {tl,
                     cl,
                     edits_.at(InputField::TransitDate),
                     edits_.at(InputField::TransitTime),
                     edits_.at(InputField::TransitLon),
                     edits_.at(InputField::TransitLat),
                     transitBack_,
                     transitForward_,
                     boxes_.at(Box::ShowTransitValues),
                     boxes_.at(Box::TransitSummer),
                     boxes_.at(Box::TransitWinter),
                     boxes_.at(Box::AngleAsc),
                     boxes_.at(Box::AngleMc),
                     boxes_.at(Box::AngleDesc),
                     boxes_.at(Box::AngleIc),
                     boxes_.at(Box::Partner)};
    angleBoxes_ = {{boxes_.at(Box::AngleAsc), Box::AngleAsc},
                   {boxes_.at(Box::AngleMc), Box::AngleMc},
                   {boxes_.at(Box::AngleDesc), Box::AngleDesc},
                   {boxes_.at(Box::AngleIc), Box::AngleIc}};
    for (const auto& [widget, b] : angleBoxes_) widget->installEventFilter(this);

    makeLabel(p, QString(), QStringLiteral("____________Typy domů__________"), 6, 196, 270);
    regio_ = new QRadioButton(QStringLiteral("Re&giomontanus"), p);
    regio_->setGeometry(6, 212, 130, 18);
    regio_->setChecked(true);
    placidus_ = new QRadioButton(QStringLiteral("Plac&idus"), p);
    placidus_->setGeometry(150, 212, 120, 18);
    connect(regio_, &QRadioButton::clicked, this, [this] {
        session_->inputs.setPlacidus(false);
        calculate();
    });
    connect(placidus_, &QRadioButton::clicked, this, [this] {
        session_->inputs.setPlacidus(true);
        calculate();
    });
    makeLabel(p, QString(), QStringLiteral("_________Zobrazení aspektů_______"), 6, 234, 270);
    makeBox(p, Box::Planets, QStringLiteral("&Planety"), 6, 250, 110)->setChecked(true);
    makeBox(p, Box::Houses, QStringLiteral("Dom&y"), 150, 250, 110);
    makeLabel(p, QString(), QStringLiteral("_________Zobrazení planet_________"), 6, 272, 270);
    smallGlyphs_ = new QCheckBox(QStringLiteral("Menší p&lanety"), p);
    smallGlyphs_->setGeometry(6, 288, 130, 18);
    connect(smallGlyphs_, &QCheckBox::clicked, this, [this](bool checked) {
        session_->window.smallGlyphs = checked;
        calculate();
    });
    makeLabel(p, QString(), QStringLiteral("Úhel mezi planetami:"), 6, 314, 130);
    spacingMinus_ = button(QStringLiteral("-"), 140, 311, 24);
    spacingEdit_ = new QLineEdit(p);
    spacingEdit_->setGeometry(166, 311, 32, 20);
    spacingEdit_->setReadOnly(true);
    spacingEdit_->setAlignment(Qt::AlignCenter);
    spacingPlus_ = button(QStringLiteral("+"), 200, 311, 24);
    connect(spacingMinus_, &QPushButton::clicked, this, [this] { changeSpacing(-1); });
    connect(spacingPlus_, &QPushButton::clicked, this, [this] { changeSpacing(1); });
    connect(spacingEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { storeSpacing(text); });

    connect(natalBack_, &QPushButton::clicked, this, [this] { stepArrow(false, true); });
    connect(natalForward_, &QPushButton::clicked, this, [this] { stepArrow(false, false); });
    connect(transitBack_, &QPushButton::clicked, this, [this] { stepArrow(true, true); });
    connect(transitForward_, &QPushButton::clicked, this, [this] { stepArrow(true, false); });
    connect(natalStop_, &QPushButton::clicked, this, [this] { stopStepping(false); });
    connect(transitStop_, &QPushButton::clicked, this, [this] { stopStepping(true); });
    connect(arabicButton_, &QPushButton::clicked, this, [this] {
        if (ArabicChooser::choose(this, session_->state)) calculate();
    });
}

void MainWindow::buildCommands() {
    int y = 428;
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const CommandButton& c = kCommands[i];
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setGeometry(962, y, 148, 15);
        QFont f = b->font();
        f.setBold(true);
        f.setPixelSize(10);
        b->setFont(f);
        commands_[i] = b;
        if (c.pending) {
            b->setEnabled(false);
            b->setToolTip(QString::fromUtf8(c.pending));
        }
        y += 15;
    }
    auto on = [this](Command c, auto handler) {
        connect(command(c), &QPushButton::clicked, this, handler);
    };
    on(Command::Calculate, [this] { calculate(); });
    on(Command::DegreeMeanings, [this] {
        openModal([this] { return std::make_unique<DegreeMeaningsWindow>(folder_, this); });
    });
    on(Command::AspectTable, [this] {
        openModal([this] { return std::make_unique<AspectTableWindow>(folder_, this); });
    });
    on(Command::SummerTimes, [this] {
        openModal([this] { return std::make_unique<SummerTimeWindow>(session_->db, this); });
    });
    on(Command::Settings, [this] {
        session_->window.useAsNatal = false;
        if (!openModal([this] { return std::make_unique<SettingsDialog>(*session_, this); }) ||
            !session_->window.useAsNatal)
            return;
        // Saved: every value is read again from the record.
        session_->window.useAsNatal = false;
        const bool reread = guarded([this] {
            session_->settings.refresh();
            session_->read_settings();
        });
        if (!reread) return;
        showSpacing();
        session_->window.keepComputedButton = false;
        calculate();
    });
    on(Command::PrimaryDirections, [this] { primaryCommand(); });
    on(Command::PlanetValues, [this] { planetValuesCommand(); });
    on(Command::Names, [this] { namesCommand(); });
    on(Command::Towns, [this] { townsCommand(); });
    on(Command::SaveChart, [this] { saveChartCommand(false); });
    on(Command::SaveTransits, [this] { saveChartCommand(true); });
    // Ctrl+H acts as the command's button, and not while the button is locked.
    auto* valuesKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(valuesKey, &QShortcut::activated, this, [this] {
        if (command(Command::PlanetValues)->isEnabled()) planetValuesCommand();
    });
    on(Command::Searches, [this] {
        zruspdirekci();
        ChartState& st = session_->state;
        st.dateText = session_->inputs.text(InputField::NatalDate);
        openModal([this] { return std::make_unique<SearchWindow>(*session_, this); });
    });
    on(Command::Returns, [this] { returnCommand(); });
    on(Command::SecondaryDirections, [this] { secondaryCommand(); });
    on(Command::SignificantDates, [this] { significantDatesCommand(); });
    on(Command::NatalOrComputed, [this] { natalOrComputed(); });
    on(Command::Version, [this] {
        openModal([this] {
            return std::make_unique<VersionWindow>(*session_, session_->prompter, this);
        });
    });
}

CalculationResult MainWindow::calculate() {
    // The calculation puts everything back on its own failures; an exception that escapes it
    // (the store failing while the inputs are checked) is undone here.
    const ChartState savedState = session_->state;
    const ChartPanels savedPanels = session_->panels;
    const MainInputs::Values savedInputs = session_->inputs.values();
    CalculationResult r;
    if (!guarded([&] { r = calculate_chart(*session_); })) {
        session_->state = savedState;
        session_->panels = savedPanels;
        session_->inputs.restore(savedInputs);
        syncInputsToWidgets();
        return {CalculationResult::Status::Failed};
    }
    syncInputsToWidgets();
    if (r.status == CalculationResult::Status::Busy) return r;
    if (r.ok()) showPanels();
    if (r.focus != InputField::None) edits_.at(r.focus)->setFocus();
    wheel_->update();
    return r;
}

void MainWindow::showPanels() {
    const ChartPanels& p = session_->panels;
    const ChartState& st = session_->state;
    for (const PositionRow& r : kPositionRows) {
        labels_.at(r.positionLabel)->setText(q(p.positions[r.key].position));
        labels_.at(r.signLabel)->setText(q(p.positions[r.key].sign));
        load_sign_glyph(p.positions[r.key].sign, labels_.at(r.signImage), glyphs_);
    }
    const PanelRow& fortune = p.positions[PointKey::stesti];
    labels_.at("Label110")->setText(q(fortune.position));
    labels_.at("Label109")->setText(q(fortune.sign));
    load_sign_glyph(fortune.sign, labels_.at("Image39"), glyphs_);
    const PanelRow& south = p.positions[PointKey::j_uzel];
    labels_.at("Label113")->setText(q(south.position));
    labels_.at("Label112")->setText(q(south.sign));
    load_sign_glyph(south.sign, labels_.at("Image42"), glyphs_);
    if (st.arabicPart >= 1 && st.arabicPart <= 15) {
        const PanelRow& arabic = p.positions[arabic_part_key(st.arabicPart)];
        labels_.at("Label117")->setText(q(p.arabicCaption));
        labels_.at("Label116")->setText(q(arabic.position));
        labels_.at("Label115")->setText(q(arabic.sign));
        load_sign_glyph(arabic.sign, labels_.at("Image43"), glyphs_);
        hoverTargets_[labels_.at("Label117")] = std::string(arabic_part_short_name(st.arabicPart));
        hoverTargets_[labels_.at("Image44")] = std::string(arabic_part_short_name(st.arabicPart));
    }
    for (int h = 1; h <= 12; ++h) {
        const HouseRow& r = kHouseRows[h - 1];
        labels_.at(r.degreeLabel)->setText(q(p.houses[size_t(h)].position));
        labels_.at(r.signLabel)->setText(q(p.houses[size_t(h)].sign));
        load_sign_glyph(p.houses[size_t(h)].sign, labels_.at(r.image), glyphs_);
    }
    for (int i = 0; i < 9; ++i) labels_.at(kElementLabels[i])->setText(q(p.elements[size_t(i)]));
    labels_.at("Label104")->setText(q(p.moonSpeed));
    labels_.at("Label106")->setText(q(p.mercurySpeed));
    labels_.at("Label107")->setText(q(p.dayNight));
}

// Shows the optional rows that are on, each in the next free slot below Chiron.
void MainWindow::layoutOptionalRows() {
    const MainInputs& in = session_->inputs;
    const bool on[] = {in.box(Box::Fortune), in.box(Box::SouthNode), in.box(Box::Arabic)};
    int slot = 0;
    for (int i = 0; i < 3; ++i) {
        const OptionalRow& r = kOptionalRows[i];
        for (const char* name : {r.picture, r.name, r.positionLabel, r.signLabel, r.signImage}) {
            QLabel* l = labels_.at(name);
            l->setVisible(on[i]);
            const bool image = QString(name).startsWith("Image");
            l->move(l->x(), kOptionalTop + kOptionalRow * slot + (image ? 0 : 3));
        }
        if (on[i]) ++slot;
    }
}

void MainWindow::syncInputsToWidgets() {
    syncing_ = true;
    const MainInputs& in = session_->inputs;
    for (const auto& [field, e] : edits_) {
        const QString text = q(in.text(field));
        if (e->text() != text) e->setText(text);
    }
    for (const auto& [b, c] : boxes_) {
        QSignalBlocker block(c);
        c->setChecked(in.box(b));
    }
    QSignalBlocker r1(regio_), r2(placidus_);
    (in.placidus() ? placidus_ : regio_)->setChecked(true);
    syncing_ = false;
}

void MainWindow::onTextEdited(InputField field, const QString& text) {
    if (syncing_) return;
    MainInputs& in = session_->inputs;
    in.setText(field, text.toStdString());
    QLineEdit* e = edits_.at(field);
    const QString model = q(in.text(field));
    if (e->text() != model) {
        const int cursor = e->cursorPosition() - (e->text().size() - model.size());
        e->setText(model);
        e->setCursorPosition(std::max(0, cursor));
    }
}

void MainWindow::onBoxClicked(Box b, bool checked) {
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    if (b == Box::Arabic) {
        if (checked) {
            if (!ArabicChooser::choose(this, st)) {
                boxes_.at(Box::Arabic)->setChecked(false);
                return;
            }
            in.setBox(Box::Arabic, true);
            arabicButton_->show();
        } else {
            in.setBox(Box::Arabic, false);
            arabicButton_->hide();
        }
        layoutOptionalRows();
        calculate();
        return;
    }
    in.setBox(b, checked);
    switch (b) {
        case Box::Planets:
        case Box::Houses: {
            const bool any = in.box(Box::Planets) || in.box(Box::Houses);
            command(Command::AspectTable)->setEnabled(any);
            break;
        }
        case Box::Fortune:
        case Box::SouthNode:
            layoutOptionalRows();
            break;
        case Box::Transits:
            setTransitGroupEnabled(checked);
            if (checked) win.keepComputedButton = true;
            break;
        case Box::AngleAsc:
        case Box::AngleMc:
        case Box::AngleDesc:
        case Box::AngleIc: {
            // A click acts as entering the box, and clears the filter when it unticks it.
            const bool aspects = st.planetAspects || st.houseAspects;
            QCheckBox* c = boxes_.at(b);
            if (in.box(Box::Transits) && checked && aspects) {
                setHoverFilter(hoverTargets_.count(c) ? hoverTargets_.at(c) : std::string());
                return;
            }
            if (!checked && aspects) {
                win.aspectFilter.clear();
                calculate();
            }
            return;
        }
        default:
            break;
    }
    syncInputsToWidgets();
    calculate();
}

void MainWindow::setTransitGroupEnabled(bool enabled) {
    for (QWidget* w : transitGroup_) w->setEnabled(enabled);
    transitStop_->setEnabled(enabled && session_->state.transitStepping);
    if (available(Command::SaveTransits)) command(Command::SaveTransits)->setEnabled(enabled);
    if (!enabled) {
        QSignalBlocker block(boxes_.at(Box::ShowTransitValues));
        boxes_.at(Box::ShowTransitValues)->setChecked(false);
    }
}

void MainWindow::setHoverFilter(const std::string& filter) {
    session_->window.aspectFilter = filter;
    calculate();
}

void MainWindow::changeSpacing(int delta) {
    const int limit = session_->state.planetAngleLimit;
    if ((delta > 0 && limit >= 13) || (delta < 0 && limit <= 1)) return;
    const QString text = QString::number(limit + delta);
    {
        QSignalBlocker block(spacingEdit_);
        spacingEdit_->setText(text);
    }
    if (!storeSpacing(text)) return;
    session_->state.planetAngleLimit = limit + delta;
    calculate();
}

// Writes a new text of the spacing edit into the settings record at once. When the store
// refuses (a locked or read-only file), its message is shown and the edit shows the value the
// chart uses again.
bool MainWindow::storeSpacing(const QString& text) {
    if (text.isEmpty()) return true;
    bool number = false;
    const int value = text.toInt(&number);
    if (number && guarded([&] { write_planet_angle_limit(session_->settings, value); }))
        return true;
    showSpacing();
    return false;
}

// Shows the chart's spacing; the value came from the record, so nothing is written.
void MainWindow::showSpacing() {
    QSignalBlocker block(spacingEdit_);
    spacingEdit_->setText(QString::number(session_->state.planetAngleLimit));
}

void MainWindow::zakaz() {
    for (const auto& [field, e] : edits_) e->setReadOnly(true);
    for (QPushButton* b : commands_) b->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(spacingMinus_), static_cast<QWidget*>(spacingPlus_),
                       static_cast<QWidget*>(natalBack_), static_cast<QWidget*>(natalForward_),
                       static_cast<QWidget*>(smallGlyphs_), static_cast<QWidget*>(regio_),
                       static_cast<QWidget*>(placidus_)})
        w->setEnabled(false);
    for (Box b : {Box::Planets, Box::Houses, Box::Transits, Box::NatalSummer, Box::NatalWinter,
                  Box::TransitSummer, Box::TransitWinter})
        boxes_.at(b)->setEnabled(false);
}

void MainWindow::povol() {
    for (const auto& [field, e] : edits_) e->setReadOnly(false);
    for (int i = 0; i < kCommandCount; ++i)
        if (Command(i) != Command::NatalOrComputed && available(Command(i)))
            commands_[size_t(i)]->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(spacingMinus_), static_cast<QWidget*>(spacingPlus_),
                       static_cast<QWidget*>(smallGlyphs_), static_cast<QWidget*>(regio_),
                       static_cast<QWidget*>(placidus_)})
        w->setEnabled(true);
    for (Box b : {Box::Planets, Box::Houses, Box::Transits, Box::NatalSummer, Box::NatalWinter})
        boxes_.at(b)->setEnabled(true);
    const bool transits = boxes_.at(Box::Transits)->isChecked();
    boxes_.at(Box::TransitSummer)->setEnabled(transits);
    boxes_.at(Box::TransitWinter)->setEnabled(transits);
    MainWindowState& win = session_->window;
    if (win.restoreTransits) {
        win.restoreTransits = false;
        boxes_.at(Box::Transits)->setChecked(true);
        onBoxClicked(Box::Transits, true);
    }
}

bool MainWindow::inputsValid() {
    // The natal inputs and, with the second chart on, the transit ones; a failure has shown its
    // message and put the focus on its input.
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    st.dateText = in.text(InputField::NatalDate);
    st.timeText = in.text(InputField::NatalTime);
    st.lonText = in.text(InputField::NatalLon);
    st.latText = in.text(InputField::NatalLat);
    InputField focus = InputField::None;
    bool valid = false;
    if (!guarded([&] {
            valid = validate_chart_input(st, session_->ephemeris, in, session_->prompter, focus);
        }))
        return false;
    if (!valid && focus != InputField::None) edits_.at(focus)->setFocus();
    return valid;
}

bool MainWindow::validateForStepping(bool transit) {
    if (!inputsValid()) {
        session_->state.calculating = false;
        return false;
    }
    MainInputs& in = session_->inputs;
    const auto serial =
        parse_date_text(in.text(transit ? InputField::TransitDate : InputField::NatalDate));
    if (!serial) return false;
    (transit ? session_->window.transitStepDate : session_->window.natalStepDate) = *serial;
    return true;
}

void MainWindow::stepArrow(bool transit, bool backward) {
    if (!validateForStepping(transit)) return;
    press_step_arrow(session_->window, session_->state, transit, backward);
    zakaz();
    natalBack_->setEnabled(true);
    natalForward_->setEnabled(true);
    if (boxes_.at(Box::Transits)->isChecked()) {
        transitBack_->setEnabled(true);
        transitForward_->setEnabled(true);
    }
}

void MainWindow::stopStepping(bool transit) {
    povol();
    stop_stepping(session_->window, session_->state, transit);
    stepTimer_.stop();
    calculate();
    stepTimer_.start(800);
}

void MainWindow::stepTimerTick() {
    ChartState& st = session_->state;
    // A tick while a calculation shows its message moves nothing.
    if (st.calculating) return;
    natalStop_->setEnabled(st.natalStepping);
    transitStop_->setEnabled(st.transitStepping);
    MainWindowState& win = session_->window;
    MainInputs& in = session_->inputs;
    const MainInputs::Values before = in.values();
    const int natalDate = win.natalStepDate, transitDate = win.transitStepDate;
    if (!step_tick(win, st, in)) return;
    syncInputsToWidgets();
    const CalculationResult r = calculate();
    if (r.ok() || r.status == CalculationResult::Status::Busy) return;
    // A stepped date the chart cannot be computed for (past the table's end): the message is
    // shown once, the dates of the chart on screen come back, both runs stop and the window is
    // unlocked.
    if (r.status == CalculationResult::Status::DateOffTable)
        session_->prompter.message(kDateNotFoundMessage, MessageKind::Error);
    for (InputField f : {InputField::NatalDate, InputField::TransitDate})
        in.setText(f, before.texts[size_t(f)]);
    win.natalStepDate = natalDate;
    win.transitStepDate = transitDate;
    syncInputsToWidgets();
    povol();
    stop_stepping(win, st, false);
    stop_stepping(win, st, true);
    natalStop_->setEnabled(false);
    transitStop_->setEnabled(false);
}

void MainWindow::mailboxTimerTick() {
    if (serve_mailbox(session_->window, session_->state, session_->inputs)) {
        syncInputsToWidgets();
        calculate();
    }
}

void MainWindow::startupTimerTick() {
    if (!session_->state.dstLookupEnabled) return;
    startupTimer_.stop();
    calculate();
}

void MainWindow::versionTimerTick() {
    guarded([this] {
        weekly_check(*session_, session_->prompter, versionLimits_, QDateTime::currentDateTime(),
                     this);
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Key filtering of the eight edits; Enter computes.
    if (event->type() == QEvent::KeyPress) {
        for (const auto& [field, e] : edits_) {
            if (e != watched) continue;
            auto* key = static_cast<QKeyEvent*>(event);
            zruspdirekci();
            session_->window.keepComputedButton = false;
            if (!allowed_key(field, key)) return true;
            return false;
        }
    }
    // Hovering over a row sets the aspect filter, leaving clears it.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const bool enter = event->type() == QEvent::Enter;
        const ChartState& st = session_->state;
        const auto angle = angleBoxes_.find(watched);
        if (angle != angleBoxes_.end()) {
            const char* filters[] = {"ASC. par.", "MC. par.", "DESC. par.", "IC. par."};
            const int i = angle->second == Box::AngleAsc    ? 0
                          : angle->second == Box::AngleMc   ? 1
                          : angle->second == Box::AngleDesc ? 2
                                                            : 3;
            hoverTargets_[watched] = filters[i];
            if (boxes_.at(angle->second)->isChecked() && (st.planetAspects || st.houseAspects))
                setHoverFilter(enter ? filters[i] : std::string());
            return false;
        }
        const auto it = hoverTargets_.find(watched);
        if (it != hoverTargets_.end()) {
            const bool house = QString::fromStdString(it->second).endsWith(QStringLiteral("dům"));
            const bool allowed = house ? st.houseAspects : (st.planetAspects || st.houseAspects);
            if (allowed) setHoverFilter(enter ? it->second : std::string());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::exportNames() {
    // Text files are written without error reports; an error of the store reading the names
    // is shown, and so are files kept because they hold persons the table lacks.
    ExportResult result;
    guarded([&] {
        Cursor names(session_->db, "jmena", true);
        result = export_names(names, folder_.toStdString());
    });
    if (result.kept) session_->prompter.message(result.message, MessageKind::Warning);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A version check waiting for its server (the weekly one or the version window's) would
    // hold the program after its window closed.
    for (VersionCheck* check : findChildren<VersionCheck*>()) check->cancel();
    exportNames();
    QWidget::closeEvent(event);
}

bool MainWindow::storeMoment(bool computed) {
    const MainInputs& in = session_->inputs;
    return guarded([&] {
        session_->settings.refresh();
        OrbSettings s = read_orb_settings(session_->settings);
        (computed ? s.revDate : s.origDate) = in.text(InputField::NatalDate);
        (computed ? s.revTime : s.origTime) = in.text(InputField::NatalTime);
        write_orb_settings(session_->settings, s);
    });
}

void MainWindow::showComputedButton() {
    // A date stepping run leaves it disabled; a new computed chart offers it again.
    command(Command::NatalOrComputed)->setEnabled(true);
    command(Command::NatalOrComputed)->show();
    session_->window.keepComputedButton = true;
}

void MainWindow::returnCommand() {
    bool confirmed = false;
    guarded([&] {
        ReturnDialog dialog(*session_, returnRequest_, dialogOutcome_, this);
        execDialog(dialog);
        confirmed = dialogOutcome_.code == "S";
    });
    guarded([this] { session_->settings.refresh(); });
    if (!confirmed || !storeMoment(false)) return;
    PredictRun run;
    const bool transits = session_->inputs.box(Box::Transits);
    if (!guarded([&] { run = run_return(*session_, returnRequest_); })) return;
    if (transits && !session_->inputs.box(Box::Transits)) setTransitGroupEnabled(false);
    syncInputsToWidgets();
    if (!run.validated || !run.ok) {
        if (run.calculation.focus != InputField::None) edits_.at(run.calculation.focus)->setFocus();
        wheel_->update();
        return;
    }
    showPanels();
    wheel_->update();
    storeMoment(true);
    returnSummer_ = run.summer;
    returnWinter_ = run.winter;
    showComputedButton();
}

void MainWindow::namesCommand() {
    zruspdirekci();
    session_->window.useAsNatal = false;
    guarded([this] {
        NamesWindow names(*session_, folder_, this);
        execDialog(names);
    });
    takeNamesHandover();
}

void MainWindow::townsCommand() {
    zruspdirekci();
    MainWindowState& win = session_->window;
    win.useAsNatal = false;
    win.townsForNames = false;
    guarded([this] {
        TownsWindow towns(*session_, this);
        execDialog(towns);
    });
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    if (win.useAsNatal) {
        in.setText(InputField::NatalLon, st.lonText);
        in.setText(InputField::NatalLat, st.latText);
        win.useAsNatal = false;
        win.keepComputedButton = false;
    }
    if (win.useAsTransit) {
        in.setText(InputField::TransitLon, st.lonText);
        in.setText(InputField::TransitLat, st.latText);
        win.useAsTransit = false;
        tickTransits();
        win.keepComputedButton = false;  // after the box's click, which sets it
    }
    syncInputsToWidgets();
    calculate();
}

void MainWindow::saveChartCommand(bool transit) {
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    win.useAsNatal = true;
    const auto cut = [](const std::string& t) { return std::string(utf8::prefix(t, 10)); };
    st.dateText = in.text(transit ? InputField::TransitDate : InputField::NatalDate);
    st.timeText = in.text(transit ? InputField::TransitTime : InputField::NatalTime);
    st.lonText = cut(in.text(transit ? InputField::TransitLon : InputField::NatalLon));
    st.latText = cut(in.text(transit ? InputField::TransitLat : InputField::NatalLat));
    win.natalDstHandover = !transit && in.box(Box::NatalSummer);
    win.transitDstHandover = transit && in.box(Box::TransitSummer);
    const bool opened = guarded([this] {
        NamesWindow names(*session_, folder_, this);
        execDialog(names);
    });
    // A window that could not open (its message was shown) hands nothing over.
    if (!opened) win.useAsNatal = win.useAsTransit = false;
    takeNamesHandover();
    // The chart is computed whatever the window left (the names hand-over computed already).
    if (!nameHandedOver_) calculate();
}

void MainWindow::takeNamesHandover() {
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    nameHandedOver_ = false;
    if (win.useAsNatal) {
        in.setText(InputField::NatalDate, st.dateText);
        in.setText(InputField::NatalTime, st.timeText);
        in.setText(InputField::NatalLon, st.lonText);
        in.setText(InputField::NatalLat, st.latText);
        in.setBox(Box::NatalSummer, win.natalDstHandover);
        win.keepComputedButton = false;
        syncInputsToWidgets();
        calculate();
        win.useAsNatal = false;
        nameHandedOver_ = true;
    }
    if (win.useAsTransit) {
        in.setText(InputField::TransitDate, st.dateText);
        in.setText(InputField::TransitTime, st.timeText);
        in.setText(InputField::TransitLon, st.lonText);
        in.setText(InputField::TransitLat, st.latText);
        win.useAsTransit = false;
        win.keepComputedButton = false;
        in.setBox(Box::TransitSummer, win.transitDstHandover);
        syncInputsToWidgets();
        if (!tickTransits()) calculate();
        nameHandedOver_ = true;
    }
}

bool MainWindow::tickTransits() {
    session_->state.transitMode = true;
    if (boxes_.at(Box::Transits)->isChecked()) return false;
    // The box's own click: the transit group is enabled and the chart computed.
    boxes_.at(Box::Transits)->click();
    return true;
}

void MainWindow::planetValuesCommand() {
    // The command computes silently and puts the inputs back; the edits follow the model
    // without hiding "Natální / vypočtený".
    ValuesReport report;
    programEdit_ = true;
    const bool done = guarded([&] { report = run_point_values(*session_); });
    programEdit_ = false;
    syncInputsToWidgets();
    wheel_->update();
    if (!done) return;
    showPanels();
    if (!report.ok) {
        if (report.focus != InputField::None) edits_.at(report.focus)->setFocus();
        return;
    }
    guarded([&] {
        PointValuesWindow window(report.lines(), this);
        execDialog(window);
    });
}

void MainWindow::secondaryCommand() {
    zruspdirekci();
    bool confirmed = false;
    guarded([&] {
        SecondaryDialog dialog(*session_, directionYears_, dialogOutcome_, this);
        execDialog(dialog);
        confirmed = dialogOutcome_.code == "D";
    });
    guarded([this] { session_->settings.refresh(); });
    natalSummerSaved_ = session_->inputs.box(Box::NatalSummer);
    natalWinterSaved_ = session_->inputs.box(Box::NatalWinter);
    if (!confirmed || !storeMoment(false)) return;
    PredictRun run;
    const bool transits = session_->inputs.box(Box::Transits);
    if (!guarded([&] { run = run_secondary(*session_, directionYears_); })) return;
    if (transits && !session_->inputs.box(Box::Transits)) setTransitGroupEnabled(false);
    syncInputsToWidgets();
    if (!run.validated) return;
    // The directed moment is stored and offered even when its day lies off the table (the
    // calculation has said so).
    storeMoment(true);
    showComputedButton();
    if (run.ok) showPanels();
    wheel_->update();
}

void MainWindow::significantDatesCommand() {
    if (!inputsValid()) return;
    MainInputs& in = session_->inputs;
    bool confirmed = false;
    guarded([&] {
        SignificantDatesDialog dialog(*session_, in.text(InputField::NatalDate),
                                      significantRequest_, dialogOutcome_, this);
        execDialog(dialog);
        confirmed = dialogOutcome_.code == "N";
    });
    guarded([this] { session_->settings.refresh(); });
    if (!confirmed) return;
    RetroOutcome outcome;
    bool written = false;
    if (!guarded([&] {
            outcome = find_retrogrades(session_->db, significantRequest_);
            if (outcome.ok) written = write_retro_file(outcome.events, folder_.toStdString());
        }))
        return;
    if (!outcome.ok) {
        session_->prompter.message(outcome.message, MessageKind::Error);
        return;
    }
    if (outcome.events.empty()) {
        session_->prompter.message(kNoRetroDateMessage, MessageKind::Information);
        return;
    }
    if (!written)
        session_->prompter.message(std::string("Soubor ") + kRetroFile + " nelze zapsat.",
                                   MessageKind::Warning);
    guarded([&] {
        RetroWindow window(folder_, this);
        // The list found now, with the clock of each station beside its line (the file keeps
        // the lines alone, and an unwritten one would show an earlier search).
        QStringList lines;
        for (const RetroEvent& e : outcome.events) lines << q(e.listed_line());
        window.memo()->setPlainText(lines.join(QLatin1Char('\n')));
        execDialog(window);
    });
}

void MainWindow::natalOrComputed() {
    MainInputs& in = session_->inputs;
    OrbSettings s;
    if (!guarded([&] {
            session_->settings.refresh();
            s = read_orb_settings(session_->settings);
        }))
        return;
    programEdit_ = true;
    in.setText(InputField::NatalDate, s.origDate);
    in.setText(InputField::NatalTime, s.origTime);
    in.setText(InputField::TransitDate, s.revDate);
    in.setText(InputField::TransitTime, s.revTime);
    if (!in.box(Box::Transits)) {
        in.setBox(Box::Transits, true);
        setTransitGroupEnabled(true);
    }
    // A direction's computed chart keeps the birth's summer time: the boxes are set as by a
    // click before the calculation, which then leaves them as they are.
    if (dialogOutcome_.code == "D") {
        in.setBox(Box::TransitSummer, natalSummerSaved_);
        in.setBox(Box::TransitWinter, natalWinterSaved_);
        if (!natalSummerSaved_ && !natalWinterSaved_) session_->state.transitDstSettled = true;
    } else if (dialogOutcome_.code == "S") {
        // The return's clock with the boxes it was found with: in the repeated autumn hour the
        // clock alone does not say which of its two passes it is.
        in.setBox(Box::TransitSummer, returnSummer_);
        in.setBox(Box::TransitWinter, returnWinter_);
        session_->state.transitDstSettled = true;
    }
    session_->window.keepComputedButton = false;
    syncInputsToWidgets();
    calculate();
    programEdit_ = false;
}

void MainWindow::buildDirectionBar() {
    DirectionBar& d = directionBar_;
    d.bar = new QFrame(this);
    d.bar->setObjectName(QStringLiteral("DirectionBar"));
    d.bar->setGeometry(8, 658, 641, 24);
    auto button = [&](const char* name, const char* caption, int x, int w) {
        auto* b = new QPushButton(QString::fromUtf8(caption), d.bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 1, w, 22);
        return b;
    };
    d.arrow = new QLabel(d.bar);
    d.arrow->setObjectName(QStringLiteral("Image45"));
    d.arrow->setGeometry(0, 1, 24, 22);
    d.plus = button("Button8888", "+", 26, 24);
    d.minus = button("Button8889", "-", 52, 24);
    d.exact = button("BitBtn1", "A", 78, 24);
    d.exact->setToolTip(QStringLiteral("Tabulka aspektů"));
    d.year = new QLabel(QStringLiteral("XX"), d.bar);
    d.year->setObjectName(QStringLiteral("Label118"));
    d.year->setGeometry(108, 1, 60, 22);
    d.houses = new QLabel(d.bar);
    d.houses->setObjectName(QStringLiteral("Label119"));
    d.houses->setGeometry(170, 1, 216, 22);
    d.stop = button("Buttonxx6x", "Zastavit", 388, 80);
    d.results = button("Buttonbla8", "Výstup", 470, 80);
    d.cancel = button("Buttonzr8", "Zrušit p.d.", 552, 89);
    d.bar->hide();
    d.exact->hide();
    d.stop->hide();
    d.results->hide();

    connect(d.plus, &QPushButton::clicked, this, [this] { directionStep(true); });
    connect(d.minus, &QPushButton::clicked, this, [this] { directionStep(false); });
    connect(d.exact, &QPushButton::clicked, this, [this] {
        openModal([this] { return std::make_unique<AspectTableWindow>(folder_, this); });
    });
    connect(d.stop, &QPushButton::clicked, this, [this] { directions_->run.stopRequested = true; });
    connect(d.results, &QPushButton::clicked, this, [this] {
        directions_->run.stopRequested = true;
        if (directionStepping_) return;  // the window opens once the stepping has stopped
        guarded([this] {
            DirectionResultsWindow window(*session_, folder_, directions_->run.natalDate, this);
            execDialog(window);
        });
        calculate();
    });
    connect(d.cancel, &QPushButton::clicked, this, [this] {
        if (!directions_->run.active) return;
        zruspdirekci();
        // During the stepping the inputs are put back once the run's loop has ended.
        if (directionStepping_)
            directionRestorePending_ = true;
        else
            restoreDirectionInputs();
    });
}

void MainWindow::restoreDirectionInputs() {
    const DirectionRun& run = directions_->run;
    MainInputs& in = session_->inputs;
    programEdit_ = true;
    in.setText(InputField::NatalDate, run.savedDate);
    in.setText(InputField::NatalTime, run.savedTime);
    in.setText(InputField::NatalLon, run.savedLon);
    in.setText(InputField::NatalLat, run.savedLat);
    programEdit_ = false;
    syncInputsToWidgets();
    calculate();
}

void MainWindow::showDirection() {
    const DirectionRun& run = directions_->run;
    DirectionBar& d = directionBar_;
    syncInputsToWidgets();
    boxes_.at(Box::Planets)->setEnabled(!run.active);
    boxes_.at(Box::Houses)->setEnabled(!run.active);
    command(Command::PrimaryDirections)->setVisible(!run.active);
    d.bar->setVisible(run.active && run.barVisible);
    command(Command::AspectTable)
        ->setEnabled(session_->inputs.box(Box::Planets) || session_->inputs.box(Box::Houses));
    if (!run.active) return;
    if (run.barVisible) {
        // The arrow is read from the program folder each time a direction is shown.
        d.arrow->setPixmap(QPixmap(QDir(folder_).filePath(
            run.forward ? QStringLiteral("sipkad.bmp") : QStringLiteral("sipkan.bmp"))));
        d.year->setText(
            QString::fromStdString(direction_year_text(run.yearValue, session_->format)));
        d.year->setToolTip(QString::fromStdString(
            direction_due_date(run.natalDate, run.yearValue, session_->format)));
        d.houses->setText(QString::fromStdString(run.housesText));
    }
    d.exact->setVisible(run.exactVisible);
    d.results->setVisible(run.exportVisible);
    d.stop->setVisible(run.stopVisible);
    showPanels();
    wheel_->update();
}

void MainWindow::directionStep(bool plus) {
    if (!directions_->run.active || directionStepping_) return;
    guarded([&] { plus ? directions_->plus() : directions_->minus(); });
    showDirection();
    if (plus && directions_->run.limitReached)
        session_->prompter.message(kDirectionArcLimitMessage, MessageKind::Information);
}

void MainWindow::primaryCommand() {
    if (directions_->run.active || directionStepping_) return;
    bool confirmed = false;
    guarded([&] {
        PrimaryDirectionDialog dialog(directionRequest_, session_->prompter, this);
        execDialog(dialog);
        confirmed = directionRequest_.outcome != 2 && directionRequest_.startShift != 0;
    });
    if (!confirmed) return;
    // Automatic stepping keeps the window alive: its buttons stop the run between steps.
    directions_->progress = [this](const ProgressStep&) {
        showDirection();
        QCoreApplication::processEvents();
        return !directions_->run.stopRequested;
    };
    directionStepping_ = true;
    directionRestorePending_ = false;
    bool started = false;
    programEdit_ = true;
    guarded([&] { started = directions_->start(directionRequest_); });
    programEdit_ = false;
    directionStepping_ = false;
    directions_->progress = nullptr;
    if (!started && directions_->run.active) directions_->cancel();
    showDirection();
    if (directionRestorePending_) {
        directionRestorePending_ = false;
        restoreDirectionInputs();
    }
}

void MainWindow::zruspdirekci() {
    if (!directions_ || !directions_->run.active) return;
    directions_->cancel();
    directionBar_.bar->hide();
    directionBar_.results->hide();
    syncInputsToWidgets();
    boxes_.at(Box::Planets)->setEnabled(true);
    boxes_.at(Box::Houses)->setEnabled(true);
    command(Command::PrimaryDirections)->show();
    command(Command::AspectTable)
        ->setEnabled(session_->inputs.box(Box::Planets) || session_->inputs.box(Box::Houses));
}

}  // namespace horalun
