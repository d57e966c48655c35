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

// Each slot gets its own window and program copy through init() and cleanup(). natal() and
// confirmWith() prepare the birth data and the scripted answer to the direction dialog.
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
        // The lambda keeps only the pointer shift, so the string must outlive the command, as the
        // literals passed here do. With automatic, box 1 is unticked and box 0 stays ticked, so
        // the run still has a kind.
        window->execDialog = [shift, automatic](QDialog& d) {
            auto& dialog = static_cast<PrimaryDirectionDialog&>(d);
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

    // The results window fits a 1280 x 720 screen; every cell's lines lie inside the cell.
    void resultsLegible(DirectionResultsWindow& results) {
        // If HORALUN_SCREENSHOTS names a folder, a picture of the window is saved there; none of
        // the checks depend on it.
        results.show();
        if (const QByteArray dir = qgetenv("HORALUN_SCREENSHOTS"); !dir.isEmpty())
            results.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/direkce.png"));
        // The window must fit within 1272 by 686 pixels, and column 2 must carry the date heading.
        QVERIFY(results.width() <= 1280 - 8 && results.height() <= 720 - 34);
        QTableWidget* grid = results.grid();
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Datum"));
        const QFontMetrics fm(grid->font());
        // The column widths together may exceed the viewport width by at most one pixel.
        int right = 0;
        for (int col = 0; col < grid->columnCount(); ++col) right += grid->columnWidth(col);
        QVERIFY(right <= grid->viewport()->width() + 1);
        // Each row's date column must equal direction_due_date for the birth date 24.4.1966 and
        // the arc shown in column 1 of that row.
        for (int row = 0; row < grid->rowCount(); ++row) {
            QCOMPARE(grid->item(row, 2)->text().toStdString(),
                     direction_due_date("24.4.1966", grid->item(row, 1)->text().toDouble(),
                                        session().format));
            // Each cell's text, wrapped at the column width less 6, must fit within that width and
            // within the row's height, and the failing text is printed.
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QString text = grid->item(row, col)->text();
                const QRect needed = fm.boundingRect(QRect(0, 0, grid->columnWidth(col) - 6, 10000),
                                                     Qt::TextWordWrap, text);
                QVERIFY2(needed.width() <= grid->columnWidth(col) - 6 &&
                             needed.height() <= grid->rowHeight(row),
                         qPrintable(text));
            }
        }
        results.hide();
    }

  private slots:
    void init() {
        QVERIFY(openWindow());
        session().state.dstLookupEnabled = true;
    }
    void cleanup() { closeWindow(); }

    // A fresh request starts with outcome 2 and a shift of 10, and the automatic boxes show only
    // once automatic is ticked.
    void dialogAutomaticControls() {
        DirectionRequest request;
        PrimaryDirectionDialog dialog(request, *prompter);
        QCOMPARE(request.outcome, 2);
        QCOMPARE(dialog.shiftEdit()->text(), QStringLiteral("10"));
        QVERIFY(!dialog.autoBox(0)->isVisibleTo(&dialog));
        dialog.automaticBox()->setChecked(true);
        QVERIFY(dialog.autoBox(0)->isVisibleTo(&dialog));
        QCOMPARE(dialog.autoYearsEdit()->text(), QStringLiteral("10"));
        // Clicking boxes 0 and 1 leaves no run ticked, so these two were the only ones ticked at
        // first. Ticking box 3 alone is enough to confirm.
        dialog.autoBox(0)->click();
        dialog.autoBox(1)->click();
        QVERIFY(!dialog.confirmButton()->isEnabled());  // no automatic run ticked
        dialog.autoBox(3)->click();
        QVERIFY(dialog.confirmButton()->isEnabled());
        // Confirming gives outcome 1, forward false from the backward box, a start shift of 25,
        // and the IC backward run without the ascendant forward run.
        dialog.mcButton()->setChecked(true);
        dialog.backwardBox()->setChecked(true);
        dialog.shiftEdit()->setText("25");
        dialog.confirmButton()->click();
        QCOMPARE(request.outcome, 1);
        QVERIFY(!request.forward);
        QCOMPARE(request.startShift, 25);
        QVERIFY(request.autoIcBackward && !request.autoAscForward);

        // A new dialog on the same request shows the request's shift of 25, and confirming with
        // the shift empty sets outcome 2.
        PrimaryDirectionDialog empty(request, *prompter);
        QCOMPARE(empty.shiftEdit()->text(), QStringLiteral("25"));
        empty.shiftEdit()->clear();
        empty.confirmButton()->click();
        QCOMPARE(request.outcome, 2);  // an empty shift cancels

        // More than the longest arc: refused, the dialog stays open and the request as it was.
        PrimaryDirectionDialog beyond(request, *prompter);
        // 200 is the largest shift accepted. 201 brings the limit message and changes nothing, and
        // the same dialog then accepts 200.
        beyond.show();
        beyond.shiftEdit()->setText(QStringLiteral("201"));
        beyond.confirmButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kDirectionShiftLimitMessage));
        QVERIFY(beyond.isVisible());
        QCOMPARE(beyond.shiftEdit()->text(), QStringLiteral("201"));
        QCOMPARE(request.outcome, 2);
        QCOMPARE(request.startShift, 25);
        beyond.shiftEdit()->setText(QStringLiteral("200"));
        beyond.confirmButton()->click();
        QCOMPARE(request.startShift, 200);
    }

    // The year in a Czech locale: a decimal comma and no thousands separator ("1 975,9"); "+"
    // at the longest arc says so and stays.
    void czechYearAndTheLongestArc() {
        // The window is reopened under a Czech default locale, and the default is put back at
        // once. So the comma expected in the year comes from the locale the window took when it
        // was built.
        closeWindow();
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(openWindow());
        QLocale::setDefault(saved);
        session().state.dstLookupEnabled = true;
        natal("24.4.1966", "9:03");
        confirmWith("200");
        // A shift of 200 from 1966 gives a year in the 2100s, matched as 2, three digits and an
        // optional comma with one decimal.
        window->primaryCommand();
        const auto& bar = window->directionBar();
        const QString year = bar.year->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^2\\d{3}(,\\d)?$")).match(year).hasMatch(),
                 qPrintable(year));
        QVERIFY(!bar.year->toolTip().isEmpty());  // the day the year stands for
        // Steps forward at most ten times and stops at the first arc-limit message. The year
        // reached may not pass 1966 + kMaxDirectionYears.
        for (int i = 0; i < 10 && (prompter->messages.empty() ||
                                   prompter->messages.back() != kDirectionArcLimitMessage);
             ++i)
            bar.plus->click();
        QCOMPARE(prompter->messages.back(), std::string(kDirectionArcLimitMessage));
        QVERIFY(window->directions().run.yearValue <= 1966 + kMaxDirectionYears);
    }

    void runStepAndCancelByTyping() {
        natal("24.4.1966", "9:03");
        // During the run the planets box is unticked and disabled, the direction command is
        // hidden, the bar is shown and the natal latitude shows 0N01. The bar's year is the text
        // direction_year_text gives for the run's year.
        QVERIFY(window->box(Box::Planets)->isChecked());
        confirmWith("10");
        window->primaryCommand();
        const auto& bar = window->directionBar();
        QVERIFY(window->directions().run.active);
        QVERIFY(bar.bar->isVisibleTo(window.get()));
        QVERIFY(
            !window->command(MainWindow::Command::PrimaryDirections)->isVisibleTo(window.get()));
        QVERIFY(!window->box(Box::Planets)->isChecked());
        QVERIFY(!window->box(Box::Planets)->isEnabled());
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("0N01"));
        QCOMPARE(bar.year->text().toStdString(),
                 direction_year_text(window->directions().run.yearValue, session().format));

        // One step forward changes the natal time, and one step back restores it exactly.
        const QString time = window->edit(InputField::NatalTime)->text();
        bar.plus->click();
        QVERIFY(window->edit(InputField::NatalTime)->text() != time);
        bar.minus->click();
        QCOMPARE(window->edit(InputField::NatalTime)->text(), time);

        // A key in an input ends the run and leaves the inputs as they are.
        QTest::keyClick(window->edit(InputField::NatalLon), Qt::Key_Left);
        // Ending the run with a key restores the planets box and the command, but the latitude
        // still shows 0N01. Cancel in the automatic test, by contrast, restores 50N05.
        QVERIFY(!window->directions().run.active);
        QVERIFY(!bar.bar->isVisibleTo(window.get()));
        QVERIFY(window->box(Box::Planets)->isChecked());
        QVERIFY(window->box(Box::Planets)->isEnabled());
        QVERIFY(window->command(MainWindow::Command::PrimaryDirections)->isVisibleTo(window.get()));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("0N01"));
    }

    void automaticRunResultsAndCancel() {
        natal("24.4.1966", "9:03");
        // With the automatic run, the command returns with the run still active, the stop button
        // hidden and the results button shown.
        confirmWith("10", true);
        window->primaryCommand();
        const auto& bar = window->directionBar();
        QVERIFY(window->directions().run.active);
        QVERIFY(!bar.stop->isVisibleTo(window.get()));
        QVERIFY(bar.results->isVisibleTo(window.get()));

        bool shown = false;
        // The results window must have rows and pass resultsLegible. Its export then writes
        // dir_exp.txt in the copy, whose first line starts with the column text checked below.
        window->execDialog = [&](QDialog& d) {
            auto& results = static_cast<DirectionResultsWindow&>(d);
            shown = results.grid()->rowCount() > 0;
            resultsLegible(results);
            results.exportButton()->click();
            return int(QDialog::Accepted);
        };
        bar.results->click();
        QVERIFY(shown);
        QCOMPARE(prompter->messages.back(), std::string(kDirectionExportedMessage));
        QVERIFY(
            read_text_file(folder->filePath("dir_exp.txt").toStdString()).starts_with("Asc.K | "));

        // Cancel ends the run and puts back the birth latitude and time.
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
        // The zero-delay timer is queued before the command, so it fires at the first event
        // processing inside the stepping. The run then ends with stopRequested still set, the bar
        // hidden and the birth inputs restored.
        window->primaryCommand();
        QVERIFY(!window->directions().run.active);
        QVERIFY(window->directions().run.stopRequested);
        QVERIFY(!window->directionBar().bar->isVisibleTo(window.get()));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("50N05"));
        QCOMPARE(window->edit(InputField::NatalTime)->text(), QStringLiteral("9:03"));
    }

    void exportFailureIsReported() {
        // A results window opened outside a run has no rows. Its target folder does not exist in
        // the copy, so the export fails with the failure message.
        DirectionResultsWindow results(session(), folder->filePath("missing/folder"), "24.4.1966");
        QCOMPARE(results.grid()->rowCount(), 0);
        results.exportButton()->click();
        QCOMPARE(prompter->messages.back(), std::string(kDirectionExportFailedMessage));
    }
};

QTEST_MAIN(PrimaryDirectionsUiTest)
#include "primary_directions_ui_test.moc"
