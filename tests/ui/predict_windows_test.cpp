// The return, secondary-direction and significant-dates dialogs, the retrograde list and the
// main window's commands that use them, on a temporary copy of the program folder.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "data/settings_record.h"
#include "data/table_store.h"
#include "data/text_file.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/main_window.h"
#include "ui/point_values_window.h"
#include "ui/retro_window.h"
#include "ui/return_dialog.h"
#include "ui/secondary_dialog.h"
#include "ui/significant_dates_dialog.h"

using namespace horalun;

// Each private slot runs on a window of its own: Qt Test calls init() before and cleanup() after
// every slot. The members window, folder and prompter come from QuietMainWindowFixture, and
// prompter->messages holds the messages that the checks below compare with.
class PredictWindowsTest : public QObject, QuietMainWindowFixture {
    Q_OBJECT

    ChartSession& session() { return window->session(); }
    // Opens a new connection to the copy's data file on each call, so a check sees what a dialog
    // wrote into the nastaveni_aspektu table rather than a value held in the session.
    OrbSettings stored() {
        Cursor c(Database::open(folder->dataPath()), "nastaveni_aspektu");
        return read_orb_settings(c);
    }
    // The same text goes into the window's edit and into session().inputs before calculate(), so
    // both hold the birth data that the calculation and the later commands start from.
    void natal(const char* date, const char* time) {
        window->edit(InputField::NatalDate)->setText(date);
        window->edit(InputField::NatalTime)->setText(time);
        session().inputs.setText(InputField::NatalDate, date);
        session().inputs.setText(InputField::NatalTime, time);
        window->calculate();
    }

  private slots:
    // The slot fails if the window cannot open. The summer-time lookup is switched on for every
    // slot, and the natal and transit summer boxes checked further down depend on it.
    void init() {
        QVERIFY(openWindow());
        session().state.dstLookupEnabled = true;
    }
    void cleanup() { closeWindow(); }

    void returnDialogButtonsAndValidation() {
        ReturnRequest request;
        DialogOutcome outcome;
        ReturnDialog dialog(session(), request, outcome);
        // Solar is the starting kind, so the month field stays hidden until the lunar choice is
        // made.
        QVERIFY(!dialog.monthEdit()->isVisibleTo(&dialog));
        dialog.yearEdit()->setText("208");
        // Stepping needs a four-character year: "208" is left as it is, while "2087" stepped down
        // becomes "2086".
        dialog.yearButton(true)->click();
        QCOMPARE(dialog.yearEdit()->text(), QStringLiteral("208"));  // fewer than 4 characters
        dialog.yearEdit()->setText("2087");
        dialog.yearButton(false)->click();
        QCOMPARE(dialog.yearEdit()->text(), QStringLiteral("2086"));
        dialog.lunarButton()->setChecked(true);
        QVERIFY(dialog.monthEdit()->isVisibleTo(&dialog));
        // An empty month gives the step nothing to work on, and OK with an empty month is refused
        // with the month message.
        dialog.monthEdit()->clear();
        dialog.monthButton(true)->click();
        QCOMPARE(dialog.monthEdit()->text(), QString());  // nothing to step
        dialog.okButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kReturnMonthMessage));
        // Stepping up from 12 keeps 12, so the month neither wraps to 1 nor moves the year on.
        dialog.monthEdit()->setText("12");
        dialog.monthButton(true)->click();
        QCOMPARE(dialog.monthEdit()->text(), QStringLiteral("12"));  // no wrap
        // A year of 2300 is refused with the year message, and outcome.code stays empty, so a
        // refusal writes nothing to the outcome.
        dialog.yearEdit()->setText("2300");
        dialog.okButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kReturnYearMessage));
        QVERIFY(outcome.code.empty());
        // An accepted dialog sets code "S" and fills the request with year 2001, month 12 and the
        // lunar kind. The year and month are also stored as text in the settings row.
        dialog.yearEdit()->setText("2001");
        dialog.okButton()->click();
        QCOMPARE(outcome.code, std::string("S"));
        QCOMPARE(int(request.year), 2001);
        QCOMPARE(int(request.month), 12);
        QVERIFY(request.kind == ReturnKind::Lunar);
        QCOMPARE(stored().solarYear, std::string("2001"));
        QCOMPARE(stored().lunarMonth, std::string("12"));

        // A second dialog on the same request takes its year from the request. It still opens on
        // the solar choice although the last one was lunar, and Cancel sets code "X".
        ReturnDialog again(session(), request, outcome);
        QCOMPARE(again.yearEdit()->text(), QStringLiteral("2001"));
        QVERIFY(again.solarButton()->isChecked());  // always opens on the solar choice
        again.cancelButton()->click();
        QCOMPARE(outcome.code, std::string("X"));
    }

    // 1 and 201 are the stepping limits. From 2, two steps down give 1, and from 200, two steps up
    // give 201. The accepted 201 reaches the int passed in, code "D" and the settings row.
    void secondaryDialogBounds() {
        int years = 0;
        DialogOutcome outcome;
        SecondaryDialog dialog(session(), years, outcome);
        dialog.yearsEdit()->clear();
        dialog.okButton()->click();
        QVERIFY(outcome.code.empty());  // empty: OK does nothing
        dialog.yearsEdit()->setText("2");
        dialog.minusButton()->click();
        dialog.minusButton()->click();
        QCOMPARE(dialog.yearsEdit()->text(), QStringLiteral("1"));
        dialog.yearsEdit()->setText("200");
        dialog.plusButton()->click();
        dialog.plusButton()->click();
        QCOMPARE(dialog.yearsEdit()->text(), QStringLiteral("201"));
        dialog.okButton()->click();
        QCOMPARE(outcome.code, std::string("D"));
        QCOMPARE(years, 201);
        QCOMPARE(stored().directionYears, std::string("201"));
    }

    void significantDatesDialog() {
        SignificantDatesRequest request;
        DialogOutcome outcome;
        SignificantDatesDialog dialog(session(), "31.1.2000", request, outcome);
        dialog.dateButton(true)->click();  // a month on, the day limited
        QCOMPARE(dialog.dateEdit()->text(), QStringLiteral("29.2.2000"));
        // With step choice 2, a step back from 29.2.2000 gives 28.2.1999: one year back, with the
        // day cut to the last day of February 1999.
        dialog.stepButton(2)->setChecked(true);
        dialog.dateButton(false)->click();
        QCOMPARE(dialog.dateEdit()->text(), QStringLiteral("28.2.1999"));
        // With all nine body boxes unticked, OK is disabled, and one ticked box is enough to
        // enable it again.
        for (int i = 0; i < 9; ++i)
            if (dialog.bodyBox(i)->isChecked()) dialog.bodyBox(i)->click();
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.bodyBox(0)->click();
        QVERIFY(dialog.okButton()->isEnabled());
        // Zero years is refused with the years message. When 2 is accepted, the request gets the
        // date as it stands in the edit after the steps, not the date passed to the constructor.
        dialog.yearsEdit()->setText("0");
        dialog.okButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kRetroYearsMessage));
        dialog.yearsEdit()->setText("2");
        dialog.okButton()->click();
        QCOMPARE(outcome.code, std::string("N"));
        QCOMPARE(request.years, 2);
        QCOMPARE(request.startDate, std::string("28.2.1999"));
        // The years and the ticked bodies also reach the settings row: body 0 is ticked and body 1
        // is not.
        const OrbSettings s = stored();
        QCOMPARE(s.significantYears, std::string("2"));
        QVERIFY(s.significantBodies[0] && !s.significantBodies[1]);
    }

    // The return command from the main window, then the natal chart with the return laid over it.
    void returnAndNatalOrComputed() {
        // These birth data are what origDate and origTime must still hold after the command.
        natal("24.4.1966", "9:03");
        // execDialog runs in place of each dialog the command opens. This one types year 2020 and
        // confirms, so returnCommand continues as it would after a real OK.
        window->execDialog = [](QDialog& d) {
            auto& dialog = static_cast<ReturnDialog&>(d);
            dialog.yearEdit()->setText("2020");
            dialog.okButton()->click();
            return int(QDialog::Accepted);
        };
        window->returnCommand();
        QCOMPARE(window->dialogOutcome().code, std::string("S"));
        // The computed return moment replaces the natal date in the window, so only its year is
        // known in advance. revDate in the settings row holds the same text, while origDate and
        // origTime keep the birth.
        const QString date = window->edit(InputField::NatalDate)->text();
        QVERIFY(date.endsWith(".2020"));
        QVERIFY(window->command(MainWindow::Command::NatalOrComputed)->isVisibleTo(window.get()));
        const OrbSettings s = stored();
        QCOMPARE(s.origDate, std::string("24.4.1966"));
        QCOMPARE(s.origTime, std::string("9:03"));
        QCOMPARE(QString::fromStdString(s.revDate), date);

        // Swapping back puts the birth date into the natal field and the return date into the
        // transit field with the transit box ticked, and the command stays on offer.
        window->natalOrComputed();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));
        QCOMPARE(window->edit(InputField::TransitDate)->text(), date);
        QVERIFY(window->box(Box::Transits)->isChecked());
        QVERIFY(window->command(MainWindow::Command::NatalOrComputed)->isVisibleTo(window.get()));

        // The user's edit of the date hides it.
        window->edit(InputField::NatalDate)->setFocus();
        QTest::keyClick(window->edit(InputField::NatalDate), Qt::Key_Backspace);
        QVERIFY(!window->command(MainWindow::Command::NatalOrComputed)->isVisibleTo(window.get()));
    }

    void cancelledReturnChangesNothing() {
        natal("24.4.1966", "9:03");
        // A mode set before the command must survive a cancelled dialog, and so must the natal
        // date. The empty origDate shows that nothing was stored.
        session().state.dstMode = '2';
        window->execDialog = [](QDialog& d) {
            static_cast<ReturnDialog&>(d).cancelButton()->click();
            return int(QDialog::Rejected);
        };
        window->returnCommand();
        QCOMPARE(window->dialogOutcome().code, std::string("X"));
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));
        QCOMPARE(session().state.dstMode, '2');
        QVERIFY(stored().origDate.empty());
    }

    void secondaryCommandKeepsTheBirthsSummerTime() {
        // Mode '3' is set before natal(), so the calculation of the July birth decides the
        // summer-time box.
        session().state.dstMode = '3';
        natal("15.7.1990", "10:00");
        QVERIFY(window->box(Box::NatalSummer)->isChecked());
        window->execDialog = [](QDialog& d) {
            auto& dialog = static_cast<SecondaryDialog&>(d);
            // 120 years move the date by 120 days: 16 days left in July, then 31, 30 and 31 for
            // August to October, and 12 in November give 12.11.1990. The natal summer box stays
            // ticked with that date.
            dialog.yearsEdit()->setText("120");
            dialog.okButton()->click();
            return int(QDialog::Accepted);
        };
        window->secondaryCommand();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("12.11.1990"));
        QVERIFY(window->box(Box::NatalSummer)->isChecked());
        // After the swap, the computed date is the transit date and the transit summer box is
        // ticked.
        window->natalOrComputed();
        QCOMPARE(window->edit(InputField::TransitDate)->text(), QStringLiteral("12.11.1990"));
        QVERIFY(window->box(Box::TransitSummer)->isChecked());
    }

    void significantDatesShowTheList() {
        // The command opens two windows, and one lambda serves both, told apart by qobject_cast.
        // The dialog is filled with one year and body 0 only, and the list window is only read.
        natal("1.1.1900", "12:00");
        QString shown;
        window->execDialog = [&shown](QDialog& d) {
            if (auto* dialog = qobject_cast<SignificantDatesDialog*>(&d)) {
                dialog->yearsEdit()->setText("1");
                for (int i = 1; i < 9; ++i) dialog->bodyBox(i)->setChecked(false);
                dialog->bodyBox(0)->setChecked(true);
                dialog->okButton()->click();
            } else if (auto* list = qobject_cast<RetroWindow*>(&d)) {
                shown = list->memo()->toPlainText();
            }
            return int(QDialog::Accepted);
        };
        window->significantDatesCommand();
        // The window gives the clock of each station beside its line; the file the lines alone.
        QVERIFY2(shown.startsWith(QStringLiteral("15.3.1900 Merkur  Retro začátek  14:22\n")),
                 qPrintable(shown));
        QCOMPARE(shown.count('\n'), 5);  // six lines, the last without a line end
        // retro.txt in the copy holds the same six lines without the clocks. The pattern removes
        // two spaces, digits, a colon and two digits at each line end, and the file ends with a
        // line end that the window text lacks.
        const std::string file = read_text_file(folder->filePath("retro.txt").toStdString());
        QString withoutClocks = shown;
        withoutClocks.remove(QRegularExpression(QStringLiteral("  \\d+:\\d\\d(?=\n|$)")));
        QCOMPARE(QString::fromStdString(file), withoutClocks + "\n");
        // The command leaves the natal date as it was.
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("1.1.1900"));
    }

    // The values of a chart with the second chart on: both lists, each chart rated as a natal
    // chart of its own, and the inputs, marks and chart as before the command.
    void planetValuesOfBothCharts() {
        // This chart is set later as the transit chart, so its list as a natal chart alone is what
        // must follow the transit heading.
        natal("12.12.2026", "16:45");
        QString transitList;
        QStringList captions;
        // Records the values window's title, the text of the QLabel that findChild returns, and
        // the close button's text.
        window->execDialog = [&](QDialog& d) {
            auto& values = static_cast<PointValuesWindow&>(d);
            captions << values.windowTitle() << values.findChild<QLabel*>()->text()
                     << values.closeButton()->text();
            transitList = values.memo()->toPlainText();
            return int(QDialog::Accepted);
        };
        window->command(MainWindow::Command::PlanetValues)->click();
        QCOMPARE(captions, (QStringList{"Hodnoty planet a prvků",
                                        "Astrologické hodnoty planet a prvků", "Zavřít"}));

        // natalList is this birth's list as a chart alone, before the second chart is switched on.
        natal("24.4.1966", "9:03");
        QString natalList;
        window->execDialog = [&](QDialog& d) {
            natalList = static_cast<PointValuesWindow&>(d).memo()->toPlainText();
            return int(QDialog::Accepted);
        };
        window->command(MainWindow::Command::PlanetValues)->click();
        window->box(Box::Transits)->click();
        // Sets the transit date and time the way natal() sets the birth, in both the edits and the
        // inputs, and then recalculates with the second chart on.
        for (auto [field, text] : {std::pair{InputField::TransitDate, "12.12.2026"},
                                   std::pair{InputField::TransitTime, "16:45"}}) {
            window->edit(field)->setText(text);
            session().inputs.setText(field, text);
        }
        window->calculate();
        QString both;
        // Snapshots of the inputs, the chart state and the Label2 text are taken before the
        // command and compared afterwards, because the command must leave all of them as they
        // were.
        const MainInputs::Values inputsBefore = session().inputs.values();
        const ChartState before = session().state;
        const QString sunBefore = window->label("Label2")->text();
        bool silentWhileShown = false;
        window->execDialog = [&](QDialog& d) {
            both = static_cast<PointValuesWindow&>(d).memo()->toPlainText();
            silentWhileShown = session().state.silentCalculation;
            return int(QDialog::Accepted);
        };
        window->command(MainWindow::Command::PlanetValues)->click();
        // The combined list is the natal list, a separator and heading, and then the transit
        // chart's list rated as a natal chart. With the partner box the heading changes, as
        // checked at the end.
        QCOMPARE(both, natalList + "\n \nHodnoty planet tranzitního horoskopu\n \n" + transitList);

        const ChartState& after = session().state;
        // silentCalculation is off again after the command, and the second chart is still on.
        QVERIFY(!after.silentCalculation);
        Q_UNUSED(silentWhileShown);
        QVERIFY(after.transitMode);
        QVERIFY(session().inputs.values().texts == inputsBefore.texts);
        QVERIFY(session().inputs.values().boxes == inputsBefore.boxes);
        QVERIFY(after.natalLon.values == before.natalLon.values);
        QVERIFY(after.transitLon.values == before.transitLon.values);
        QVERIFY(after.cusp == before.cusp);
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));
        QCOMPARE(window->edit(InputField::TransitTime)->text(), QStringLiteral("16:45"));
        QCOMPARE(window->label("Label2")->text(), sunBefore);

        window->box(Box::Partner)->click();
        window->calculate();
        window->execDialog = [&](QDialog& d) {
            both = static_cast<PointValuesWindow&>(d).memo()->toPlainText();
            return int(QDialog::Accepted);
        };
        window->command(MainWindow::Command::PlanetValues)->click();
        QVERIFY(both.contains("\nHodnoty planet partnerského horoskopu\n"));
    }

    // Ctrl+H opens the values as the button does; Ctrl+Shift+H does nothing, and neither does
    // Ctrl+H while the commands are locked.
    void ctrlHOpensTheValues() {
        // The window must be shown and active for the key clicks to reach its shortcuts.
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        int opened = 0;
        // Counts each window the shortcut opens instead of showing it.
        window->execDialog = [&](QDialog&) {
            ++opened;
            return int(QDialog::Accepted);
        };
        window->edit(InputField::NatalDate)->setFocus();
        const QString date = window->edit(InputField::NatalDate)->text();
        // Ctrl+Shift+H opens nothing. Plain Ctrl+H opens one window and types nothing into the
        // focused date edit.
        QTest::keyClick(window->edit(InputField::NatalDate), Qt::Key_H,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(opened, 0);
        QTest::keyClick(window->edit(InputField::NatalDate), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(opened, 1);
        QCOMPARE(window->edit(InputField::NatalDate)->text(), date);
        // After zakaz(), Ctrl+H opens nothing more, and povol() undoes it before the slot ends.
        window->zakaz();
        QTest::keyClick(window->edit(InputField::NatalDate), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(opened, 1);
        window->povol();
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PredictWindowsTest)
#include "predict_windows_test.moc"
