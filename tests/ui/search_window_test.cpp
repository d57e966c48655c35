// The window of astrological calculations on the offscreen platform, over a main window whose
// session works in a program folder of the test's own.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "tests/ui/program_folder.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/main_window.h"
#include "ui/search_window.h"

using namespace horalun;

// Qt Test runs each private slot as a test; init and cleanup wrap every one, so each test gets a
// fresh program folder, scripted prompter and quiet main window, while the search window exists
// only after open has built it.
class SearchWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    // The windows report messages through this prompter, so tests clear its messages vector before
    // the action under test and then compare exactly what was recorded.
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<MainWindow> main;
    // Null until open runs. It is built on the main window's session, so cleanup resets it before
    // main.
    std::unique_ptr<SearchWindow> form;

    // Looks up a child of the search window by object name, so form must already exist. qFatal
    // ends the whole run with the control's name rather than returning null, so a renamed control
    // is reported by name instead of crashing on a null pointer.
    template <typename T>
    T* w(const char* name) {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    QPushButton* button(const char* name) { return w<QPushButton>(name); }
    // A natal chart of 24.4.1966 9:03 in Prague, then the window opened over it.
    void open(bool transits = false, bool southNode = false, bool fortune = false) {
        // The search window gets this same session, so it reads the natal positions that calculate
        // stores here.
        ChartSession& s = main->session();
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        // The chart must be calculated before the window is built, because the window fills its
        // fields from the session's state at that point, such as Edit2 from the Sun and Moon
        // longitudes.
        main->calculate();
        // These boxes are clicked before the window is constructed, so the window already sees
        // transit mode, Jižní Uzel and Bod štěstí when it sets itself up.
        if (transits) main->box(Box::Transits)->click();
        if (southNode) main->box(Box::SouthNode)->click();
        if (fortune) main->box(Box::Fortune)->click();
        form = std::make_unique<SearchWindow>(s, main.get());
        // The first-tick timer is stopped and its tick run by hand, so the window's delayed setup
        // finishes synchronously before any check rather than whenever the event loop reaches it.
        form->firstTickTimer()->stop();
        form->timerTick();
        form->show();
        // A failing QVERIFY here returns only from open; the test is marked failed, but the
        // calling test function carries on.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Counts the lines of the combination list, which are the pairs to search; the found results
    // live separately in form->search().results.
    int lines() { return int(form->list().rows().size()); }
    // Sends a bare Enter or Leave event straight to the widget, which reaches its hover handling
    // without moving a real mouse on the offscreen platform.
    void sendHover(QObject* target, bool enter) {
        QEvent e(enter ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(target, &e);
    }
    // With HORALUN_SCREENSHOTS set, the window as a PNG file in that folder.
    void snapshot(const char* name) {
        // When the variable is unset or empty, nothing is grabbed or written.
        const QString dir = qEnvironmentVariable("HORALUN_SCREENSHOTS");
        if (!dir.isEmpty()) form->grab().save(dir + "/" + QString::fromLatin1(name));
    }
    // Every column of the result grid lies in its view and is as wide as its texts.
    void allColumnsLegible() {
        // Two rules are checked: each cell's text, measured in the grid's font, is strictly
        // narrower than its column, and the six column widths together fit the viewport. Columns
        // of 100, 120, 120, 90, 80 and 100 add up to 610, for example, which passes only if the
        // viewport is at least 610 wide.
        QTableView* grid = form->resultGrid();
        const QFontMetrics fm(grid->font());
        int right = 0;
        // Only columns 0 to 5 are checked, and every result row must have at least six cells.
        for (int c = 0; c < 6; ++c) {
            QVERIFY(!grid->isColumnHidden(c));
            right += grid->columnWidth(c);
            for (const auto& r : form->search().results.rows())
                QVERIFY2(fm.horizontalAdvance(QString::fromStdString(r.cells()[size_t(c)])) <
                             grid->columnWidth(c),
                         r.cells()[size_t(c)].c_str());
        }
        QVERIFY2(right <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(right).arg(grid->viewport()->width())));
    }
    // Copies the result headers into a vector so that QCOMPARE can compare them with a braced
    // list.
    std::vector<std::string> headers() {
        const auto& h = form->search().results.headers;
        return {h.begin(), h.end()};
    }

  private slots:
    // Runs before each test function; a folder that cannot be prepared fails the test here.
    void init() {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        prompter = std::make_unique<ScriptedPrompter>();
        main = quiet_main_window(*folder, prompter.get());
        main->show();
    }
    // Order matters: the search window works on main's session, and the main window works in the
    // folder, so they are torn down from the top.
    void cleanup() {
        form.reset();
        main.reset();
        folder.reset();
    }

    // The command opens the window modally, so click() blocks inside the modal loop. The
    // zero-delay single shot runs within that loop, checks the type and title of the active modal
    // widget, and closes it so that click() can return.
    void theMainWindowOpensItModally() {
        QPushButton* command = main->command(MainWindow::Command::Searches);
        QVERIFY(command->isEnabled());
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<SearchWindow*>(QApplication::activeModalWidget());
            opened = f && f->windowTitle() == QStringLiteral("Výpočty aspektů a poloh planet");
            if (f) f->close();
        });
        command->click();
        QVERIFY(opened);
        // Nothing is left as a child of the main window after the close.
        QVERIFY(main->findChildren<SearchWindow*>().isEmpty());  // destroyed on close
    }

    // The natal layout: titles, list sizes, the pre-filled angle, disabled commands before any
    // line exists, the natal-only controls and the exact size.
    void natalCreationAndFirstTick() {
        open();
        QCOMPARE(w<QLabel>("Label1")->text(),
                 QStringLiteral("Astrologické výpočty aspektů planet a domů - základní / "
                                "natální horoskop"));
        QCOMPARE(w<QLineEdit>("Edit1")->text(), QStringLiteral("24.4.1966"));
        QCOMPARE(w<QComboBox>("ComboBox1")->count(), 13);
        QCOMPARE(w<QComboBox>("ComboBox2")->count(), 13 + 12 + 1);
        // ComboBox2 holds 26 entries and starts on Měsíc.
        QCOMPARE(w<QComboBox>("ComboBox2")->currentText(), QStringLiteral("Měsíc"));
        // The pre-fill: the natal angle from the Sun to the Moon.
        const ChartState& st = main->session().state;
        // The expected pre-fill is computed with the same helpers and formatting, so the test
        // compares text rather than numbers with a tolerance.
        const double angle =
            angle_from_to(st.natalLon[PointKey::slunce], st.natalLon[PointKey::mesic]);
        QCOMPARE(w<QLineEdit>("Edit2")->text(), QString::fromStdString(format_angle_text(angle)));
        // With an empty combination list, the run, delete, clear and both result commands are all
        // disabled.
        for (const char* b : {"Button2", "Button5", "Button3s", "Button3p", "Button3sss"})
            QVERIFY2(!button(b)->isEnabled(), b);
        QVERIFY(button("Button3z")->isVisible());
        QVERIFY(w<QCheckBox>("CheckBox1")->isVisible());
        QVERIFY(!w<QCheckBox>("CheckBox12")->isVisible());
        QVERIFY(!button("Button3qwe")->isVisible());
        QCOMPARE(form->size(), QSize(1201, 628));
    }

    void transitModeDiffers() {
        open(true, true, true);
        QVERIFY(form->search().chart().transitMode);
        QCOMPARE(w<QLabel>("Label1")->text(),
                 QStringLiteral("Astrologické výpočty aspektů planet a domů - tranzitní planety "
                                "vůči natálním"));
        // Transit mode paints Panel1's background with the colour (255, 0, 255).
        QCOMPARE(w<QWidget>("Panel1")->palette().color(QPalette::Window), QColor(255, 0, 255));
        QVERIFY(w<QCheckBox>("CheckBox12")->isVisible());
        QVERIFY(!w<QCheckBox>("CheckBox1")->isVisible());
        QVERIFY(!button("Button3z")->isVisible() && !button("Button3q")->isVisible());
        QVERIFY(button("Button3qwe")->isVisible());
        // 13 bodies, Bod štěstí, Jižní Uzel and 12 houses against the 13 bodies.
        QCOMPARE(w<QComboBox>("ComboBox1")->count(), 27);
        QCOMPARE(w<QComboBox>("ComboBox2")->count(), 13);
        QCOMPARE(w<QLineEdit>("Edit1")->text(),
                 QString::fromStdString(main->session().inputs.text(InputField::TransitDate)));
        button("Button7")->click();  // standard aspects: 14 points x 8 angles
        QCOMPARE(lines(), 112);
    }

    // Each key letter belongs to one visible control of a page, and Alt+letter reaches it in both
    // search modes: the run, the two pages and the close command.
    void acceleratorsReachTheirCommands() {
        // cleanup and init rebuild everything for each mode, because open must start from a fresh
        // main window and replaces form.
        for (const bool transits : {false, true}) {
            cleanup();
            init();
            open(transits);
            button("Button7")->click();  // a combination list, so that the run is enabled
            // Each page is made current in turn, because a control counts as visible to the form
            // only while its page is shown.
            for (QWidget* page : {form->findChild<QTabWidget*>()->widget(0),
                                  form->findChild<QTabWidget*>()->widget(1)}) {
                form->findChild<QTabWidget*>()->setCurrentWidget(page);
                // Maps each mnemonic key to the texts that claim it. The tab titles are added on
                // both pages because Alt+letter reaches them from either one.
                QMap<QKeySequence, QStringList> owners;
                const QTabWidget* tabs = form->findChild<QTabWidget*>();
                for (int i = 0; i < tabs->count(); ++i)
                    owners[QKeySequence::mnemonic(tabs->tabText(i))] << tabs->tabText(i);
                // Only visible, enabled buttons count, so controls hidden in the current mode may
                // reuse a letter.
                for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
                    if (b->isVisibleTo(form.get()) && b->isEnabled())
                        owners[QKeySequence::mnemonic(b->text())] << b->text();
                // A label counts only when it has a buddy, which is what makes its mnemonic move
                // the focus.
                for (QLabel* l : page->findChildren<QLabel*>())
                    if (l->buddy() && l->isVisibleTo(form.get()))
                        owners[QKeySequence::mnemonic(l->text())] << l->text();
                // Texts without an & give an empty key sequence; dropping it keeps them from
                // looking like a clash.
                owners.remove(QKeySequence());
                for (auto it = owners.cbegin(); it != owners.cend(); ++it)
                    QVERIFY2(it.value().size() == 1,
                             qPrintable(it.value().join(QStringLiteral(", "))));
            }
            // Sends press and release with Alt to the form itself, with the lowercase letter as
            // text; Qt::Key_P gives the text "p".
            const auto alt = [this](Qt::Key key) {
                const QString text = QChar(char16_t(key)).toLower();
                QTest::sendKeyEvent(QTest::Press, form.get(), key, text, Qt::AltModifier);
                QTest::sendKeyEvent(QTest::Release, form.get(), key, text, Qt::AltModifier);
            };
            QTabWidget* tabs = form->findChild<QTabWidget*>();
            alt(Qt::Key_P);
            // QTRY_COMPARE keeps spinning the event loop until the value matches or it times out,
            // so queued shortcut handling has time to run.
            QTRY_COMPARE(tabs->currentIndex(), 1);
            alt(Qt::Key_A);
            QTRY_COMPARE(tabs->currentIndex(), 0);
            QPushButton* run = button("Button2");
            // With every receiver of clicked disconnected, Alt+V cannot start a real search, but
            // the spy still sees the signal.
            QObject::disconnect(run, &QPushButton::clicked, nullptr, nullptr);
            QSignalSpy ran(run, &QPushButton::clicked);
            alt(Qt::Key_V);
            QTRY_COMPARE(ran.count(), 1);
            alt(Qt::Key_Z);
            // Alt+Z closes the window; the next pass's cleanup then deletes it.
            QTRY_VERIFY(!form->isVisible());
        }
    }

    void insertsAndTheirEnabling() {
        open();
        auto* angle = w<QLineEdit>("Edit2");
        angle->clear();
        // The angle field drops the 'x', so "9x0" becomes "90".
        QTest::keyClicks(angle, "9x0");
        QCOMPARE(angle->text(), QStringLiteral("90"));
        // Button4 rewrites a bare degree value as degrees:minutes. After the two clicks, the list
        // and its grid hold two lines, and the second shows 90:0 in column 2.
        button("Button4")->click();
        QCOMPARE(angle->text(), QStringLiteral("90:0"));
        button("Button4")->click();
        QCOMPARE(lines(), 2);
        QVERIFY(button("Button2")->isEnabled() && button("Button5")->isEnabled() &&
                button("Button3s")->isEnabled());
        QCOMPARE(form->combinationGrid()->model()->rowCount(), 2);
        QCOMPARE(form->combinationGrid()->model()->index(1, 2).data().toString(),
                 QStringLiteral("90:0"));

        // Button3s empties the list, which disables the run and the clear command again.
        button("Button3s")->click();
        QCOMPARE(lines(), 0);
        QVERIFY(!button("Button2")->isEnabled() && !button("Button3s")->isEnabled());
        // With ComboBox3 at its default, this insert adds 8 lines; with "1" selected it adds 40,
        // so ComboBox3 controls how many lines it produces.
        button("Button3io")->click();
        QCOMPARE(lines(), 8);
        button("Button3s")->click();
        w<QComboBox>("ComboBox3")->setCurrentText("1");
        button("Button3io")->click();
        QCOMPARE(lines(), 40);
        button("Button3s")->click();

        // "Pozice": the angle is the Sun's longitude, the classical insert is off.
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Pozice"));
        QVERIFY(!button("Button3io")->isEnabled() && !w<QCheckBox>("CheckBox14")->isEnabled());
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Měsíc"));
        QVERIFY(button("Button3io")->isEnabled());
        // With CheckBox14 to CheckBox18 all clicked, Button3io is disabled even though Měsíc is
        // selected.
        for (int i = 14; i <= 18; ++i)
            w<QCheckBox>(QStringLiteral("CheckBox%1").arg(i).toLatin1().constData())->click();
        QVERIFY(!button("Button3io")->isEnabled());

        // Deleting the selected line, then the only line: one empty line, no search.
        button("Button7")->click();
        QCOMPARE(lines(), 12);
        // Deleting row 3 moves the later lines up, so the line that was at index 4 is now at index
        // 3 and has Jupiter as its second member.
        form->combinationGrid()->selectRow(3);
        button("Button5")->click();
        QCOMPARE(lines(), 11);
        QCOMPARE(form->list().rows()[3].second, std::string("Jupiter"));
        button("Button3s")->click();
        w<QLineEdit>("Edit2")->setText("0:0");
        button("Button4")->click();
        // After the clear, one 0:0 line is added and then deleted as the selected row.
        form->combinationGrid()->selectRow(0);
        button("Button5")->click();
        QCOMPARE(form->list().lines().size(), size_t(1));
        QVERIFY(!button("Button2")->isEnabled() && !button("Button5")->isEnabled());

        button("Button8")->click();  // Měsíc without "Vše"
        QCOMPARE(lines(), 11);
        // CheckBox1 widens Button8's insert from 11 to 12 new lines, so the list grows to 23, and
        // the line at index 11 has Slunce second.
        w<QCheckBox>("CheckBox1")->click();
        button("Button8")->click();
        QCOMPARE(lines(), 23);
        QCOMPARE(form->list().rows()[11].second, std::string("Slunce"));
    }

    void messagesAndFocus() {
        open();
        auto* angle = w<QLineEdit>("Edit2");
        struct Case {
            const char* text;
            const char* message;
        };
        // Each bad angle must produce exactly its one message and put focus back on the angle
        // field, even though the date field held focus before the click.
        for (const Case& c :
             {Case{"", "Nesprávně zadaný úhel !"}, Case{"12:", "Nesprávně zadaný úhel !"},
              Case{"360:0", "Úhel musí být v intervalu mezi 0 - 359 stupňů!"}}) {
            prompter->messages.clear();
            angle->setText(QString::fromLatin1(c.text));
            w<QLineEdit>("Edit1")->setFocus();
            button("Button4")->click();
            QCOMPARE(prompter->messages, std::vector<std::string>{c.message});
            QVERIFY(angle->hasFocus());
        }
        // None of the refused angles added a line.
        QCOMPARE(lines(), 0);
        prompter->messages.clear();
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Slunce"));
        angle->setText("0:0");
        button("Button4")->click();
        button("Button3io")->click();
        // With Slunce chosen here, the two clicks leave two messages, and the first one refuses
        // two equal planets.
        QCOMPARE(prompter->messages.size(), size_t(2));
        QCOMPARE(prompter->messages[0],
                 std::string("Dvě zadané planety nesmí být stejné, nejedná se o tranzity!"));
        prompter->messages.clear();
        // Button5 is forced enabled so its handler runs with no row selected; it reports a message
        // instead of deleting anything.
        button("Button5")->setEnabled(true);
        button("Button5")->click();
        QCOMPARE(prompter->messages, std::vector<std::string>{"Vyberte řádku"});

        // A bad start date: the message, the focus on the date, no run.
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Měsíc"));
        button("Button4")->click();
        prompter->messages.clear();
        auto* date = w<QLineEdit>("Edit1");
        // 31.2.2000 is not a real date, so the run is refused and focus moves to the date field.
        date->setText("31.2.2000");
        angle->setFocus();
        button("Button2")->click();
        QCOMPARE(prompter->messages, std::vector<std::string>{"Nesprávný formát datumu !"});
        QVERIFY(date->hasFocus());
        // Key filters of the date and the year count.
        date->clear();
        // The date field drops letters but keeps digits, dots and spaces; the year field keeps
        // only digits.
        QTest::keyClicks(date, "1a.1. 2000");
        QCOMPARE(date->text(), QStringLiteral("1.1. 2000"));
        auto* years = w<QLineEdit>("Edit3");
        years->clear();
        QTest::keyClicks(years, "4x.0");
        QCOMPARE(years->text(), QStringLiteral("40"));
        // 40 years from 1.1.2170 run past the table: refused with the years still allowed.
        date->setText("1.1.2170");
        w<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("Pluto"));
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Neptun"));
        button("Button3s")->click();
        button("Button4")->click();
        prompter->messages.clear();
        button("Button2")->click();
        // The year count stays as typed; it is not clamped to the 30 years the message allows.
        QCOMPARE(years->text(), QStringLiteral("40"));
        QCOMPARE(
            prompter->messages,
            std::vector<std::string>{"Zadané období přesahuje tabulku efemerid, ta končí "
                                     "rokem 2199. Od zadaného data lze hledat nejvýše 30 let."});
        QVERIFY(years->hasFocus());
        QVERIFY(form->search().results.empty());
    }

    void newMoonsThenBrowsing() {
        open();
        w<QLineEdit>("Edit1")->setText("1.1.2000");
        w<QLineEdit>("Edit3")->setText("1");
        // Button3t searches for new moons over one year from 1.1.2000; a year holds 12 or 13 of
        // them, all Sun–Moon conjunctions.
        button("Button3t")->click();
        const auto& rows = form->search().results.rows();
        QVERIFY(rows.size() >= 12 && rows.size() <= 13);
        for (const auto& r : rows) QCOMPARE(r.aspect, std::string("konjunkce"));
        QCOMPARE(lines(), 0);  // the lunation leaves the list empty
        QVERIFY(!button("Button2")->isEnabled());
        QCOMPARE(form->resultGrid()->model()->rowCount(), int(rows.size()));
        QVERIFY(button("Button3p")->isEnabled() && button("Button3sss")->isEnabled());
        // The progress bar is hidden again once the run has ended.
        QVERIFY(!w<QProgressBar>("ProgressBar1")->isVisible());

        // Browse mode: the strip, the hidden controls and the first result handed over.
        snapshot("search_results.png");
        button("Button3sss")->click();
        snapshot("search_browse.png");
        // The strip is as wide as its six columns need and lies on a 1280 x 720 screen.
        QVERIFY(form->width() >= 270);
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
        allColumnsLegible();
        QCOMPARE(w<QLabel>("Label1")->text(), QStringLiteral("Prohlížení výsledků"));
        for (const char* name : {"Button1", "Panel1", "Panel3", "Button3p", "CheckBox13", "Edit4"})
            QVERIFY2(!w<QWidget>(name)->isVisible(), name);
        QVERIFY(w<QWidget>("Panel4")->isVisible() && !w<QWidget>("Panel5")->isVisible());
        QVERIFY(button("Button3w")->isVisible());
        QCOMPARE(button("Button3sss")->text(), QStringLiteral("Vrátit zpět"));
        // In the strip, the toggle button sits at x = 16.
        QCOMPARE(button("Button3sss")->x(), 16);
        QVERIFY(!w<QLabel>("Image40")->isVisible() && !w<QLabel>("Image41")->isVisible());
        // The main window's state works as a mailbox. Entering browse mode posts code "1" with the
        // first result's date and time.
        MainWindowState& mail = main->session().window;
        QCOMPARE(mail.transferCode, std::string("1"));
        QCOMPARE(mail.transferDate, rows[0].date);
        QCOMPARE(mail.transferTime, rows[0].time);

        // A click on the third result; the main window's mailbox loads it.
        QTableView* grid = form->resultGrid();
        const QRect cell = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(mail.transferDate, rows[2].date);
        // The mailbox timer was stopped, so its tick is run by hand. It loads the posted date into
        // the natal date field and resets the code to "0".
        main->mailboxTimerTick();
        QCOMPARE(mail.transferCode, std::string("0"));
        QCOMPARE(main->edit(InputField::NatalDate)->text(), QString::fromStdString(rows[2].date));
        // A title click sorts the rows, a second one the other way; the file holds them so.
        QHeaderView* titles = grid->horizontalHeader();
        // The first title click sorts column 0 and the second reverses it. rows refers to the live
        // results, so its front then has the larger serial day.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(0) + 5, 5));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(0) + 5, 5));
        QVERIFY(rows.front().serialDay > rows.back().serialDay);
        const QString path = QDir(folder->path()).filePath("vysledky.txt");
        // saveResults writes one tab-separated line per row after a title line, in the current
        // sort order.
        QVERIFY(form->saveResults(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList savedLines = QString::fromUtf8(saved.readAll()).split('\n');
        QCOMPARE(savedLines.size(), int(rows.size()) + 2);  // titles, rows, the empty end
        QCOMPARE(savedLines[1],
                 QString::fromStdString(rows[0].date + "\tSlunce\tMěsíc\tkonjunkce\t" +
                                        rows[0].time + "\t" + rows[0].signs));
        // A path inside a folder that does not exist makes saving fail and reports one message.
        QVERIFY(!form->saveResults(QDir(folder->path()).filePath("chybí/vysledky.txt")));
        QCOMPARE(prompter->messages.size(), size_t(1));
        prompter->messages.clear();
        // A third click sorts ascending again.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(0) + 5, 5));
        QVERIFY(rows.front().serialDay < rows.back().serialDay);
        // cell was measured before sorting, so this reselects row index 2 in the new order.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The keys move the selection and the main window follows.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(mail.transferDate, rows[3].date);
        QCOMPARE(mail.transferCode, std::string("1"));
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(mail.transferDate, rows[1].date);

        // Hovering a body picture sets the filter; leaving clears it.
        sendHover(w<QLabel>("Image1"), true);
        QCOMPARE(mail.aspectFilter, std::string("Slunce"));
        QCOMPARE(mail.transferCode, std::string("2"));
        sendHover(w<QLabel>("Image1"), false);
        QVERIFY(mail.aspectFilter.empty());

        // Leaving browse mode restores the natal size and grid geometry, shows the hidden controls
        // again and puts focus on Edit1.
        button("Button3sss")->click();
        QCOMPARE(form->size(), QSize(1201, 628));
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
        QCOMPARE(form->resultGrid()->geometry(), QRect(18, 4, 615, 418));
        allColumnsLegible();
        for (const char* name : {"Button1", "Panel1", "Panel3", "Button3p", "CheckBox13", "Edit4"})
            QVERIFY2(w<QWidget>(name)->isVisible(), name);
        QVERIFY(!w<QWidget>("Panel4")->isVisible() && !button("Button3w")->isVisible());
        QVERIFY(w<QLineEdit>("Edit1")->hasFocus());
    }

    void stopKeepsResultsAndGuardsTheLists() {
        open();
        w<QLineEdit>("Edit1")->setText("1.1.1900");
        // One Sun–Moon 0:0 line over 100 years from 1900, which is long enough that the stop at
        // step 400 comes well before the end.
        w<QLineEdit>("Edit3")->setText("100");
        w<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("Slunce"));
        w<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("Měsíc"));
        w<QLineEdit>("Edit2")->setText("0:0");
        button("Button4")->click();
        bool guarded = true;
        long long stoppedAt = 0;
        // Called at each progress step. guarded stays true only if every step finds the run button
        // and Panel1 disabled and the progress bar shown.
        form->onProgress = [&](const ProgressStep& s) {
            guarded = guarded && !button("Button2")->isEnabled() &&
                      !w<QWidget>("Panel1")->isEnabled() &&
                      w<QProgressBar>("ProgressBar1")->isVisible();
            // At step 400 the stop button is clicked, and runSearch is called again from inside
            // the running search; the checks that follow expect this second call to leave the
            // lists as they were.
            if (s.done == 400) {
                button("Buttona8")->click();
                // Nothing changes the lists during the run.
                form->runSearch();
                stoppedAt = s.done;
            }
        };
        button("Button2")->click();
        QVERIFY(guarded);
        QCOMPARE(stoppedAt, 400LL);
        const size_t found = form->search().results.size();
        QVERIFY(found >= 12 && found <= 15);  // about 400 days of new moons
        QVERIFY(!w<QProgressBar>("ProgressBar1")->isVisible() && !button("Buttona8")->isVisible());
        QVERIFY(button("Button2")->isEnabled() && w<QWidget>("Panel1")->isEnabled());
        // The single combination line is still there after the stop.
        QCOMPARE(lines(), 1);

        // Closing during a run stops it first; the window closes when the run has ended.
        form->onProgress = [&](const ProgressStep& s) {
            // Closing at step 100 must first end the run. The results stay below 6, which shows
            // the run stopped early.
            if (s.done == 100) form->close();
        };
        button("Button2")->click();
        QVERIFY(!form->isVisible());
        QVERIFY(!form->search().state.running);
        QVERIFY(form->search().results.size() < 6);
    }

    void countingModeSwitch() {
        open();
        w<QLineEdit>("Edit2")->setText("0:0");
        button("Button4")->click();
        // CheckBox19 switches to counting mode: the list is cleared, the headers change, Buttonv3v
        // appears, Edit3 is set to "1", the pair controls are disabled and the counting options
        // are enabled.
        w<QCheckBox>("CheckBox19")->click();
        QCOMPARE(lines(), 0);
        QCOMPARE(headers(), (std::vector<std::string>{"datum", "Popis", "Počet aspektů",
                                                      "úhel / aspekt", "čas aspektu", ""}));
        QVERIFY(button("Buttonv3v")->isVisible());
        QCOMPARE(w<QLineEdit>("Edit3")->text(), QStringLiteral("1"));
        for (const char* name : {"Edit3", "ComboBox1", "Edit2", "Button4", "Button3io", "Button7",
                                 "Button6", "Button3z", "CheckBox1", "CheckBox14"})
            QVERIFY2(!w<QWidget>(name)->isEnabled(), name);
        for (const char* name : {"CheckBox20", "CheckBox21", "CheckBox22", "Edit5", "RadioButton1"})
            QVERIFY2(w<QWidget>(name)->isEnabled(), name);
        // CheckBox21 clears CheckBox20, so the two exclude each other.
        w<QCheckBox>("CheckBox21")->click();
        QVERIFY(!w<QCheckBox>("CheckBox20")->isChecked());

        // "Max." with 99: every day of the year is listed, from the day before the start date.
        w<QLineEdit>("Edit5")->setText("99");
        w<QLineEdit>("Edit1")->setText("1.1.2024");
        // For 2024 the count lists 365 days starting with 31.12.2023, each at 12:0.
        button("Buttonv3v")->click();
        QCOMPARE(lines(), 0);
        const auto& days = form->search().results.rows();
        QCOMPARE(days.size(), size_t(365));
        QCOMPARE(days.front().date, std::string("31.12.2023"));
        int total = 0;
        for (const auto& r : days) {
            QCOMPARE(r.first, std::string("Počet aspektů:"));
            QCOMPARE(r.aspect, std::string("Harmonické"));
            QCOMPARE(r.time, std::string("12:0"));
            // The second cell holds a count as text, so a total above 365 means more than one
            // aspect per day on average.
            total += std::stoi(r.second);
        }
        QVERIFY(total > 365);
        QVERIFY(!w<QLabel>("Label20")->isVisible());
        // Browse mode shows the hour labels; an hour is handed over with code "3".
        button("Button3sss")->click();
        QVERIFY(w<QWidget>("Panel5")->isVisible());
        sendHover(w<QLabel>("Hour5"), true);
        QCOMPARE(main->session().window.aspectFilter, std::string("5"));
        QCOMPARE(main->session().window.transferCode, std::string("3"));
        main->mailboxTimerTick();
        QCOMPARE(main->edit(InputField::NatalTime)->text(), QStringLiteral("5:0"));
        button("Button3sss")->click();

        // Unchecking CheckBox19 restores the pair headers and the controls disabled above.
        w<QCheckBox>("CheckBox19")->click();
        QCOMPARE(headers(), (std::vector<std::string>{"datum", "1.planeta", "2.planeta",
                                                      "úhel / aspekt", "čas aspektu", "znamení"}));
        QVERIFY(!button("Buttonv3v")->isVisible());
        QVERIFY(w<QWidget>("Edit3")->isEnabled() && w<QWidget>("Button7")->isEnabled());
        QVERIFY(!w<QWidget>("Edit5")->isEnabled() && !w<QWidget>("RadioButton1")->isEnabled());
    }

    // Each row gives the number of visible midpoint rows in the Sun view and in the Moon view;
    // each of the two options adds one row to both views.
    void midpointRowsInBothViews_data() {
        QTest::addColumn<bool>("southNode");
        QTest::addColumn<bool>("fortune");
        QTest::addColumn<int>("sunRows");
        QTest::addColumn<int>("moonRows");
        QTest::newRow("neither") << false << false << 12 << 11;
        QTest::newRow("south node") << true << false << 13 << 12;
        QTest::newRow("fortune") << false << true << 13 << 12;
        QTest::newRow("both") << true << true << 14 << 13;
    }
    void midpointRowsInBothViews() {
        QFETCH(bool, southNode);
        QFETCH(bool, fortune);
        QFETCH(int, sunRows);
        QFETCH(int, moonRows);
        open(false, southNode, fortune);
        // Collects the y of each visible label in column 3 of midpoint rows 1 to 14.
        auto visibleTops = [&] {
            std::vector<int> tops;
            for (int r = 1; r <= 14; ++r) {
                auto* l = w<QLabel>(QStringLiteral("Midpoint%1_3").arg(r).toLatin1().constData());
                if (l->isVisible()) tops.push_back(l->y());
            }
            return tops;
        };
        // Visible rows must be packed from y = 48 at a 26 pixel step, so 12 rows run from 48 to
        // 334.
        auto expected = [](int n) {
            std::vector<int> tops;
            for (int i = 0; i < n; ++i) tops.push_back(48 + 26 * i);
            return tops;
        };
        // The midpoint page narrows the window to 500 pixels, and returning to the first page
        // restores 1201.
        form->findChild<QTabWidget*>()->setCurrentIndex(1);
        QCOMPARE(form->width(), 500);
        QCOMPARE(visibleTops(), expected(sunRows));
        QCOMPARE(w<QLabel>("Midpoint2_1")->text(), QStringLiteral("Slunce"));
        QVERIFY(!w<QLabel>("Midpoint2_4")->text().isEmpty());
        // Switching twice shows that the row layout can be rebuilt repeatedly without drifting.
        for (int i = 0; i < 2; ++i) {
            w<QRadioButton>("RadioButton4")->click();
            QCOMPARE(visibleTops(), expected(moonRows));
            QCOMPARE(w<QLabel>("Midpoint2_1")->text(), QStringLiteral("Měsíc"));
            w<QRadioButton>("RadioButton3")->click();
            QCOMPARE(visibleTops(), expected(sunRows));
        }
        if (fortune) QCOMPARE(w<QLabel>("Midpoint14_3")->text(), QStringLiteral("B. štěs."));
        form->findChild<QTabWidget*>()->setCurrentIndex(0);
        QCOMPARE(form->width(), 1201);
    }
};

// QTEST_MAIN creates the application and runs every private slot; the included moc file supplies
// the Q_OBJECT code for this class, which is defined in the .cpp file.
QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
