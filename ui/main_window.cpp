/*
 * Implements the main window: the message-box prompter, the constructor, and the handlers for
 * commands, check boxes, edits, stepping and timers. The constructor builds the panels, fills the
 * inputs with the current Prague time and computes the first chart. The session's input model
 * holds the values. syncInputsToWidgets copies the model into the edits and boxes under a syncing_
 * flag, so those writes are not taken back as edits. Work against the store runs through guarded,
 * and calculate() puts back the state, panels and inputs when the calculation throws. Four timers
 * drive date stepping, the mailbox, a one-shot start-up recalculation and a version check.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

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
#include "predict/composite.h"
#include "predict/davison.h"
#include "predict/point_values.h"
#include "predict/return_command.h"
#include "predict/solar_arc_chart.h"
#include "predict/transit_timeline.h"
#include "search/aspect_search.h"
#include "ui/arabic_chooser.h"
#include "ui/aspect_table.h"
#include "ui/chart_report.h"
#include "ui/chart_wheel.h"
#include "ui/clock_button.h"
#include "ui/degree_meanings_window.h"
#include "ui/direction_results_window.h"
#include "ui/glyph_outlines.h"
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

// Maps the kind to a critical, warning or information box, each titled with the program name; any
// kind other than Error or Warning gets the information box.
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

// Only an explicit Yes counts; No, or closing the box, gives false.
bool MessageBoxPrompter::ask_yes_no(std::string_view text) {
    return QMessageBox::question(parent_, QStringLiteral("Horalun"), q(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

MainWindow::MainWindow(const QString& folder, Prompter* prompter, QWidget* parent)
    : QWidget(parent), folder_(folder), glyphs_(folder) {
    // Without a prompter from the caller, the window makes its own message-box one and keeps it in
    // ownPrompter_.
    if (!prompter) {
        ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
        prompter = ownPrompter_.get();
    }
    // The database file sits in the program's folder.
    session_ = std::make_unique<ChartSession>(
        Database::open(QDir(folder).filePath("data.tdb").toStdString()), *prompter,
        folder.toStdString());
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    // The house system chosen last time (Regiomontanus in a file without the setting).
    in.setHouseSystem(house_system_by_number(read_orb_settings(session_->settings).houseSystem)
                          .value_or(HouseSystem::Regiomontanus));
    // Numbers the program writes use the locale's decimal separator; dates always use ".".
    const QString decimalPoint = QLocale().decimalPoint();
    // Only a single ASCII character fits TextFormat's char. For example, a Czech locale gives ','.
    // Any other separator leaves the session's format as it is.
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
    wheel_->pictureMarks = [this] { return chart_wheel_marks(*session_); };
    wheel_->setParent(this);
    wheel_->move(8, 8);
    // The session asks for a repaint through this callback.
    session_->redrawWheel = [this] { wheel_->update(); };
    // The wheel's own menu: charts made from the one on screen.
    wheel_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action goes on the window, so Ctrl+key works with any child focused under
    // WindowShortcut. It also goes on the wheel, so it appears in the wheel's context menu. The
    // member pointer is called on this.
    const auto wheelAction = [this](const char* text, Qt::Key key, void (MainWindow::*run)()) {
        auto* a = new QAction(QString::fromUtf8(text), wheel_);
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        wheel_->addAction(a);
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    davisonAction_ = wheelAction("Davisonův horoskop (střed času a místa s partnerem)", Qt::Key_D,
                                 &MainWindow::davisonCommand);
    compositeAction_ = wheelAction("Složený horoskop (středy bodů s partnerem)", Qt::Key_K,
                                   &MainWindow::compositeCommand);
    wheelAction("Direkce slunečním obloukem…", Qt::Key_L, &MainWindow::solarArcCommand);
    wheelAction("Tisk zprávy…", Qt::Key_P, &MainWindow::printReportCommand);
    wheelAction("Uložit zprávu jako PDF…", Qt::Key_E, &MainWindow::saveReportCommand);
    wheelAction("Uložit zprávu s časovou osou tranzitů…", Qt::Key_T,
                &MainWindow::saveReportWithTimelineCommand);
    // Reports and large pictures draw the glyphs from their outlines.
    draw_glyphs_from_outlines(glyphs_);
    // What the wheel shows when it is not the chart of the inputs.
    shownCaption_ = new QLabel(wheel_);
    shownCaption_->setObjectName(QStringLiteral("shownCaption"));
    shownCaption_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff8d0; border: 1px solid #a08000; padding: 2px; "
                       "font-weight: bold; }"));
    shownCaption_->move(4, 4);
    shownCaption_->hide();

    // White panels get an opaque white background; the others keep the window's.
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
    // After an edit of the natal moment, the computed-chart button is hidden. It stays shown only
    // while programEdit_ is set or keepComputedButton is on.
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

    // Both charts start at the current Prague date and time. The summer and winter boxes are set
    // only when the time zone was known.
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

    // The first chart is computed with windowCreating up and the summer-time lookup still off;
    // both change only after it returns.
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
    // Intervals: the version check every 10 s, stepping every 800 ms, the mailbox every 300 ms,
    // and one start-up tick after 700 ms.
    versionTimer_.start(10000);
    stepTimer_.start(800);
    mailboxTimer_.start(300);
    startupTimer_.setSingleShot(true);
    // The single start-up tick computes the chart again with the summer-time lookup now on.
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
    // Without the tz database the clock is UTC+1, and known and both flags stay false.
    if (!prague.isValid()) {
        // Central European standard time, the summer time left to the table's lookup.
        c.clock = utc.addSecs(3600);
        return c;
    }
    // The offset is taken for that UTC instant, so the repeated autumn hour gets the offset of the
    // actual moment; 7200 s marks summer time.
    const int offset = prague.offsetFromUtc(utc);
    c.clock = utc.addSecs(offset);
    c.summer = offset == 7200;
    c.winter = offset == 0;
    c.known = true;
    return c;
}

MainWindow::~MainWindow() = default;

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
    // The widgets follow the model after every run, whatever the calculation changed in the
    // inputs.
    syncInputsToWidgets();
    // Busy means a calculation is already under way; panels, focus and wheel are left as they are.
    if (r.status == CalculationResult::Status::Busy) return r;
    if (r.ok()) showPanels();
    // edits_.at throws for a field without an edit, so every field the calculation can return as
    // its focus needs one.
    if (r.focus != InputField::None) edits_.at(r.focus)->setFocus();
    wheel_->update();
    return r;
}

void MainWindow::syncInputsToWidgets() {
    // syncing_ stops onTextEdited from writing these texts back into the model. The boxes have
    // their signals blocked instead, so their click handlers do not run.
    syncing_ = true;
    const MainInputs& in = session_->inputs;
    for (const auto& [field, e] : edits_) {
        const QString text = q(in.text(field));
        // Only changed texts are set, which leaves the cursor of an unchanged edit where it is.
        if (e->text() != text) e->setText(text);
    }
    for (const auto& [b, c] : boxes_) {
        QSignalBlocker block(c);
        c->setChecked(in.box(b));
    }
    // findData gives −1 for a system not in the list, which clears the combo box's choice.
    houseSystems_->setCurrentIndex(houseSystems_->findData(int(in.houseSystem())));
    showClocks();
    syncing_ = false;
}

void MainWindow::chooseHouseSystem(HouseSystem system) {
    session_->inputs.setHouseSystem(system);
    // A store failure is shown, but the chosen system is still used for this chart.
    guarded([&] {
        OrbSettings settings = read_orb_settings(session_->settings);
        settings.houseSystem = int(system);
        write_orb_settings(session_->settings, settings);
    });
    syncInputsToWidgets();
    calculate();
}

void MainWindow::davisonCommand() {
    combinedChartCommand(show_davison_chart);
}

void MainWindow::compositeCommand() {
    combinedChartCommand(show_composite_chart);
}

void MainWindow::solarArcCommand() {
    // Ignored while a calculation is running.
    if (session_->state.calculating) return;
    // The age today by default, from the natal date of the inputs.
    double age = 30;
    if (const auto birth =
            parse_date_text(session_->inputs.text(InputField::NatalDate), session_->format)) {
        const QDate today = QDate::currentDate();
        const int now = serial_from_ymd(today.year(), today.month(), today.day());
        // Age in tenths of a year, floored and kept within 0..120. Example: 11,000 days gives
        // 11000/365.2422 = 30.117, offered as 30.1. An unreadable natal date leaves 30.
        age = std::clamp(std::floor((now - *birth) / 365.2422 * 10) / 10, 0.0, 120.0);
    }
    bool ok = false;
    age = QInputDialog::getDouble(this, QStringLiteral("Direkce slunečním obloukem"),
                                  QStringLiteral("Věk v letech:"), age, 0, 120, 1, &ok);
    // Cancel leaves ok false, and nothing is shown.
    if (ok) showSolarArc(age);
}

void MainWindow::showSolarArc(double ageYears) {
    // The natal chart is computed first; the solar arc is shown only when that succeeds.
    if (!calculate().ok()) return;
    combinedChartCommand([ageYears](ChartSession& s) { return show_solar_arc_chart(s, ageYears); });
}

void MainWindow::printReportCommand() {
    if (session_->state.calculating) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Horoskop"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Tisk zprávy"));
    if (execDialog(dialog) != QDialog::Accepted) return;
    int pages = 0;
    // pages stays 0 when the report throws, so the failure message follows the error's own.
    guarded([&] { pages = paint_chart_report(printer, *session_, glyphs_); });
    syncInputsToWidgets();
    if (pages == 0)
        session_->prompter.message("Zprávu se nepodařilo vytisknout.", MessageKind::Error);
}

void MainWindow::saveReportWithTimelineCommand() {
    if (session_->state.calculating) return;
    // A year of transits from today by default.
    const QDate today = QDate::currentDate();
    const std::string todayText = format_date_text(
        serial_from_ymd(today.year(), today.month(), today.day()), session_->format);
    bool ok = false;
    // When the timelineStart hook is set, it supplies the date in place of the dialog. An empty
    // answer, or Cancel, ends the command.
    const QString from =
        timelineStart
            ? timelineStart()
            : QInputDialog::getText(this, QStringLiteral("Časová osa tranzitů"),
                                    QStringLiteral("Od data (na jeden rok):"), QLineEdit::Normal,
                                    QString::fromStdString(todayText), &ok);
    if (from.isEmpty()) return;
    // Parsed with the session's format, the same one used to write today's default.
    const auto day = parse_date_text(from.toStdString(), session_->format);
    if (!day) {
        session_->prompter.message(kSearchBadDateMessage, MessageKind::Error);
        return;
    }
    const TimelineRequest request = timeline_request(session_->state, *day);
    TimelineOutcome outcome;
    // A thrown error has been shown by guarded; an outcome that is not ok carries its own message.
    if (!guarded([&] { outcome = compute_transit_timeline(session_->db, request); })) return;
    if (!outcome.ok()) {
        session_->prompter.message(outcome.message, MessageKind::Error);
        return;
    }
    saveReport(&outcome.timeline);
}

void MainWindow::saveReportCommand() {
    saveReport(nullptr);
}

void MainWindow::saveReport(const TransitTimeline* timeline) {
    if (session_->state.calculating) return;
    const QString a4 = QStringLiteral("PDF, A4 (*.pdf)");
    const QString letter = QStringLiteral("PDF, Letter (*.pdf)");
    QString filter = a4;
    // When the reportFile hook is set, it supplies the path in place of the file dialog.
    QString path =
        reportFile ? reportFile(filter)
                   : QFileDialog::getSaveFileName(this, QStringLiteral("Uložit zprávu"), QString(),
                                                  a4 + QStringLiteral(";;") + letter, &filter);
    if (path.isEmpty()) return;
    // Adds .pdf when the name lacks it; the test ignores case, so a name ending in .PDF keeps its
    // suffix.
    if (QFileInfo(path).suffix().toLower() != u"pdf") path += QStringLiteral(".pdf");
    std::optional<int> pages;
    guarded([&] {
        pages = write_chart_report(path, *session_, glyphs_,
                                   filter == letter ? QPageSize::Letter : QPageSize::A4, timeline);
    });
    syncInputsToWidgets();
    // An empty optional, whether from a failure or a throw, gets the message with the path in
    // native separators.
    if (!pages)
        session_->prompter.message("Zprávu se nepodařilo uložit do souboru " +
                                       QDir::toNativeSeparators(path).toStdString() + ".",
                                   MessageKind::Error);
}

// Shared by the Davison, composite and solar-arc commands: `show` builds the chart in the session,
// and only on success do the panels and the wheel show it.
void MainWindow::combinedChartCommand(const std::function<CalculationResult(ChartSession&)>& show) {
    if (session_->state.calculating) return;
    CalculationResult r;
    if (!guarded([&] { r = show(*session_); })) return;
    syncInputsToWidgets();
    if (!r.ok()) return;
    // Only the solar-arc chart keeps the transit group usable; the other combined charts turn it
    // off.
    if (session_->shown != ChartSession::Shown::SolarArc) setTransitGroupEnabled(false);
    showPanels();
    wheel_->update();
}

// Index 0 is the natal clock and 1 the transit one. While a clock button shows its used label,
// that chart's summer and winter boxes are hidden.
void MainWindow::showClocks() {
    const MainInputs& in = session_->inputs;
    const std::optional<ClockUse> used[] = {session_->natalClock, session_->transitClock};
    const Box summer[] = {Box::NatalSummer, Box::TransitSummer};
    const Box winter[] = {Box::NatalWinter, Box::TransitWinter};
    for (size_t c = 0; c < 2; ++c) {
        ClockButton* b = clockButtons_[c];
        b->show_choice(in.clockChoice(c == 1), used[c]);
        const bool own = !b->usedLabel()->isHidden();
        boxes_.at(summer[c])->setVisible(!own);
        boxes_.at(winter[c])->setVisible(!own);
    }
}

// Writes the text into the model, which may change it. When the model's text differs, the edit
// takes it and the cursor moves back by the change in length. Example: if the model drops one
// character of a 7-character text typed with the cursor at 7, the cursor goes to 7 − (7 − 6) = 6.
void MainWindow::onTextEdited(InputField field, const QString& text) {
    // Ignores the texts that syncInputsToWidgets sets.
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
    // Ticking the Arabic-part box opens the chooser; cancelling it unticks the box and nothing is
    // recalculated.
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
            // The aspect table needs planets or houses ticked.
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
            // After transits are ticked, later natal edits no longer hide the computed-chart
            // button.
            if (checked) win.keepComputedButton = true;
            break;
        case Box::AngleAsc:
        case Box::AngleMc:
        case Box::AngleDesc:
        case Box::AngleIc: {
            // A click acts as entering the box, and clears the filter when it unticks it.
            const bool aspects = st.planetAspects || st.houseAspects;
            QCheckBox* c = boxes_.at(b);
            // With transits on, ticking an angle box filters the aspects to that box's hover
            // target. The target is empty when the box was never hovered. setHoverFilter then does
            // the calculation.
            if (in.box(Box::Transits) && checked && aspects) {
                setHoverFilter(hoverTargets_.count(c) ? hoverTargets_.at(c) : std::string());
                return;
            }
            if (!checked && aspects) {
                win.aspectFilter.clear();
                calculate();
            }
            // Angle boxes never reach the common recalculation below.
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
    // The transit stop button is enabled only while the transit dates are stepping.
    transitStop_->setEnabled(enabled && session_->state.transitStepping);
    if (available(Command::SaveTransits)) command(Command::SaveTransits)->setEnabled(enabled);
    if (!enabled) {
        // The values box is unticked with its signals blocked, so no handler runs for it.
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
    // The spacing stays within 1..13; a step past either end does nothing.
    if ((delta > 0 && limit >= 13) || (delta < 0 && limit <= 1)) return;
    const QString text = QString::number(limit + delta);
    {
        // Blocked so that setting the text does not run the edit's own handler.
        QSignalBlocker block(spacingEdit_);
        spacingEdit_->setText(text);
    }
    // A refused write leaves the chart's limit unchanged, and storeSpacing has already shown the
    // old value again.
    if (!storeSpacing(text)) return;
    session_->state.planetAngleLimit = limit + delta;
    calculate();
}

// Writes a new text of the spacing edit into the settings record at once. When the store
// refuses (a locked or read-only file), its message is shown and the edit shows the value the
// chart uses again.
bool MainWindow::storeSpacing(const QString& text) {
    // An emptied edit writes nothing and counts as stored.
    if (text.isEmpty()) return true;
    bool number = false;
    const int value = text.toInt(&number);
    // Non-numeric text puts the chart's value back without a message; a refused write does the
    // same after guarded has shown its error.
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

// Locks the window for a stepping run: the edits become read-only, and the commands, the listed
// controls and the listed boxes are disabled.
void MainWindow::zakaz() {
    for (const auto& [field, e] : edits_) e->setReadOnly(true);
    for (QPushButton* b : commands_) b->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(spacingMinus_), static_cast<QWidget*>(spacingPlus_),
                       static_cast<QWidget*>(natalBack_), static_cast<QWidget*>(natalForward_),
                       static_cast<QWidget*>(smallGlyphs_), static_cast<QWidget*>(houseSystems_)})
        w->setEnabled(false);
    for (Box b : {Box::Planets, Box::Houses, Box::Transits, Box::NatalSummer, Box::NatalWinter,
                  Box::TransitSummer, Box::TransitWinter})
        boxes_.at(b)->setEnabled(false);
}

// Unlocks the window. Unavailable commands and the natal/computed one stay disabled, and the
// transit summer and winter boxes follow the transit box.
void MainWindow::povol() {
    for (const auto& [field, e] : edits_) e->setReadOnly(false);
    for (int i = 0; i < kCommandCount; ++i)
        if (Command(i) != Command::NatalOrComputed && available(Command(i)))
            commands_[size_t(i)]->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(spacingMinus_), static_cast<QWidget*>(spacingPlus_),
                       static_cast<QWidget*>(smallGlyphs_), static_cast<QWidget*>(houseSystems_)})
        w->setEnabled(true);
    for (Box b : {Box::Planets, Box::Houses, Box::Transits, Box::NatalSummer, Box::NatalWinter})
        boxes_.at(b)->setEnabled(true);
    const bool transits = boxes_.at(Box::Transits)->isChecked();
    boxes_.at(Box::TransitSummer)->setEnabled(transits);
    boxes_.at(Box::TransitWinter)->setEnabled(transits);
    MainWindowState& win = session_->window;
    // A pending restoreTransits ticks the transit box again and runs its handler, as a click
    // would.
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
    // The state gets the natal texts as they are now, before validation.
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
    // A thrown error returns false without moving the focus; a refused input puts the focus on its
    // edit.
    if (!valid && focus != InputField::None) edits_.at(focus)->setFocus();
    return valid;
}

bool MainWindow::validateForStepping(bool transit) {
    if (!inputsValid()) {
        // An invalid input leaves calculating false.
        session_->state.calculating = false;
        return false;
    }
    MainInputs& in = session_->inputs;
    const auto serial =
        parse_date_text(in.text(transit ? InputField::TransitDate : InputField::NatalDate));
    // A date that does not parse ends the step without a message.
    if (!serial) return false;
    (transit ? session_->window.transitStepDate : session_->window.natalStepDate) = *serial;
    return true;
}

void MainWindow::stepArrow(bool transit, bool backward) {
    if (!validateForStepping(transit)) return;
    press_step_arrow(session_->window, session_->state, transit, backward);
    // The window is locked for the run. The natal arrows stay usable, and so do the transit ones
    // when transits are ticked.
    zakaz();
    natalBack_->setEnabled(true);
    natalForward_->setEnabled(true);
    if (boxes_.at(Box::Transits)->isChecked()) {
        transitBack_->setEnabled(true);
        transitForward_->setEnabled(true);
    }
}

// Unlocks the window and stops that run, then recalculates with the step timer held, so no tick
// moves a date meanwhile; the timer restarts at 800 ms.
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
    // The inputs and step dates from before the tick, for putting back the dates of the chart on
    // screen when the new date cannot be computed.
    const MainInputs::Values before = in.values();
    const int natalDate = win.natalStepDate, transitDate = win.transitStepDate;
    // False when no run moved a date this tick.
    if (!step_tick(win, st, in)) return;
    syncInputsToWidgets();
    const CalculationResult r = calculate();
    // Busy counts as success, so a calculation under way does not stop the stepping.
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
    // The widgets are synced and the chart recomputed only when serve_mailbox returns true.
    if (serve_mailbox(session_->window, session_->state, session_->inputs)) {
        syncInputsToWidgets();
        calculate();
    }
}

void MainWindow::startupTimerTick() {
    // Does nothing until the summer-time lookup is enabled.
    if (!session_->state.dstLookupEnabled) return;
    startupTimer_.stop();
    calculate();
}

void MainWindow::versionTimerTick() {
    // Errors of the weekly check are shown and never reach the event loop.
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
            // Every key press in an edit, allowed or not, calls zruspdirekci and clears
            // keepComputedButton, so the next natal edit hides the computed-chart button.
            zruspdirekci();
            session_->window.keepComputedButton = false;
            // Returning true swallows a refused key; false lets the edit handle it.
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
            // Filter texts for AngleAsc, AngleMc, AngleDesc and AngleIc in that order; any other
            // box takes the last one.
            const char* filters[] = {"ASC. par.", "MC. par.", "DESC. par.", "IC. par."};
            const int i = angle->second == Box::AngleAsc    ? 0
                          : angle->second == Box::AngleMc   ? 1
                          : angle->second == Box::AngleDesc ? 2
                                                            : 3;
            // Recorded on every hover, so that a later click on the box can use it.
            hoverTargets_[watched] = filters[i];
            // On hover, only a ticked angle box with aspects shown sets the filter, and the event
            // is passed on either way.
            if (boxes_.at(angle->second)->isChecked() && (st.planetAspects || st.houseAspects))
                setHoverFilter(enter ? filters[i] : std::string());
            return false;
        }
        const auto it = hoverTargets_.find(watched);
        if (it != hoverTargets_.end()) {
            // Targets whose filter ends in "dům" filter only when house aspects are on; the others
            // filter with either kind.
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
    // Only kept files are reported here; a store error has already been shown by guarded.
    if (result.kept) session_->prompter.message(result.message, MessageKind::Warning);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A version check waiting for its server (the weekly one or the version window's) would
    // hold the program after its window closed.
    for (VersionCheck* check : findChildren<VersionCheck*>()) check->cancel();
    // The names are exported on every close event, before the widget closes.
    exportNames();
    QWidget::closeEvent(event);
}

}  // namespace horalun
