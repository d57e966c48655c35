// The primary-direction dialog, the direction bar of the main window and the results window,
// on a temporary copy of the program folder.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "data/text_file.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/direction_results_window.h"
#include "ui/main_window.h"
#include "ui/primary_direction_dialog.h"

using namespace horalun;

class PrimaryDirectionsUiTest : public QObject, QuietMainWindowFixture {
    Q_OBJECT

    ChartSession& session() { return window->session(); }
    void natal(const char* date, const char* time) {
        window->edit(InputField::NatalDate)->setText(date);
        window->edit(InputField::NatalTime)->setText(time);
        session().inputs.setText(InputField::NatalDate, date);
        session().inputs.setText(InputField::NatalTime, time);
        window->calculate();
    }
    // The dialog confirms with `shift` years, the ascendant forward, and optionally one
    // automatic run forward.
    void confirmWith(const char* shift, bool automatic = false) {
        window->execDialog = [shift, automatic](QDialog& d) {
            auto& dialog = static_cast<TForm13&>(d);
            dialog.shiftEdit()->setText(shift);
            if (automatic) {
                dialog.automaticBox()->setChecked(true);
                dialog.autoBox(1)->setChecked(false);
                dialog.autoYearsEdit()->setText("2");
            }
            dialog.confirmButton()->click();
            return int(QDialog::Accepted);
        };
    }

  private slots:
    void init() {
        QVERIFY(openWindow());
        session().state.dstLookupEnabled = true;
    }
    void cleanup() { closeWindow(); }

    void dialogAutomaticControls() {
        DirectionRequest request;
        TForm13 dialog(request, *prompter);
        QCOMPARE(request.outcome, 2);
        QCOMPARE(dialog.shiftEdit()->text(), QStringLiteral("10"));
        QVERIFY(!dialog.autoBox(0)->isVisibleTo(&dialog));
        dialog.automaticBox()->setChecked(true);
        QVERIFY(dialog.autoBox(0)->isVisibleTo(&dialog));
        QCOMPARE(dialog.autoYearsEdit()->text(), QStringLiteral("10"));
        dialog.autoBox(0)->click();
        dialog.autoBox(1)->click();
        QVERIFY(!dialog.confirmButton()->isEnabled());  // no automatic run ticked
        dialog.autoBox(3)->click();
        QVERIFY(dialog.confirmButton()->isEnabled());
        dialog.mcButton()->setChecked(true);
        dialog.backwardBox()->setChecked(true);
        dialog.shiftEdit()->setText("25");
        dialog.confirmButton()->click();
        QCOMPARE(request.outcome, 1);
        QVERIFY(!request.forward);
        QCOMPARE(request.startShift, 25);
        QVERIFY(request.autoIcBackward && !request.autoAscForward);

        TForm13 empty(request, *prompter);
        QCOMPARE(empty.shiftEdit()->text(), QStringLiteral("25"));
        empty.shiftEdit()->clear();
        empty.confirmButton()->click();
        QCOMPARE(request.outcome, 2);  // an empty shift cancels
    }

    void runStepAndCancelByTyping() {
        natal("24.4.1966", "9:03");
        QVERIFY(window->box(Box::Planets)->isChecked());
        confirmWith("10");
        window->primaryCommand();
        const auto& bar = window->directionBar();
        QVERIFY(window->directions().run.active);
        QVERIFY(bar.bar->isVisibleTo(window.get()));
        QVERIFY(!window->command(TForm1::Command::PrimaryDirections)->isVisibleTo(window.get()));
        QVERIFY(!window->box(Box::Planets)->isChecked());
        QVERIFY(!window->box(Box::Planets)->isEnabled());
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("0N01"));
        QCOMPARE(bar.year->text(), QLocale().toString(window->directions().run.yearValue));

        const QString time = window->edit(InputField::NatalTime)->text();
        bar.plus->click();
        QVERIFY(window->edit(InputField::NatalTime)->text() != time);
        bar.minus->click();
        QCOMPARE(window->edit(InputField::NatalTime)->text(), time);

        // A key in an input ends the run and leaves the inputs as they are.
        QTest::keyClick(window->edit(InputField::NatalLon), Qt::Key_Left);
        QVERIFY(!window->directions().run.active);
        QVERIFY(!bar.bar->isVisibleTo(window.get()));
        QVERIFY(window->box(Box::Planets)->isChecked());
        QVERIFY(window->box(Box::Planets)->isEnabled());
        QVERIFY(window->command(TForm1::Command::PrimaryDirections)->isVisibleTo(window.get()));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("0N01"));
    }

    void automaticRunResultsAndCancel() {
        natal("24.4.1966", "9:03");
        confirmWith("10", true);
        window->primaryCommand();
        const auto& bar = window->directionBar();
        QVERIFY(window->directions().run.active);
        QVERIFY(!bar.stop->isVisibleTo(window.get()));
        QVERIFY(bar.results->isVisibleTo(window.get()));

        bool shown = false;
        window->execDialog = [&](QDialog& d) {
            auto& results = static_cast<TPrimdirvystup&>(d);
            shown = results.grid()->rowCount() > 0;
            results.exportButton()->click();
            return int(QDialog::Accepted);
        };
        bar.results->click();
        QVERIFY(shown);
        QCOMPARE(prompter->messages.back(), std::string(kDirectionExportedMessage));
        QVERIFY(
            read_text_file(folder->filePath("dir_exp.txt").toStdString()).starts_with("Asc.K | "));

        bar.cancel->click();
        QVERIFY(!window->directions().run.active);
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("50N05"));
        QCOMPARE(window->edit(InputField::NatalTime)->text(), QStringLiteral("9:03"));
    }

    void cancelDuringAutomaticStepping() {
        natal("24.4.1966", "9:03");
        confirmWith("10", true);
        // Clicked from the events the stepping handles before its first step.
        QTimer::singleShot(0, window.get(), [this] { window->directionBar().cancel->click(); });
        window->primaryCommand();
        QVERIFY(!window->directions().run.active);
        QVERIFY(window->directions().run.stopRequested);
        QVERIFY(!window->directionBar().bar->isVisibleTo(window.get()));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("50N05"));
        QCOMPARE(window->edit(InputField::NatalTime)->text(), QStringLiteral("9:03"));
    }

    void exportFailureIsReported() {
        TPrimdirvystup results(session(), folder->filePath("missing/folder"), "24.4.1966");
        QCOMPARE(results.grid()->rowCount(), 0);
        results.exportButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kDirectionExportFailedMessage));
    }
};

QTEST_MAIN(PrimaryDirectionsUiTest)
#include "primary_directions_ui_test.moc"
