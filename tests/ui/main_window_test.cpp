// The main window on the offscreen platform, each test in a program folder of its own holding a
// copy of the generated data.tdb and the bitmaps.
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "core/angle.h"
#include "core/chart_input.h"
#include "data/settings_record.h"
#include "data/text_format.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/aspect_table.h"
#include "ui/chart_wheel.h"
#include "ui/clock_button.h"
#include "ui/main_window.h"
#include "ui/names_window.h"
#include "ui/settings_dialog.h"
#include "ui/towns_window.h"

using namespace horalun;
using Command = MainWindow::Command;

namespace {

// A 1280 x 720 screen less a window frame and title bar.
constexpr int kScreenWidth = 1280 - 8, kScreenHeight = 720 - 34;

// Opens its own handle on the data file, separate from the window's, and reads the planet spacing
// from the nastaveni_aspektu table. A check then sees what reached the disk rather than a value
// held in the window.
int stored_spacing(const QString& dataFile) {
    Cursor settings(Database::open(dataFile.toStdString()), "nastaveni_aspektu", true);
    return read_orb_settings(settings).planetAngleLimit;
}

// Rejects whatever modal window opens next, so that a test cannot hang on one.
void reject_next_modal() {
    // Runs on the next event-loop pass, which is inside the modal's exec() when a command opens
    // one. It does nothing when no modal is open or when the modal widget is not a QDialog.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

}  // namespace

// window, folder and prompter come from QuietMainWindowFixture. The prompter collects the messages
// and questions the window raises and hands back the queued answers.
class MainWindowTest : public QObject, QuietMainWindowFixture {
    Q_OBJECT

    void typeInto(QLineEdit* edit, const QString& text) {
        // Focus is moved first, then the characters are sent one by one to the edit, so its key
        // filtering runs on each of them.
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void enter(QObject* target) {
        // The event is sent synchronously, so the hover handler has run by the time the call
        // returns; no pointer has to move on the offscreen platform.
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(target, &e);
    }
    void leave(QObject* target) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(target, &e);
    }
    // Returns the first label whose entire text matches, or null when there is none.
    QLabel* nameLabel(const QString& text) {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    }

  private slots:
    // Runs before every test, so each one gets a freshly opened window; a failed open fails that
    // test.
    void init() {
        QVERIFY(openWindow());
        window->show();
    }
    // Runs after every test, whether it passed or failed, so the next test's openWindow() starts
    // anew.
    void cleanup() { closeWindow(); }

    void startsWithTodayInBothCharts() {
        const QDate d = czech_clock_now().clock.date();
        // Day and month are written without leading zeros, e.g. 5.3 rather than 05.03.
        const QString today = QString("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
        QCOMPARE(window->edit(InputField::NatalDate)->text(), today);
        QCOMPARE(window->edit(InputField::TransitDate)->text(), today);
        QVERIFY(!window->edit(InputField::NatalTime)->text().isEmpty());
        // 14E25 is the start-up longitude.
        QCOMPARE(window->edit(InputField::NatalLon)->text(), QStringLiteral("14E25"));
        // A text in this label shows that a chart was computed at start-up.
        QVERIFY(!window->label("Label46")->text().isEmpty());  // the ASC was computed
        // Transits are off at start, which disables the transit date.
        QVERIFY(!window->edit(InputField::TransitDate)->isEnabled());
    }

    // "Now" is the Central European clock whatever the system's zone, both passes of the
    // repeated autumn hour and the winter time of 1946/47 told apart.
    void czechClockOfAnyUtcMoment() {
        // Each case is a UTC moment with the expected local clock text and the expected summer and
        // winter flags. Summer time adds two hours, so 20:46 UTC reads 22:46; standard time adds
        // one, so 21:46 reads 22:46. The two autumn cases are an hour apart in UTC yet both read
        // 2:29, and only the flag tells them apart. The spring case reads 3:00 because the 2:00
        // hour is skipped, and the winter-time case reads the same as UTC.
        struct Case {
            QDateTime utc;
            const char* clock;
            bool summer, winter;
        } cases[] = {
            {QDateTime(QDate(2026, 7, 1), QTime(20, 46), Qt::UTC), "1.7.2026 22:46", true, false},
            {QDateTime(QDate(2026, 12, 12), QTime(21, 46), Qt::UTC), "12.12.2026 22:46", false,
             false},
            {QDateTime(QDate(2026, 10, 25), QTime(0, 29), Qt::UTC), "25.10.2026 2:29", true, false},
            {QDateTime(QDate(2026, 10, 25), QTime(1, 29), Qt::UTC), "25.10.2026 2:29", false,
             false},
            {QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC), "29.3.2026 3:00", true, false},
            {QDateTime(QDate(1946, 12, 15), QTime(12, 0), Qt::UTC), "15.12.1946 12:00", false,
             true},
        };
        for (const Case& c : cases) {
            const CzechClock k = czech_clock_now(c.utc);
            QVERIFY(k.known);
            // The format d.M.yyyy h:mm drops leading zeros, which matches the expected strings.
            QCOMPARE(k.clock.toString(QStringLiteral("d.M.yyyy h:mm")), QString::fromUtf8(c.clock));
            QCOMPARE(k.summer, c.summer);
            QCOMPARE(k.winter, c.winter);
        }
        // The start-up chart's boxes are those of now.
        QCOMPARE(window->box(Box::NatalSummer)->isChecked(), czech_clock_now().summer);
    }

    // A zone chosen for the natal clock reads it as that zone's legal time: the summer and
    // winter boxes give way to what was used, and a repeated hour is asked about.
    void zoneClockIsShownBesideTheInputs() {
        // Of all the ClockButtons, the topmost one is taken as the natal one.
        ClockButton* natal = nullptr;
        for (ClockButton* b : window->findChildren<ClockButton*>())
            if (!natal || b->y() < natal->y()) natal = b;
        QVERIFY(natal);
        window->edit(InputField::NatalDate)->setText(QStringLiteral("20.7.1969"));
        window->edit(InputField::NatalTime)->setText(QStringLiteral("22:56"));
        window->edit(InputField::NatalLon)->setText(QStringLiteral("74W00"));
        window->edit(InputField::NatalLat)->setText(QStringLiteral("40N43"));
        // setText() does not emit textEdited, so the signal is emitted by hand to make the window
        // take up the new texts as if they had been typed.
        for (InputField f : {InputField::NatalDate, InputField::NatalTime, InputField::NatalLon,
                             InputField::NatalLat})
            emit window->edit(f)->textEdited(window->edit(f)->text());
        // The choice is delivered straight to the button's chosen() handler, without its menu
        // being opened.
        natal->chosen(ClockChoice::in_zone("America/New_York"));
        QCOMPARE(natal->text(), QStringLiteral("New York"));
        QVERIFY(natal->usedLabel()->isVisible());
        QCOMPARE(natal->usedLabel()->text(), QStringLiteral("EDT, UTC−4:00"));
        // The natal summer box is hidden while a zone is chosen.
        QVERIFY(!window->box(Box::NatalSummer)->isVisible());
        QCOMPARE(window->session().natalMoment.clockSeconds, 3 * 3600 + 56 * 60);  // 2:56 UT

        // One answer is queued, false, for the single question expected. 2:30 on that autumn day
        // occurs twice in Prague, and the false answer leads to the standard-time reading, CET,
        // UTC+1.
        prompter->questions.clear();
        prompter->answers = {false};
        window->edit(InputField::NatalDate)->setText(QStringLiteral("27.10.2024"));
        window->edit(InputField::NatalTime)->setText(QStringLiteral("2:30"));
        for (InputField f : {InputField::NatalDate, InputField::NatalTime})
            emit window->edit(f)->textEdited(window->edit(f)->text());
        natal->chosen(ClockChoice::in_zone("Europe/Prague"));
        QCOMPARE(prompter->questions.size(), size_t(1));
        QVERIFY(prompter->questions[0].find("dvakrát") != std::string::npos);
        QCOMPARE(natal->usedLabel()->text(), QStringLiteral("CET, UTC+1:00"));

        // An empty choice returns to the plain clock: the used-offset label hides and the summer
        // box comes back.
        natal->chosen(ClockChoice{});
        QVERIFY(!natal->usedLabel()->isVisible());
        QVERIFY(window->box(Box::NatalSummer)->isVisible());
    }

    // The wheel's menu turns the chart and its partner chart into their Davison chart; without a
    // partner chart it says what it needs and the chart stays.
    void davisonAndCompositeChartsFromTheWheelMenu() {
        // Without a partner chart, the Davison action shows one message and leaves the natal
        // inputs as they were.
        ChartSession& s = window->session();
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        prompter->messages.clear();
        // The action is found by the prefix of its caption among the wheel's actions; if several
        // match, the last one wins.
        QAction* davison = nullptr;
        for (QAction* a : window->wheel()->actions())
            if (a->text().startsWith(QStringLiteral("Davison"))) davison = a;
        QVERIFY(davison);
        // The chart is computed first so the action has a chart to work from.
        window->calculate();
        davison->trigger();
        QCOMPARE(prompter->messages.size(), size_t(1));
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));

        // The transit inputs are filled and announced through textEdited, and then Partner marks
        // that second chart as the partner chart.
        window->box(Box::Transits)->click();
        for (const auto& [field, text] : {std::pair{InputField::TransitDate, "3.3.1970"},
                                          std::pair{InputField::TransitTime, "18:20"},
                                          std::pair{InputField::TransitLon, "16E36"},
                                          std::pair{InputField::TransitLat, "49N12"}}) {
            window->edit(field)->setText(QString::fromUtf8(text));
            emit window->edit(field)->textEdited(window->edit(field)->text());
        }
        window->box(Box::Partner)->click();
        QVERIFY(window->calculate().ok());
        davison->trigger();
        // The longitudes 14°25' and 16°36' average 15°30.5', which the result shows as 15E31.
        // After the action, the result is the natal chart and transits are off.
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("29.3.1968"));
        QCOMPARE(window->edit(InputField::NatalTime)->text(), QStringLiteral("1:42"));
        QCOMPARE(window->edit(InputField::NatalLon)->text(), QStringLiteral("15E31"));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QStringLiteral("49N39"));
        QVERIFY(!window->box(Box::Transits)->isChecked());
        QVERIFY(!window->edit(InputField::TransitDate)->isEnabled());
        auto* caption = window->findChild<QLabel*>(QStringLiteral("shownCaption"));
        QVERIFY(caption && caption->isVisible());
        QVERIFY(caption->text().startsWith(QStringLiteral("Davisonův")));

        // The composite keeps the inputs, says what it is, and cannot be stored as a person.
        window->box(Box::Transits)->click();
        QVERIFY(window->calculate().ok());
        QVERIFY(!caption->isVisible());
        QAction* composite = nullptr;
        for (QAction* a : window->wheel()->actions())
            if (a->text().startsWith(QStringLiteral("Složený"))) composite = a;
        QVERIFY(composite);
        // The composite is built from the chart on screen, so the Davison chart's natal date stays
        // in the edits, and transits are turned off.
        composite->trigger();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("29.3.1968"));
        QVERIFY(!window->box(Box::Transits)->isChecked());
        QVERIFY(caption->isVisible());
        QVERIFY(caption->text().startsWith(QStringLiteral("Složený")));
        // Set HORALUN_SCREENSHOTS to a folder to save a picture there; without it nothing is
        // written.
        if (const QByteArray dir = qgetenv("HORALUN_SCREENSHOTS"); !dir.isEmpty())
            window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/slozeny.png"));
        prompter->messages.clear();
        // Storing a composite as a person is refused with one message, and the caption stays.
        window->command(Command::SaveChart)->click();
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(caption->isVisible());

        // Solar-arc directions are drawn over the chart as its second chart, until the next
        // calculation of the inputs.
        window->showSolarArc(40);
        QVERIFY(
            caption->text().startsWith(QStringLiteral("Direkce slunečním obloukem ve věku 40")));
        QVERIFY(s.state.transitMode);
        QVERIFY(!window->box(Box::Transits)->isChecked());
        const double arc = normalized_degrees(s.state.transitLon[PointKey::slunce] -
                                              s.state.natalLon[PointKey::slunce]);
        QVERIFY(arc > 37 && arc < 42);
        QVERIFY(std::fabs(normalized_degrees(s.state.transitLon[PointKey::mars] -
                                             s.state.natalLon[PointKey::mars]) -
                          arc) < 1e-9);
        if (const QByteArray dir = qgetenv("HORALUN_SCREENSHOTS"); !dir.isEmpty())
            window->grab().save(QString::fromLocal8Bit(dir) +
                                QStringLiteral("/slunecni_oblouk.png"));
        // The next calculation of the inputs drops the overlay and its caption.
        QVERIFY(window->calculate().ok());
        QVERIFY(!s.state.transitMode);
        QVERIFY(!caption->isVisible());
    }

    // With "&Tranzity" off and on, no two visible controls share an accelerator, and the
    // commands keep theirs.
    void acceleratorsAreUniqueAndKeepTheirCommands() {
        // Each accelerator is paired with the command it must click. Key 0x17D is the letter named
        // at the end of the row.
        const struct {
            Qt::Key key;
            Command command;
        } keys[] = {
            {Qt::Key_R, Command::Returns},   {Qt::Key_U, Command::SecondaryDirections},
            {Qt::Key_E, Command::Version},   {Qt::Key_Z, Command::SignificantDates},
            {Qt::Key_V, Command::Calculate}, {Qt::Key(0x17D), Command::SaveTransits}};  // Alt+Ž
        // Accelerators reach only the active window, so the test waits until the window is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Every slot of these buttons is disconnected so that pressing their accelerators opens
        // nothing. The clicked signal itself is still emitted and can be counted.
        for (const auto& k : keys)
            QObject::disconnect(window->command(k.command), &QPushButton::clicked, nullptr,
                                nullptr);
        for (const bool transits : {false, true}) {
            // The box is clicked only when its state differs from the wanted one, so each pass
            // sees the state it needs.
            if (window->box(Box::Transits)->isChecked() != transits)
                window->box(Box::Transits)->click();
            QMap<QKeySequence, QStringList> owners;
            // Visible, enabled buttons are grouped by the key sequence of their '&' letter, and so
            // are labels whose buddy is enabled. Captions without such a letter fall under the
            // empty sequence, which is removed below.
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                if (b->isVisibleTo(window.get()) && b->isEnabled())
                    owners[QKeySequence::mnemonic(b->text())] << b->text();
            for (QLabel* l : window->findChildren<QLabel*>())
                if (l->buddy() && l->isVisibleTo(window.get()) && l->buddy()->isEnabled())
                    owners[QKeySequence::mnemonic(l->text())] << l->text();
            owners.remove(QKeySequence());
            for (auto it = owners.cbegin(); it != owners.cend(); ++it)
                QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(QStringLiteral(", "))));
            for (const auto& k : keys) {
                // The transit save command is tried only while transits are on.
                if (k.command == Command::SaveTransits && !transits) continue;
                QSignalSpy clicked(window->command(k.command), &QPushButton::clicked);
                // The event text is the key's letter in lower case, e.g. Key_R gives "r", as a
                // real Alt press would send.
                const QString text = QChar(char16_t(k.key)).toLower();
                QTest::sendKeyEvent(QTest::Press, window.get(), k.key, text, Qt::AltModifier);
                QTest::sendKeyEvent(QTest::Release, window.get(), k.key, text, Qt::AltModifier);
                // Polls the event loop until the click is counted or the timeout ends.
                QTRY_COMPARE(clicked.count(), 1);
            }
        }
    }

    // The window with its frame and title bar fits a 1280 x 720 screen.
    void fitsASmallScreen() {
        // The primary-direction bar below the wheel, inside the window.
        QWidget* bar = window->directionBar().bar;
        // The bar and all its children are shown so the size check covers the bar at its fullest.
        bar->show();
        for (QWidget* w : bar->findChildren<QWidget*>()) w->show();
        if (const QByteArray dir = qgetenv("HORALUN_SCREENSHOTS"); !dir.isEmpty())
            window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/hlavni_okno.png"));
        // The limit is 1272 x 686, the 1280 x 720 screen less the frame and title bar. A failure
        // prints the actual size.
        QVERIFY2(window->width() <= kScreenWidth && window->height() <= kScreenHeight,
                 qPrintable(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height())));
        QVERIFY(window->rect().contains(bar->geometry()));
        // The bar must sit wholly below the wheel.
        QVERIFY(bar->geometry().top() > window->wheel()->geometry().bottom());
        // Every visible direct child must lie inside the window, and its object name is printed on
        // failure.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->parentWidget() == window.get() && w->isVisible())
                QVERIFY2(window->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }

    // Every window a command opens fits the same screen.
    void everyCommandsWindowFitsASmallScreen() {
        // Each command here opens a modal window.
        const Command commands[] = {Command::AspectTable,
                                    Command::DegreeMeanings,
                                    Command::PlanetValues,
                                    Command::Names,
                                    Command::Towns,
                                    Command::Searches,
                                    Command::SummerTimes,
                                    Command::SecondaryDirections,
                                    Command::Returns,
                                    Command::SignificantDates,
                                    Command::Settings,
                                    Command::Version,
                                    Command::PrimaryDirections};
        for (const Command c : commands) {
            QSize seen;
            QString title;
            // The lambda captures this iteration's locals by reference and runs inside the modal's
            // exec() during the click below. It records the window's size and title, then closes
            // the window so that click() returns.
            QTimer::singleShot(0, [&] {
                QWidget* w = QApplication::activeModalWidget();
                // With no modal open, seen stays invalid and the check below fails once its
                // timeout ends.
                if (!w) return;
                seen = w->size();
                title = w->windowTitle();
                // Dialogs are rejected and other widgets are closed, so exec() returns either way.
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            });
            window->command(c)->click();
            // The check is polled in case the window opens only after further events, and the
            // command's caption names the failure.
            QTRY_VERIFY2(seen.isValid(), qPrintable(window->command(c)->text()));
            QVERIFY2(
                seen.width() <= kScreenWidth && seen.height() <= kScreenHeight,
                qPrintable(
                    QStringLiteral("%1: %2 x %3").arg(title).arg(seen.width()).arg(seen.height())));
        }
    }

    void keyFiltersAndTheFirstLetterRule() {
        // Letters are dropped from a date while digits, dots and spaces pass, so "2a4.4x.19 66"
        // leaves "24.4.19 66".
        QLineEdit* date = window->edit(InputField::NatalDate);
        date->clear();
        typeInto(date, "2a4.4x.19 66");
        QCOMPARE(date->text(), QStringLiteral("24.4.19 66"));
        QLineEdit* time = window->edit(InputField::NatalTime);
        time->clear();
        // In the same way, the "h" is dropped from a time.
        typeInto(time, "9h:03");
        QCOMPARE(time->text(), QStringLiteral("9:03"));
        QLineEdit* lon = window->edit(InputField::NatalLon);
        lon->clear();
        typeInto(lon, "e");
        QCOMPARE(lon->text(), QString());  // a coordinate never starts with its letter
        // The letter after the digits is upper-cased and any second letter is refused, here n in a
        // longitude and w in a latitude. The session's input mirrors the edit.
        typeInto(lon, "14e25n");
        QCOMPARE(lon->text(), QStringLiteral("14E25"));
        QCOMPARE(window->session().inputs.text(InputField::NatalLon), std::string("14E25"));
        QLineEdit* lat = window->edit(InputField::NatalLat);
        lat->clear();
        typeInto(lat, "50s05w");
        QCOMPARE(lat->text(), QStringLiteral("50S05"));

        // Alt with a letter types nothing; Ctrl acts only through the clipboard and undo keys.
        date->setText("12.12.2026");
        date->setFocus();
        // Alt+Q, Alt+X, Alt+5 and Ctrl+B must leave the text unchanged. Then Ctrl+A, Ctrl+C,
        // clearing and Ctrl+V must restore the text through the clipboard.
        for (Qt::Key k : {Qt::Key_Q, Qt::Key_X, Qt::Key_5})
            QTest::keyClick(date, k, Qt::AltModifier);
        QTest::keyClick(date, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(date->text(), QStringLiteral("12.12.2026"));
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_C, Qt::ControlModifier);
        date->clear();
        QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(date->text(), QStringLiteral("12.12.2026"));
    }

    // Three optional rows shown: none overlaps another or "Zobrazit hodnoty tranzit&ů".
    void optionalRowsFitAboveTheValuesBox() {
        // Arabic is set straight in the inputs and the other two rows are set by clicking, which
        // gives three rows.
        window->session().inputs.setBox(Box::Arabic, true);
        window->box(Box::SouthNode)->click();
        window->box(Box::Fortune)->click();
        const QRect box = window->box(Box::ShowTransitValues)->geometry();
        int previousBottom = 0;
        // Each name label must be visible and must start below the previous one's bottom, so the
        // rows don't overlap and keep their order.
        for (const char* row : {"Label111", "Label114", "Label117"}) {
            QLabel* name = window->label(row);
            QVERIFY(name->isVisibleTo(window.get()));
            QVERIFY2(name->geometry().top() > previousBottom, row);
            previousBottom = name->geometry().bottom();
        }
        // The images and labels of these rows must end above the top of the values box.
        for (const char* img : {"Image40", "Image41", "Image44", "Image43", "Label117", "Label116"})
            QVERIFY2(window->label(img)->geometry().bottom() < box.top(), img);
        // The values box itself must end inside its parent.
        QVERIFY(box.bottom() < window->box(Box::ShowTransitValues)->parentWidget()->height());
    }

    void switchesRecompute() {
        ChartSession& s = window->session();
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        window->calculate();
        // Label52 shows the third house cusp, and its text under the starting system is kept for
        // comparison.
        const QString regio = window->label("Label52")->text();  // the 3rd house
        // Alt+I still chooses Placidus; the list offers the other systems, and the choice is
        // kept in the settings for the next start.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(s.state.houseSystem, 2);
        QCOMPARE(window->houseSystems()->currentText(), QStringLiteral("Placidus"));
        QVERIFY(window->label("Label52")->text() != regio);
        const int koch = window->houseSystems()->findData(int(HouseSystem::Koch));
        window->houseSystems()->setCurrentIndex(koch);
        // setCurrentIndex() alone does not emit activated, so the signal is emitted to run the
        // window's handler. That handler sets the system and writes it to the settings.
        emit window->houseSystems()->activated(koch);
        QCOMPARE(s.state.houseSystem, int(HouseSystem::Koch));
        QCOMPARE(read_orb_settings(s.settings).houseSystem, int(HouseSystem::Koch));
        // Alt+G sets system 1, and the third cusp returns to its starting text.
        QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(s.state.houseSystem, 1);
        QCOMPARE(window->label("Label52")->text(), regio);

        QVERIFY(!window->label("Label110")->isVisible());
        // The Fortune box reveals Label110 with a value.
        window->box(Box::Fortune)->click();
        QVERIFY(window->label("Label110")->isVisible());
        QVERIFY(!window->label("Label110")->text().isEmpty());
        // Summer and winter time exclude each other.
        window->box(Box::NatalSummer)->click();
        // Ticking winter after summer unticks summer, and the natal offset then counts as settled.
        window->box(Box::NatalWinter)->click();
        QVERIFY(!window->box(Box::NatalSummer)->isChecked());
        QVERIFY(s.state.natalDstSettled);
    }

    void hoveringSetsAndClearsTheFilter() {
        MainWindowState& w = window->session().window;
        // Planets are on at start, so entering the Sun's row sets the filter to its name and
        // leaving clears it.
        QLabel* sun = nameLabel(QStringLiteral("Slunce:"));
        QVERIFY(sun);
        enter(sun);
        QCOMPARE(w.aspectFilter, std::string("Slunce"));
        leave(sun);
        QCOMPARE(w.aspectFilter, std::string());
        // House rows need "Dom&y".
        QLabel* asc = nameLabel(QStringLiteral("ASC:"));
        // Houses are off at start, so entering the ASC row leaves the filter empty.
        enter(asc);
        QCOMPARE(w.aspectFilter, std::string());
        window->box(Box::Houses)->click();
        enter(asc);
        QCOMPARE(w.aspectFilter, std::string("1. dům"));
        leave(asc);
        // With both aspect switches off nothing happens.
        window->box(Box::Houses)->click();
        window->box(Box::Planets)->click();
        enter(sun);
        QCOMPARE(w.aspectFilter, std::string());
        QVERIFY(!window->command(Command::AspectTable)->isEnabled());
    }

    // stepArrow starts stepping and locks the controls: Calculate is disabled, the date becomes
    // read-only and the Planets box is disabled. Each timer tick moves the date one step. The
    // first press steps a day, across the month's end; a second press of the same arrow switches
    // to months, and the reversed arrow keeps months but goes back.
    void steppingLocksAndUnlocks() {
        ChartSession& s = window->session();
        s.inputs.setText(InputField::NatalDate, "31.1.2024");
        window->calculate();
        window->stepArrow(false, false);
        QVERIFY(s.state.natalStepping);
        QVERIFY(!window->command(Command::Calculate)->isEnabled());
        QVERIFY(window->edit(InputField::NatalDate)->isReadOnly());
        QVERIFY(!window->box(Box::Planets)->isEnabled());
        window->stepTimerTick();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("1.2.2024"));
        window->stepArrow(false, false);  // months
        window->stepTimerTick();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("1.3.2024"));
        window->stepArrow(false, true);  // reversed, still months
        window->stepTimerTick();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("1.2.2024"));
        // Stopping unlocks the controls but leaves NatalOrComputed disabled.
        window->stopStepping(false);
        QVERIFY(!s.state.natalStepping);
        QVERIFY(window->command(Command::Calculate)->isEnabled());
        QVERIFY(!window->edit(InputField::NatalDate)->isReadOnly());
        QVERIFY(!window->command(Command::NatalOrComputed)->isEnabled());
        QVERIFY(window->box(Box::Planets)->isEnabled());
    }

    // Stepping past the table's end: one message, the run stops and the window is unlocked.
    void steppingStopsAtTheTablesEnd() {
        ChartSession& s = window->session();
        s.inputs.setText(InputField::NatalDate, "30.12.2200");
        s.inputs.setText(InputField::NatalTime, "0:30");
        QVERIFY(window->calculate().ok());
        const size_t before = prompter->messages.size();
        window->stepArrow(false, false);
        // The first tick moves one day with no message.
        window->stepTimerTick();
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("31.12.2200"));
        QCOMPARE(prompter->messages.size(), before);
        // The next tick goes past the table's end, so it shows kDateNotFoundMessage once and stops
        // stepping.
        window->stepTimerTick();
        QCOMPARE(prompter->messages.size(), before + 1);
        QCOMPARE(prompter->messages.back(), std::string(kDateNotFoundMessage));
        // The edit shows the date of the chart on screen again.
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("31.12.2200"));
        QVERIFY(!s.state.natalStepping);
        QVERIFY(window->command(Command::Calculate)->isEnabled());
        QVERIFY(!window->edit(InputField::NatalDate)->isReadOnly());
        // Ticks after the stop do nothing, so the message count stays the same.
        window->stepTimerTick();
        window->stepTimerTick();
        QCOMPARE(prompter->messages.size(), before + 1);
    }

    // A chart stored as a person from either chart, found again and handed over as the second
    // chart, and a town handed to the natal coordinates.
    void personsAndTownsThroughTheMainWindow() {
        ChartSession& s = window->session();
        // Types the surname and name into the names window, ends its save mode with a tick and
        // closes it. The chart is stored and nothing is loaded back.
        auto typeName = [](NamesWindow& names, const char* surname, const char* name) {
            QTest::keyClicks(names.fieldEdit("prijmeni"), surname);
            QTest::keyClicks(names.fieldEdit("jmeno"), name);
            names.timerTick();  // the save mode ends: closing loads nothing
            names.reject();
        };
        for (auto [field, text] : {std::pair{InputField::NatalDate, "24.4.1966"},
                                   std::pair{InputField::NatalTime, "9:03"},
                                   std::pair{InputField::TransitDate, "15.7.1985"},
                                   std::pair{InputField::TransitTime, "14:30"},
                                   std::pair{InputField::TransitLon, "16E36"},
                                   std::pair{InputField::TransitLat, "49N12"}})
            s.inputs.setText(field, text);
        // The chart must be computed before it can be stored.
        window->calculate();
        // The window hands each dialog to execDialog and takes its return value as the dialog's
        // result, so this lambda works the dialog in place of a user.
        window->execDialog = [&](QDialog& d) {
            typeName(static_cast<NamesWindow&>(d), "Novak", "Jan");
            return int(QDialog::Rejected);
        };
        // SaveChart stores the natal chart.
        window->command(Command::SaveChart)->click();
        s.inputs.setBox(Box::TransitSummer, true);
        window->execDialog = [&](QDialog& d) {
            typeName(static_cast<NamesWindow&>(d), "Dvorak", "Eva");
            return int(QDialog::Rejected);
        };
        // saveChartCommand(true) stores the transit chart, whose summer box was set just before.
        window->saveChartCommand(true);
        // Storing leaves the natal inputs and the unticked transits as they were.
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));
        QVERIFY(!s.inputs.box(Box::Transits));
        {
            // Ordered by the surname index, the person from the transit chart comes first; its
            // date, longitude and summer flag are the transit inputs. The next record has the
            // natal time and no summer flag.
            Cursor people(s.db, "jmena", true);
            QCOMPARE(people.recordCount(), 2);
            people.selectIndex("prijmeni");
            people.first();
            QCOMPARE(QString::fromStdString(people.asText("prijmeni")), QStringLiteral("Dvorak"));
            QCOMPARE(QString::fromStdString(people.asText("datum")), QStringLiteral("15.7.1985"));
            QCOMPARE(QString::fromStdString(people.asText("delka")), QStringLiteral("16E36"));
            QVERIFY(people.asBoolean("letni_cas"));
            people.next();
            QCOMPARE(QString::fromStdString(people.asText("jmeno")), QStringLiteral("Jan"));
            QCOMPARE(QString::fromStdString(people.asText("cas")), QStringLiteral("9:03"));
            QVERIFY(!people.asBoolean("letni_cas"));
        }

        // Eva as the second chart: the transit inputs, "&Tranzity" ticked and computed.
        s.inputs.setText(InputField::TransitDate, "1.1.2000");
        window->execDialog = [&](QDialog& d) {
            auto& names = static_cast<NamesWindow&>(d);
            // Search radio 1 and the typed letters find the person saved from the transit chart,
            // and takePerson(true) hands that person over as the second chart.
            names.searchRadio(1)->click();
            QTest::keyClicks(names.searchEdit(), "dvo");
            names.takePerson(true);
            return int(QDialog::Accepted);
        };
        window->command(Command::Names)->click();
        // The stored date replaces the transit date set above. Transits are ticked with the stored
        // summer flag, and the transit moment is computed.
        QCOMPARE(window->edit(InputField::TransitDate)->text(), QStringLiteral("15.7.1985"));
        QCOMPARE(window->edit(InputField::TransitTime)->text(), QStringLiteral("14:30"));
        QVERIFY(window->box(Box::Transits)->isChecked());
        QVERIFY(window->box(Box::TransitSummer)->isChecked());
        QVERIFY(s.state.transitMode);
        QVERIFY(s.transitMoment.has_value());

        // Brno's coordinates for the natal chart.
        std::string lon, lat;
        bool transitButton = false;
        // TakeTransit is enabled because transits are now on. The search moves the towns cursor to
        // the match, whose DELKA and SIRKA are read before takeTown(false) hands the town to the
        // natal coordinates.
        window->execDialog = [&](QDialog& d) {
            auto& towns = static_cast<TownsWindow&>(d);
            transitButton = towns.button(TownsWindow::Button::TakeTransit)->isEnabled();
            QTest::keyClicks(towns.searchEdit(), "brno");
            lon = towns.towns().asText("DELKA");
            lat = towns.towns().asText("SIRKA");
            towns.takeTown(false);
            return int(QDialog::Accepted);
        };
        window->command(Command::Towns)->click();
        QVERIFY(transitButton);
        QVERIFY(!lon.empty());
        QCOMPARE(window->edit(InputField::NatalLon)->text(), QString::fromStdString(lon));
        QCOMPARE(window->edit(InputField::NatalLat)->text(), QString::fromStdString(lat));
        // The session's natal longitude text follows the edit.
        QCOMPARE(QString::fromStdString(s.state.natalLonText), QString::fromStdString(lon));
    }

    void mailboxSetsAnHour() {
        MainWindowState& w = window->session().window;
        // With code 3, the value in aspectFilter, 7, becomes the natal hour and is written as 7:0.
        // The code drops to 0 once it has been handled.
        w.transferCode = "3";
        w.aspectFilter = "7";
        window->mailboxTimerTick();
        QCOMPARE(window->edit(InputField::NatalTime)->text(), QStringLiteral("7:0"));
        QCOMPARE(w.transferCode, std::string("0"));
    }

    void closingExportsTheNames() {
        QVERIFY(!QFile::exists(folder->filePath("jmena_export.txt")));
        // Closing exports the names to jmena_export.txt and jmena_export1.txt without showing a
        // message.
        window->close();
        QVERIFY(QFile::exists(folder->filePath("jmena_export.txt")));
        QVERIFY(QFile::exists(folder->filePath("jmena_export1.txt")));
        QVERIFY(prompter->messages.empty());

        // Files holding persons survive the exit of a program whose table is empty (a fresh
        // data.tdb they are to be imported into).
        const QByteArray person = "Jan|Novak|24.4.1966|9:03|14E25|50N05|Praha||False|\r\n";
        // One file gets a person line and the other a fixed marker line.
        for (const char* name : {"jmena_export.txt", "jmena_export1.txt"}) {
            QFile f(folder->filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(name).contains('1') ? "/*p**p*/\r\n" : person);
        }
        // A second window opens on the same folder and prompter. Its close must not overwrite the
        // export file, whose bytes are read back unchanged.
        auto again = quiet_main_window(*folder, prompter.get());
        again->close();
        QFile lines(folder->filePath("jmena_export.txt"));
        QVERIFY(lines.open(QIODevice::ReadOnly));
        QCOMPARE(lines.readAll(), person);
    }

    // "+" and "-" stay within 1..13 and write the record at once; at a bound nothing is
    // written or computed.
    void spacingStepsAndIsStored() {
        ChartSession& s = window->session();
        // The edit shows the current spacing.
        QCOMPARE(window->spacingEdit()->text(), QString::number(s.state.planetAngleLimit));
        // One "+" raises the limit, updates the edit and writes the new value to the file at once.
        window->spacingButton(true)->click();
        const int raised = s.state.planetAngleLimit;
        QCOMPARE(window->spacingEdit()->text(), QString::number(raised));
        QCOMPARE(stored_spacing(folder->dataFile()), raised);

        // Twenty clicks cover more than the range 1..13 from any start, so the limit reaches 13
        // and stays there.
        for (int i = 0; i < 20; ++i) window->spacingButton(true)->click();
        QCOMPARE(s.state.planetAngleLimit, 13);
        s.panels.dayNight = "marker";  // a calculation would overwrite it
        // A click at the bound computes nothing, so the marker survives.
        window->spacingButton(true)->click();
        QCOMPARE(s.panels.dayNight, std::string("marker"));
        // Twenty "−" clicks reach the lower bound of 1, which is shown and stored.
        for (int i = 0; i < 20; ++i) window->spacingButton(false)->click();
        QCOMPARE(s.state.planetAngleLimit, 1);
        QCOMPARE(window->spacingEdit()->text(), QStringLiteral("1"));
        QCOMPARE(stored_spacing(folder->dataFile()), 1);
        QVERIFY(prompter->messages.empty());
    }

    // ---- another program holding data.tdb ----

    // The "+" beside the spacing: the store's message, the old value in the edit and the
    // chart, nothing computed; once the file is free the same click goes through.
    void lockedFileRefusesTheSpacing() {
        ChartSession& s = window->session();
        // The database fails at once instead of waiting while the file is held.
        dont_wait_when_busy(*s.db);
        const int before = s.state.planetAngleLimit;
        const QString label = window->label("Label46")->text();
        // ForeignLock holds the data file, as another program would, until it is released.
        ForeignLock lock(folder->dataFile());
        s.panels.dayNight = "marker";
        window->spacingButton(true)->click();
        // One message appears, naming another program. The spacing, the edit, the marker, the ASC
        // and the window all stay unchanged.
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY2(QString::fromStdString(prompter->messages[0]).contains("jiný program"),
                 prompter->messages[0].c_str());
        QCOMPARE(s.state.planetAngleLimit, before);
        QCOMPARE(window->spacingEdit()->text(), QString::number(before));
        QCOMPARE(s.panels.dayNight, std::string("marker"));
        QCOMPARE(window->label("Label46")->text(), label);
        QVERIFY(window->isVisible());

        lock.release();
        // Once the file is released, the same click raises the limit by one and stores it with no
        // new message.
        window->spacingButton(true)->click();
        QCOMPARE(s.state.planetAngleLimit, before + 1);
        QCOMPARE(stored_spacing(folder->dataFile()), before + 1);
        QCOMPARE(prompter->messages.size(), size_t(1));
    }

    // Every command and handler that reads or writes the file shows the store's message and
    // leaves the window, its inputs and its chart as they were.
    void lockedFileKeepsTheWindow_data() {
        // Each row picks one command to run while the file is held.
        QTest::addColumn<int>("action");
        QTest::newRow("calculation") << 0;
        QTest::newRow("settings dialog") << 1;
        QTest::newRow("summer-time table") << 2;
    }
    void lockedFileKeepsTheWindow() {
        QFETCH(int, action);
        ChartSession& s = window->session();
        dont_wait_when_busy(*s.db);
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        window->calculate();
        // The ASC text, the input texts and the cusps are kept for comparison after the failed
        // command.
        const QString asc = window->label("Label46")->text();
        const auto inputs = s.inputs.values();
        const auto cusps = s.state.cusp;
        // Nothing of the file is left in the store's caches.
        s.ephemeris.forget();
        s.settings.refresh();
        ForeignLock lock(folder->dataFile());
        // If a command opens a dialog anyway, the dialog is rejected so the test cannot hang.
        reject_next_modal();
        switch (action) {
            case 0:
                window->command(Command::Calculate)->click();
                break;
            case 1:
                window->command(Command::Settings)->click();
                break;
            case 2:
                window->command(Command::SummerTimes)->click();
                break;
        }
        QVERIFY(window->isVisible());
        // Each command must show exactly one message and change neither the inputs, the cusps nor
        // the ASC. No calculation may be left flagged as running, and useAsNatal stays off.
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(s.inputs.values().texts == inputs.texts);
        QVERIFY(s.state.cusp == cusps);
        QCOMPARE(window->label("Label46")->text(), asc);
        QVERIFY(!s.state.calculating);
        QVERIFY(!s.window.useAsNatal);

        // The file free again, the window works as before.
        lock.release();
        // With the file free, a calculation shows no message and gives the same ASC.
        prompter->messages.clear();
        window->calculate();
        QVERIFY(prompter->messages.empty());
        QCOMPARE(window->label("Label46")->text(), asc);
    }

    // Ticking the minor aspects in the settings dialog and saving computes the chart again with
    // them: they join the aspect lines, aspekty.txt and the aspect table.
    void minorAspectsFromTheSettingsDialog() {
        ChartSession& s = window->session();
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        window->calculate();
        // Collects the texts of the aspect lines that are flagged minor.
        const auto minorLines = [&] {
            QStringList lines;
            for (const AspectLine& a : s.aspectLines)
                if (a.minor) lines << QString::fromStdString(a.line);
            return lines;
        };
        QVERIFY(minorLines().isEmpty());
        // This is the count of the major lines before the change.
        const qsizetype majors = qsizetype(s.aspectLines.size());

        // Runs inside the settings dialog's exec(). It clicks the minor-aspect box near its
        // indicator at (6, 12) and then save, which closes the dialog. If some other modal opened
        // instead, that one is rejected on the following pass.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            if (!d) return reject_next_modal();
            QTest::mouseClick(d->minorBox(), Qt::LeftButton, {}, QPoint(6, 12));
            QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        });
        window->command(Command::Settings)->click();
        // Saving computed the chart again with the minor aspects. The Sun–Venus semi-square at
        // 0°29' must be among them, and the total must equal the majors plus the minors, so no
        // major line was lost.
        QVERIFY(s.state.minorAspects);
        const QString semiSquare = QStringLiteral("Slunce     polokvadr. Venuše      0°29'  A");
        QVERIFY2(minorLines().contains(semiSquare), qPrintable(minorLines().join('\n')));
        QCOMPARE(qsizetype(s.aspectLines.size()), majors + minorLines().size());

        // The aspect table reads the folder's aspekty.txt. Its row count must equal the number of
        // lines, and one row's first five cells must hold the semi-square's fields.
        AspectTableWindow table(folder->path());
        QCOMPARE(table.grid()->rowCount(), qsizetype(s.aspectLines.size()));
        bool shown = false;
        for (int row = 0; row < table.grid()->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < 5; ++col) cells << table.grid()->item(row, col)->text();
            shown = shown || cells == QStringList{"Slunce", "polokvadr.", "Venuše", "0°29'", "A"};
        }
        QVERIFY(shown);
    }

    // Export files holding a person the table lacks (an import not finished) are kept at the
    // close, and the user is told how to finish the import.
    void namesFilesWithMissingPersonsAreKeptAtClose() {
        {
            // One record holding only a first name is added, so the table is not empty yet lacks
            // the person in the export file.
            Cursor names(window->session().db, "jmena");
            names.insert();
            names.setText("jmeno", "Jan");
            names.post();
        }
        const QByteArray lines = "Eva|Mal\xE1|1.1.1970|10:00|14E25|50N05|Brno||False|\r\n";
        QFile file(folder->filePath("jmena_export.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        // Closing keeps the file byte for byte and shows one message that points at its first
        // line.
        window->close();
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(prompter->messages[0])
                    .contains(QStringLiteral("poprvé na řádku 1")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), lines);
    }

    // Closing still closes; the names are not exported and the store says why.
    void lockedFileAtClose() {
        // With the file held, closing still hides the window, shows one message and writes no
        // export file.
        dont_wait_when_busy(*window->session().db);
        ForeignLock lock(folder->dataFile());
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(!QFile::exists(folder->filePath("jmena_export.txt")));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed for the
// Q_OBJECT class declared in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
