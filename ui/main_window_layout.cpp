// The main window's widgets: the panels, the inputs, the command column and how the panels
// show the chart.
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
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
#include "core/house_systems.h"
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
#include "ui/clock_button.h"
#include "ui/degree_meanings_window.h"
#include "ui/direction_results_window.h"
#include "ui/guarded.h"
#include "ui/key_filter.h"
#include "ui/main_window_layout.h"
#include "ui/names_window.h"
#include "ui/point_values_window.h"
#include "ui/primary_direction_dialog.h"
#include "ui/qt_text.h"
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

using namespace main_window_layout;

// A command counts as available only when its kCommands entry has no pending text. buildCommands
// disables exactly those buttons and shows the pending text as their tooltip.
bool MainWindow::available(Command c) const {
    return kCommands[size_t(c)].pending == nullptr;
}

// Finds a label that makeLabel or makeImage registered under its object name. It returns nullptr
// for an unknown name, whereas the labels_.at calls elsewhere throw std::out_of_range.
QLabel* MainWindow::label(const QString& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

// Places a 16 px high label at an absolute position. Only labels given a non-empty name get an
// object name and an entry in labels_, so later code can rewrite their text. Unnamed labels stay
// fixed captions. A repeated name overwrites the earlier map entry.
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

// Places a 20×20 label for a pixmap, such as a glyph or a sign picture, and always registers it by
// name. The caller sets the pixmap, here or later through load_sign_glyph.
QLabel* MainWindow::makeImage(QWidget* parent, const QString& name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, 20, 20);
    l->setObjectName(name);
    labels_[name] = l;
    return l;
}

// Registers the edit in edits_ under its field and routes its events through this window's event
// filter. textEdited fires only on user typing and not on setText, so onTextEdited sees only user
// edits. Return in any of these inputs runs a full calculate().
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

// The box is registered under its Box key. clicked fires only on user action, not on setChecked,
// so programmatic changes such as the initial Planets check never reach onBoxClicked.
QCheckBox* MainWindow::makeBox(QWidget* parent, Box b, const QString& caption, int x, int y,
                               int w) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(x, y, w, 18);
    boxes_[b] = c;
    connect(c, &QCheckBox::clicked, this, [this, b](bool checked) { onBoxClicked(b, checked); });
    return c;
}

// Each kPositionRows entry gets one row, kRow pixels apart from y = 7. For example, row index 2
// sits at y = 7 + 2*kRow. Text labels sit 3 px below the 20 px pictures so the two line up
// visually.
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
        // The name and the glyph map to the same filter key in hoverTargets_, and both pass their
        // events through this window's filter, so either widget can be looked up on hover.
        hoverTargets_[name] = r.filter;
        hoverTargets_[glyph] = r.filter;
        name->installEventFilter(this);
        glyph->installEventFilter(this);
    }
    // Every optional row is first created at kOptionalTop. layoutOptionalRows later hides them or
    // moves them into consecutive slots, depending on which boxes are on.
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
    // These hover keys are attached through fixed object names, so those names must already exist
    // from the kOptionalRows loop above. Otherwise labels_.at throws.
    hoverTargets_[labels_.at("Label111")] = "Bod štěstí";
    hoverTargets_[labels_.at("Image40")] = "Bod štěstí";
    hoverTargets_[labels_.at("Label114")] = "Již. Uzel";
    hoverTargets_[labels_.at("Image41")] = "Již. Uzel";
    // This box is built here but appears in transitGroup_ in buildInputPanel, which reads it with
    // boxes_.at. This panel must therefore be built before the input panel.
    makeBox(panel, Box::ShowTransitValues, QStringLiteral("Zobrazit hodnoty tranzit&ů"), 8,
            kShowValuesTop, 250);
}

// There are twelve house rows from kHouseRows, each kRow apart from y = 8. Only the bold caption
// carries a hover target.
void MainWindow::buildHousePanel(QWidget* panel) {
    for (size_t i = 0; i < std::size(kHouseRows); ++i) {
        const HouseRow& r = kHouseRows[i];
        const int y = 8 + kRow * int(i);
        QLabel* caption =
            makeLabel(panel, QString(), QString::fromUtf8(r.caption), 10, y + 3, 70, true);
        makeLabel(panel, r.degreeLabel, QString(), 90, y + 3, 80, true);
        makeLabel(panel, r.signLabel, QString(), 175, y + 3, 75);
        makeImage(panel, r.image, 255, y);
        // The index is 0-based, so the hover text uses i + 1. Index 0 becomes "1. dům".
        hoverTargets_[caption] = std::to_string(i + 1) + ". dům";
        caption->installEventFilter(this);
    }
}

// The nine captions pair by index with kElementLabels. Rows are 16 px apart from y = 3, so the
// last one is at 3 + 16*8 = 131, just above the speed block that starts at 150.
void MainWindow::buildElementPanel(QWidget* panel) {
    const char* captions[] = {"Oheň:",  "Voda:",      "Vzduch:",     "Země:",      "Základní:",
                              "Pevná:", "Pohyblivá:", "Elektrická:", "Magnetická:"};
    for (int i = 0; i < 9; ++i) {
        makeLabel(panel, QString(), QString::fromUtf8(captions[i]), 4, 3 + 16 * i, 74);
        makeLabel(panel, kElementLabels[i], QString(), 80, 3 + 16 * i, 28, true);
    }
    makeLabel(panel, QString(), QStringLiteral("Rychlosti:"), 4, 150, 100, true);
    makeLabel(panel, QString(), QStringLiteral("Měsíc:"), 4, 166, 48);
    // showPanels fills Label104, Label106 and Label107 with the moon speed, the mercury speed and
    // dayNight.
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
    // setBuddy makes the & mnemonic in the label focus the edit that follows it. Date edits allow
    // 12 characters, and time and coordinate edits allow 5.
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
    // Two clock buttons are made: index 0 serves the natal block at y 47 and index 1 the transit
    // block at y 153. A choice is stored in the inputs and pushed back to the widgets before the
    // chart is recalculated.
    for (const bool second : {false, true}) {
        auto* b = new ClockButton(p);
        b->setGeometry(176, second ? 153 : 47, 106, 20);
        b->usedLabel()->setGeometry(8, second ? 155 : 49, 164, 16);
        b->chosen = [this, second](const ClockChoice& c) {
            session_->inputs.setClockChoice(second, c);
            syncInputsToWidgets();
            calculate();
        };
        clockButtons_[second ? 1 : 0] = b;
    }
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
    makeBox(p, Box::AngleAsc, QStringLiteral("ASC"), 6, 174, 50);
    makeBox(p, Box::AngleMc, QStringLiteral("MC"), 56, 174, 44);
    makeBox(p, Box::AngleDesc, QStringLiteral("Desc."), 100, 174, 58);
    makeBox(p, Box::AngleIc, QStringLiteral("IC."), 158, 174, 44);
    makeBox(p, Box::Partner, QStringLiteral("Partnerský"), 202, 174, 84);
    // transitGroup_ gathers the widgets that belong to the transit block, including the second
    // clock button and its label. Every .at lookup here needs the widget to exist already,
    // including ShowTransitValues from buildPositionPanel.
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
                     boxes_.at(Box::Partner),
                     clockButtons_[1],
                     clockButtons_[1]->usedLabel()};
    // angleBoxes_ maps each angle checkbox back to its Box key. The event filter installed below
    // can then tell which angle box an event came from.
    angleBoxes_ = {{boxes_.at(Box::AngleAsc), Box::AngleAsc},
                   {boxes_.at(Box::AngleMc), Box::AngleMc},
                   {boxes_.at(Box::AngleDesc), Box::AngleDesc},
                   {boxes_.at(Box::AngleIc), Box::AngleIc}};
    for (const auto& [widget, b] : angleBoxes_) widget->installEventFilter(this);

    makeLabel(p, QString(), QStringLiteral("____________Typy domů__________"), 6, 196, 270);
    // The house systems as a list; Alt+G and Alt+I still choose Regiomontanus and Placidus.
    houseSystems_ = new QComboBox(p);
    houseSystems_->setGeometry(6, 213, 276, 20);
    // Each item stores its HouseSystem as int item data. The '&' mnemonic markers are stripped
    // from the captions because a combo box item would show them literally.
    for (const HouseSystemInfo& h : kHouseSystems)
        houseSystems_->addItem(QString::fromUtf8(h.caption).remove(QLatin1Char('&')),
                               int(h.system));
    // activated fires only when the user picks an item, so setting the current index from code
    // does not call chooseHouseSystem again.
    connect(houseSystems_, &QComboBox::activated, this, [this](int index) {
        chooseHouseSystem(HouseSystem(houseSystems_->itemData(index).toInt()));
    });
    for (const auto& [key, system] : {std::pair{Qt::Key_G, HouseSystem::Regiomontanus},
                                      std::pair{Qt::Key_I, HouseSystem::Placidus}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, system] {
            if (houseSystems_->isEnabled()) chooseHouseSystem(system);
        });
    }
    makeLabel(p, QString(), QStringLiteral("_________Zobrazení aspektů_______"), 6, 234, 270);
    // Planets starts checked. setChecked does not emit clicked, so onBoxClicked is not called at
    // startup.
    makeBox(p, Box::Planets, QStringLiteral("&Planety"), 6, 250, 110)->setChecked(true);
    makeBox(p, Box::Houses, QStringLiteral("Dom&y"), 150, 250, 110);
    makeLabel(p, QString(), QStringLiteral("_________Zobrazení planet_________"), 6, 272, 270);
    smallGlyphs_ = new QCheckBox(QStringLiteral("Menší p&lanety"), p);
    smallGlyphs_->setGeometry(6, 288, 130, 18);
    // smallGlyphs_ is not part of boxes_. Its state is written straight into session_->window and
    // takes effect through a full recalculation.
    connect(smallGlyphs_, &QCheckBox::clicked, this, [this](bool checked) {
        session_->window.smallGlyphs = checked;
        calculate();
    });
    makeLabel(p, QString(), QStringLiteral("Úhel mezi planetami:"), 6, 314, 130);
    spacingMinus_ = button(QStringLiteral("-"), 140, 311, 24);
    // The spacing edit is read-only, so its value changes only through the -/+ buttons via
    // changeSpacing. textChanged also fires on programmatic setText, so every shown value is
    // passed to storeSpacing.
    spacingEdit_ = new QLineEdit(p);
    spacingEdit_->setGeometry(166, 311, 32, 20);
    spacingEdit_->setReadOnly(true);
    spacingEdit_->setAlignment(Qt::AlignCenter);
    spacingPlus_ = button(QStringLiteral("+"), 200, 311, 24);
    connect(spacingMinus_, &QPushButton::clicked, this, [this] { changeSpacing(-1); });
    connect(spacingPlus_, &QPushButton::clicked, this, [this] { changeSpacing(1); });
    connect(spacingEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { storeSpacing(text); });

    // The first argument to stepArrow selects the transit block, and the second selects the
    // backward direction. Each Stop button ends stepping for its own block.
    connect(natalBack_, &QPushButton::clicked, this, [this] { stepArrow(false, true); });
    connect(natalForward_, &QPushButton::clicked, this, [this] { stepArrow(false, false); });
    connect(transitBack_, &QPushButton::clicked, this, [this] { stepArrow(true, true); });
    connect(transitForward_, &QPushButton::clicked, this, [this] { stepArrow(true, false); });
    connect(natalStop_, &QPushButton::clicked, this, [this] { stopStepping(false); });
    connect(transitStop_, &QPushButton::clicked, this, [this] { stopStepping(true); });
    // The chart is recalculated only when the chooser reports a change.
    connect(arabicButton_, &QPushButton::clicked, this, [this] {
        if (ArabicChooser::choose(this, session_->state)) calculate();
    });
}

// The command buttons form a column at x = 962. Button i sits at y = 428 + 15*i and is stored in
// commands_ at the same index as its kCommands entry.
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
    // The on helper connects a command button's clicked signal to the given handler. Buttons
    // locked by pending text are still connected but cannot be clicked.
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
    // useAsNatal is cleared before the dialog opens and serves as the signal that the dialog
    // saved. Settings are reread only when openModal reports success and the flag was set, and the
    // flag is reset before rereading.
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
        // If guarded reports that the reread failed, the spacing display and the chart are left as
        // they were.
        if (!reread) return;
        showSpacing();
        // keepComputedButton is cleared before the recalculation that follows a settings reread.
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
    // zruspdirekci runs first. The natal date text currently typed is then copied into the chart
    // state so the search window opens with it.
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

// The labels are filled from the text already prepared in session_->panels, so no calculation
// happens here. The caption label is resized to fit its text and hidden when the text is empty.
void MainWindow::showPanels() {
    const ChartPanels& p = session_->panels;
    const ChartState& st = session_->state;
    shownCaption_->setText(QString::fromStdString(session_->shownCaption));
    shownCaption_->adjustSize();
    shownCaption_->setVisible(!session_->shownCaption.empty());
    for (const PositionRow& r : kPositionRows) {
        labels_.at(r.positionLabel)->setText(q(p.positions[r.key].position));
        labels_.at(r.signLabel)->setText(q(p.positions[r.key].sign));
        load_sign_glyph(p.positions[r.key].sign, labels_.at(r.signImage), glyphs_);
    }
    // The fortune and south node texts are written on every call, even when layoutOptionalRows
    // keeps their rows hidden.
    const PanelRow& fortune = p.positions[PointKey::stesti];
    labels_.at("Label110")->setText(q(fortune.position));
    labels_.at("Label109")->setText(q(fortune.sign));
    load_sign_glyph(fortune.sign, labels_.at("Image39"), glyphs_);
    const PanelRow& south = p.positions[PointKey::j_uzel];
    labels_.at("Label113")->setText(q(south.position));
    labels_.at("Label112")->setText(q(south.sign));
    load_sign_glyph(south.sign, labels_.at("Image42"), glyphs_);
    // The arabic row is filled only for part numbers 1 to 15. For any other value its labels keep
    // their previous text.
    if (st.arabicPart >= 1 && st.arabicPart <= 15) {
        const PanelRow& arabic = p.positions[arabic_part_key(st.arabicPart)];
        labels_.at("Label117")->setText(q(p.arabicCaption));
        labels_.at("Label116")->setText(q(arabic.position));
        labels_.at("Label115")->setText(q(arabic.sign));
        load_sign_glyph(arabic.sign, labels_.at("Image43"), glyphs_);
        hoverTargets_[labels_.at("Label117")] = std::string(arabic_part_short_name(st.arabicPart));
        hoverTargets_[labels_.at("Image44")] = std::string(arabic_part_short_name(st.arabicPart));
    }
    // p.houses is indexed by house number 1 to 12, while kHouseRows is 0-based, hence kHouseRows[h
    // - 1].
    for (int h = 1; h <= 12; ++h) {
        const HouseRow& r = kHouseRows[h - 1];
        labels_.at(r.degreeLabel)->setText(q(p.houses[size_t(h)].position));
        labels_.at(r.signLabel)->setText(q(p.houses[size_t(h)].sign));
        load_sign_glyph(p.houses[size_t(h)].sign, labels_.at(r.image), glyphs_);
    }
    // The nine element texts follow the same order as kElementLabels and the captions in
    // buildElementPanel.
    for (int i = 0; i < 9; ++i) labels_.at(kElementLabels[i])->setText(q(p.elements[size_t(i)]));
    labels_.at("Label104")->setText(q(p.moonSpeed));
    labels_.at("Label106")->setText(q(p.mercurySpeed));
    labels_.at("Label107")->setText(q(p.dayNight));
}

// Shows the optional rows that are on, each in the next free slot below Chiron.
void MainWindow::layoutOptionalRows() {
    // The order of on[] must match kOptionalRows: fortune, south node, arabic.
    const MainInputs& in = session_->inputs;
    const bool on[] = {in.box(Box::Fortune), in.box(Box::SouthNode), in.box(Box::Arabic)};
    int slot = 0;
    for (int i = 0; i < 3; ++i) {
        const OptionalRow& r = kOptionalRows[i];
        // Hidden rows are still moved to the current slot, but only visible rows advance it. With
        // fortune off and south node and arabic on, south node lands at kOptionalTop and arabic at
        // kOptionalTop + kOptionalRow.
        for (const char* name : {r.picture, r.name, r.positionLabel, r.signLabel, r.signImage}) {
            QLabel* l = labels_.at(name);
            l->setVisible(on[i]);
            // Pictures sit at the slot top and text labels 3 px lower, the same offset
            // buildPositionPanel uses. Whether a label is a picture is decided by its name
            // starting with "Image".
            const bool image = QString(name).startsWith("Image");
            l->move(l->x(), kOptionalTop + kOptionalRow * slot + (image ? 0 : 3));
        }
        if (on[i]) ++slot;
    }
}

}  // namespace horalun
