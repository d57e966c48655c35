// The main window's commands that open other windows or run the prediction tools, and the
// primary-direction bar.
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
#include "predict/composite.h"
#include "predict/composite.h"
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

// Refreshes the settings and reads the orb record whole, so only the two fields chosen by
// `computed` change and every other field is written back as read. Returns false when any step
// throws; the exception is shown through the prompter. Both cases take the natal date and time
// fields: the commands call it with false before their run and with true after it.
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
    // The flag keeps the button on screen after this call. The hand-overs from the names and towns
    // windows and natalOrComputed clear it again when they replace the inputs.
    session_->window.keepComputedButton = true;
}

// Opens the return dialog; a confirmed request stores the birth moment, runs the return, and then
// stores the computed moment too. The second store is what natalOrComputed later reads back.
void MainWindow::returnCommand() {
    bool confirmed = false;
    guarded([&] {
        ReturnDialog dialog(*session_, returnRequest_, dialogOutcome_, this);
        execDialog(dialog);
        // dialogOutcome_ is shared by the prediction dialogs. Its code ("S" here, "D" for
        // secondary directions, "N" for significant dates) also tells natalOrComputed which summer
        // and winter boxes to use.
        confirmed = dialogOutcome_.code == "S";
    });
    // The settings are refreshed whether or not the dialog was confirmed.
    guarded([this] { session_->settings.refresh(); });
    // When the birth moment cannot be stored, no return is computed.
    if (!confirmed || !storeMoment(false)) return;
    PredictRun run;
    // Read before the run, so that a run that switches "Tranzity" off can be told apart and the
    // transit group disabled to match.
    const bool transits = session_->inputs.box(Box::Transits);
    if (!guarded([&] { run = run_return(*session_, returnRequest_); })) return;
    if (transits && !session_->inputs.box(Box::Transits)) setTransitGroupEnabled(false);
    syncInputsToWidgets();
    // A failed or unvalidated run leaves the panels as they were and moves the focus to the field
    // the calculation named, if any.
    if (!run.validated || !run.ok) {
        if (run.calculation.focus != InputField::None) edits_.at(run.calculation.focus)->setFocus();
        wheel_->update();
        return;
    }
    showPanels();
    wheel_->update();
    storeMoment(true);
    // Kept for natalOrComputed. In the repeated autumn hour the clock alone cannot tell which pass
    // the return fell in.
    returnSummer_ = run.summer;
    returnWinter_ = run.winter;
    showComputedButton();
}

// Ends any primary-direction run first. useAsNatal is cleared so that only a choice made in the
// names window now is handed over.
void MainWindow::namesCommand() {
    zruspdirekci();
    session_->window.useAsNatal = false;
    guarded([this] {
        NamesWindow names(*session_, folder_, this);
        execDialog(names);
    });
    takeNamesHandover();
}

// The towns window hands over only a place. lonText and latText go into the natal or transit
// coordinates according to the flag it set. The chart is computed at the end even when nothing was
// chosen.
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
    // A natal place replaces only longitude and latitude; the date, time and clock choice stay as
    // typed.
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

// Fills the chart state from the natal or the transit inputs and opens the names window to save
// them. Example: with transit true, the transit date, time and coordinates are copied,
// natalDstHandover is false, and transitDstHandover follows the "TransitSummer" box.
void MainWindow::saveChartCommand(bool transit) {
    // A composite has no moment or place of its own that a person could keep.
    if (!transit && session_->shown == ChartSession::Shown::Composite) {
        session_->prompter.message(kCompositeNotAPersonMessage, MessageKind::Error);
        return;
    }
    ChartState& st = session_->state;
    MainInputs& in = session_->inputs;
    MainWindowState& win = session_->window;
    // Set before the window opens. The names window can use the state as the chosen chart, and
    // takeNamesHandover then copies it back into the inputs.
    win.useAsNatal = true;
    // Coordinates are cut to the prefix utf8::prefix gives for 10, so the saved record holds at
    // most that much of each.
    const auto cut = [](const std::string& t) { return std::string(utf8::prefix(t, 10)); };
    st.dateText = in.text(transit ? InputField::TransitDate : InputField::NatalDate);
    st.timeText = in.text(transit ? InputField::TransitTime : InputField::NatalTime);
    st.lonText = cut(in.text(transit ? InputField::TransitLon : InputField::NatalLon));
    st.latText = cut(in.text(transit ? InputField::TransitLat : InputField::NatalLat));
    // Only the side being saved carries its summer box; the other hand-over flag is always false.
    win.natalDstHandover = !transit && in.box(Box::NatalSummer);
    win.transitDstHandover = transit && in.box(Box::TransitSummer);
    win.clockHandover = in.clockChoice(transit);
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

// Copies the chosen chart state into the natal inputs, the transit inputs, or both, as the flags
// say. Each copy computes the chart once. nameHandedOver_ is reset first, so it tells the caller
// whether this call computed anything.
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
        // The natal branch sets the natal clock choice (false) and the transit branch the transit
        // one (true). Both take the same clockHandover value.
        in.setClockChoice(false, win.clockHandover);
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
        in.setClockChoice(true, win.clockHandover);
        in.setBox(Box::TransitSummer, win.transitDstHandover);
        syncInputsToWidgets();
        // When tickTransits clicks the box, that click computes the chart. Only an already-ticked
        // box needs the explicit calculation here.
        if (!tickTransits()) calculate();
        nameHandedOver_ = true;
    }
}

bool MainWindow::tickTransits() {
    // Transit mode is set even when the box is already ticked and nothing is clicked.
    session_->state.transitMode = true;
    if (boxes_.at(Box::Transits)->isChecked()) return false;
    // The box's own click: the transit group is enabled and the chart computed.
    boxes_.at(Box::Transits)->click();
    return true;
}

// The run is bracketed by programEdit_, so the edits it causes in the widgets count as the
// program's and not the user's. The edits and the wheel are refreshed even when the run threw.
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
    // When the values could not be computed, the field the report names gets the focus and no
    // window opens.
    if (!report.ok) {
        if (report.focus != InputField::None) edits_.at(report.focus)->setFocus();
        return;
    }
    guarded([&] {
        PointValuesWindow window(report.lines(), this);
        execDialog(window);
    });
}

// Like returnCommand, but with the secondary-direction dialog, whose confirming code is "D". The
// run takes the number of years the dialog left in directionYears_.
void MainWindow::secondaryCommand() {
    zruspdirekci();
    bool confirmed = false;
    guarded([&] {
        SecondaryDialog dialog(*session_, directionYears_, dialogOutcome_, this);
        execDialog(dialog);
        confirmed = dialogOutcome_.code == "D";
    });
    guarded([this] { session_->settings.refresh(); });
    // The natal summer and winter boxes are saved before the run, even when the dialog is
    // cancelled. natalOrComputed gives them to the transit boxes after a "D" outcome.
    natalSummerSaved_ = session_->inputs.box(Box::NatalSummer);
    natalWinterSaved_ = session_->inputs.box(Box::NatalWinter);
    if (!confirmed || !storeMoment(false)) return;
    PredictRun run;
    const bool transits = session_->inputs.box(Box::Transits);
    if (!guarded([&] { run = run_secondary(*session_, directionYears_); })) return;
    if (transits && !session_->inputs.box(Box::Transits)) setTransitGroupEnabled(false);
    syncInputsToWidgets();
    // An unvalidated run stores nothing. A validated run that is not ok still stores the directed
    // moment and shows the button, but leaves the panels unchanged.
    if (!run.validated) return;
    // The directed moment is stored and offered even when its day lies off the table (the
    // calculation has said so).
    storeMoment(true);
    showComputedButton();
    if (run.ok) showPanels();
    wheel_->update();
}

// Lists the retrograde stations found for the dialog's request, starting from the natal date. The
// messages come in this order: a failed search, then an empty one, then a file that could not be
// written. Only the last of these still shows the list.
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
            // The file is written only for a successful search. An empty list is still passed to
            // the writer before the empty case is reported.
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

// Brings back the moments stored by storeMoment: the birth moment into the natal inputs and the
// computed one into the transit inputs. It then ticks "Tranzity" if needed and computes both
// charts together.
void MainWindow::natalOrComputed() {
    MainInputs& in = session_->inputs;
    OrbSettings s;
    if (!guarded([&] {
            session_->settings.refresh();
            s = read_orb_settings(session_->settings);
        }))
        return;
    // Held through the calculation, so the date and time changes here do not count as the user's
    // edits.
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
        // After a direction, the transit summer time counts as settled only when neither natal box
        // was ticked. After a return ("S"), it is always settled.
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

// The bar has fixed geometry and stays hidden until a run is shown. Within it, "A", "Zastavit" and
// "Výstup" stay hidden until showDirection follows the run's flags.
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
    // Only a request: the progress callback set in primaryCommand returns false at the next step,
    // which ends the automatic stepping.
    connect(d.stop, &QPushButton::clicked, this, [this] { directions_->run.stopRequested = true; });
    connect(d.results, &QPushButton::clicked, this, [this] {
        directions_->run.stopRequested = true;
        if (directionStepping_) return;  // the window opens once the stepping has stopped
        guarded([this] {
            DirectionResultsWindow window(*session_, folder_, directions_->run.natalDate, this);
            execDialog(window);
        });
        // After the results window, the chart is computed again from the current inputs.
        calculate();
    });
    connect(d.cancel, &QPushButton::clicked, this, [this] {
        // Without an active run the button does nothing. This also covers a second click after the
        // run has been cancelled.
        if (!directions_->run.active) return;
        zruspdirekci();
        // During the stepping the inputs are put back once the run's loop has ended.
        if (directionStepping_)
            directionRestorePending_ = true;
        else
            restoreDirectionInputs();
    });
}

// Only the date, time and coordinates saved when the run started are put back; boxes and the clock
// choice stay as they are. programEdit_ marks these changes as the program's own.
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

// Called after each manual step and from the progress callback during automatic stepping. While a
// run is active, the "Planety" and "Domy" boxes are locked and the "Primární direkce" button is
// hidden. The aspect table stays usable whenever either box is ticked.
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
    // With the bar hidden by the run, only the visibility of its buttons is updated. The arrow,
    // year and houses keep their last values.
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

// Manual steps are ignored while the start's automatic stepping runs, because that loop is already
// changing the inputs between processed events. The limit message is shown only when stepping
// forward.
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
        // An outcome of 2, or a start shift of 0, means no run is started.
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
    // The stepping flags and the callback are cleared after start() however it ended. A start that
    // failed or threw but left the run active is cancelled, so the bar never shows a half-started
    // run.
    guarded([&] { started = directions_->start(directionRequest_); });
    programEdit_ = false;
    directionStepping_ = false;
    directions_->progress = nullptr;
    if (!started && directions_->run.active) directions_->cancel();
    showDirection();
    // A "Zrušit p.d." clicked during the stepping is acted on only now, once the loop no longer
    // changes the inputs.
    if (directionRestorePending_) {
        directionRestorePending_ = false;
        restoreDirectionInputs();
    }
}

// Does nothing without an active run, so commands that replace the inputs can call it at any time.
// The inputs stay as the run left them; only the cancel button's handler restores them.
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
