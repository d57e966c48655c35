// The names window (NamesWindow) and the towns window (TownsWindow) on the offscreen platform, each
// on a temporary copy of the generated data.tdb.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/chart_calculation.h"
#include "data/atlas.h"
#include "data/clock_choice.h"
#include "data/names_table.h"
#include "data/towns_table.h"
#include "tests/ui/program_folder.h"
#include "ui/atlas_page.h"
#include "ui/cursor_grid.h"
#include "ui/names_window.h"
#include "ui/towns_window.h"

using namespace horalun;

namespace {

// Converts a UTF-8 string_view into a QString, passing the size explicitly so the view need not
// end in a null; the tests use it on the library's std::string constants and on cursor texts.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// One row for Fixture::addPersons: these three texts go into jmeno, prijmeni and mesto, and every
// other field gets the same fixed value for each person.
struct Person {
    const char* name;
    const char* surname;
    const char* town;
};

// A session on its own program folder; the persons are written straight into jmena.
struct Fixture {
    // Members are built before this body runs, in declaration order, so the copied folder exists
    // when its data file is opened. A failed copy calls qFatal, which stops the whole test run
    // rather than one test. The session gets the database, the scripted prompter and the folder
    // path.
    Fixture() {
        if (!dir.isValid()) qFatal("cannot copy data.tdb");
        db = Database::open(dir.dataPath());
        session = std::make_unique<ChartSession>(db, prompter, dir.path().toStdString());
    }
    // Shows the window, activates it and waits until it is active, so focus checks and key events
    // reach it. A window that never becomes active only gives a warning, and the later checks
    // report the failure.
    static void show(QWidget& w) {
        w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) qWarning("window not active");
    }
    // Inserts and posts each person in turn on its own cursor. Every person gets the same date,
    // time, coordinates and summer-time flag, so tests tell the records apart only by name,
    // surname and town.
    void addPersons(std::initializer_list<Person> persons) const {
        Cursor c(db, kNamesTable);
        for (const Person& p : persons) {
            c.insert();
            c.setText("jmeno", p.name);
            c.setText("prijmeni", p.surname);
            c.setText("mesto", p.town);
            c.setText("datum", "24.4.1966");
            c.setText("cas", "9:03");
            c.setText("delka", "14E25");
            c.setText("sirka", "50N05");
            c.setBoolean("letni_cas", true);
            c.post();
        }
    }
    // Writes nast_jmena, the stored choice of search field, through an edit and post. The tests
    // pair 2 with prijmeni and 4 with email, so the value is the radio button's index plus one.
    void setSearchSetting(int value) const {
        Cursor c(db, "nastaveni_aspektu");
        c.edit();
        c.setInteger("nast_jmena", value);
        c.post();
    }
    // Reads the stored search-field choice back through a read-only cursor, to check whether a
    // window stored a new choice.
    long long searchSetting() const {
        Cursor c(db, "nastaveni_aspektu", true);
        return c.asInteger("nast_jmena");
    }
    // Counts a table's records through a cursor of its own rather than the window's, opened at the
    // moment of the call.
    int count(const char* table) const {
        Cursor c(db, table, true);
        return c.recordCount();
    }
    // Stops the names window's timer before showing it, so timerTick runs only when a test calls
    // it; names_save_mode relies on this to see useAsNatal before and after one tick.
    std::unique_ptr<NamesWindow> names() {
        auto w = std::make_unique<NamesWindow>(*session, dir.path());
        w->timer()->stop();
        show(*w);
        return w;
    }
    // The towns window takes only the session and has no timer to stop.
    std::unique_ptr<TownsWindow> towns() {
        auto w = std::make_unique<TownsWindow>(*session);
        show(*w);
        return w;
    }
    // The towns window on its world page, the atlas read.
    std::unique_ptr<TownsWindow> world() {
        auto w = towns();
        w->pages()->setCurrentIndex(1);
        // The atlas is read only after the second page is shown, so the fixture waits for it; on a
        // timeout it only warns, leaving the test's own checks to fail.
        if (!QTest::qWaitFor([&] { return w->atlasPage().hasAtlas(); })) qWarning("no atlas");
        return w;
    }

    // Declared first, so it is built first and destroyed last: the data file exists while db and
    // the session use it, and the session, declared last, goes first.
    ProgramFolder dir{false};
    // Shared by the session and by every Cursor the tests open on it.
    std::shared_ptr<Database> db;
    // Supplies queued answers to the session's questions and records each question and message,
    // which the tests compare against expected texts.
    ScriptedPrompter prompter;
    std::unique_ptr<ChartSession> session;
};

// Reads a cell's display text straight from the grid's model, independent of what the view paints.
QString cell(const CursorGrid& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}
// The cell in the given column of the view's current row.
QString current_cell(const CursorGrid& grid, int column) {
    return cell(grid, grid.view()->currentIndex().row(), column);
}

// A double click as the user gives it: the first click, then the second.
void double_click(QAbstractItemView* view, QPoint at) {
    // Both clicks land on the same point in viewport coordinates, which is what visualRect returns
    // for a cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Types each character as a key of its own, letters with diacritics too.
void type(QWidget* w, const QString& text) {
    // Each event carries the character only as its text, with Key_unknown as the key, so letters
    // such as ž or í need no key code of their own.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Grabs the viewport as painted and clips the cell's rectangle to the visible area before
// sampling, so a cell partly scrolled out still yields a pixel inside the image.
QColor pixel_in_cell(QAbstractItemView* view, const QModelIndex& index) {
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(index).intersected(view->viewport()->rect());
    return image.pixelColor(r.right() - 3, r.bottom() - 3);  // away from the text
}

}  // namespace

// A Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows for
// the slot of the same name.
class NamesTownsWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // Rows for typed_keys: the filter, the typed text and the expected result, "-" meaning
    // refused. For example, longitude turns "e" into "E" and refuses "n", latitude takes "s" as
    // "S" and refuses "E", and a blank passes the date filter but not the digits filter.
    void typed_keys_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");  // "-" refused
        // The filters are stored as ints in the data table; typed_keys converts each back to
        // KeyFilter.
        const int text = int(KeyFilter::Text), date = int(KeyFilter::Date),
                  time = int(KeyFilter::Time), lon = int(KeyFilter::Longitude),
                  lat = int(KeyFilter::Latitude), digits = int(KeyFilter::Digits);
        QTest::newRow("text letter") << text << "ž"
                                     << "ž";
        QTest::newRow("text bar") << text << "|"
                                  << "-";
        QTest::newRow("date digit") << date << "7"
                                    << "7";
        QTest::newRow("date separator") << date << "."
                                        << ".";
        QTest::newRow("date blank") << date << " "
                                    << " ";
        QTest::newRow("date letter") << date << "a"
                                     << "-";
        QTest::newRow("date bar") << date << "|"
                                  << "-";
        QTest::newRow("time colon") << time << ":"
                                    << ":";
        QTest::newRow("time dot") << time << "."
                                  << "-";
        QTest::newRow("lon e") << lon << "e"
                               << "E";
        QTest::newRow("lon W") << lon << "W"
                               << "W";
        QTest::newRow("lon n") << lon << "n"
                               << "-";
        QTest::newRow("lat s") << lat << "s"
                               << "S";
        QTest::newRow("lat E") << lat << "E"
                               << "-";
        QTest::newRow("postal digit") << digits << "5"
                                      << "5";
        QTest::newRow("postal blank") << digits << " "
                                      << "-";
    }
    void typed_keys() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // Calls the filter function directly, with no widget: an empty optional means refused and
        // is mapped to "-" for comparison with the row.
        const std::optional<QString> got = filter_typed_text(KeyFilter(filter), typed);
        QCOMPARE(got ? *got : QStringLiteral("-"), result);
    }

    // Empty table: exports disabled, searching and title clicks do nothing; locked on opening.
    void names_empty_and_locked() {
        // The export file is written before the window opens, so after unlocking, Import has a
        // line to offer while the names table itself stays empty.
        Fixture f;
        QFile exportFile(f.dir.filePath(q(kNamesExportFile)));
        QVERIFY(exportFile.open(QIODevice::WriteOnly));
        exportFile.write("Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n");
        exportFile.close();
        auto w = f.names();
        QCOMPARE(w->windowTitle(), QStringLiteral("Databáze jmen, datumů a souřadnic"));
        QVERIFY(!w->button(NamesWindow::Button::ExportAll)->isEnabled());
        QVERIFY(!w->button(NamesWindow::Button::ExportRow)->isEnabled());
        // With no rows, setting a search text and clicking the surname title must find nothing and
        // must raise no message.
        w->searchEdit()->setText(QStringLiteral("nov"));
        // The header's signal is emitted directly, so the test needs no column geometry.
        w->grid().view()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(w->grid().model()->rowCount(), 0);
        QVERIFY(f.prompter.messages.empty());

        // Locked: nothing can be changed, import and towns are off.
        QCOMPARE(w->button(NamesWindow::Button::Lock)->text(),
                 QStringLiteral("Odemknout pro změnu"));
        // While locked, import and towns are off, the field edits are read-only, the navigator
        // cannot insert and the model reports no editable cell.
        QVERIFY(!w->button(NamesWindow::Button::Import)->isEnabled());
        QVERIFY(!w->button(NamesWindow::Button::Towns)->isEnabled());
        QVERIFY(w->fieldEdit("jmeno")->isReadOnly());
        QVERIFY(!w->grid().navButton(CursorGrid::Nav::Insert)->isEnabled());
        QVERIFY(!(w->grid().model()->flags(w->grid().model()->index(0, 0)) & Qt::ItemIsEditable));

        // Unlocking switches the caption to the locking text and enables the editing controls;
        // Import turns on only because the export file holds a line.
        w->toggleLock();
        QCOMPARE(w->button(NamesWindow::Button::Lock)->text(),
                 QStringLiteral("Uzamknout pro změnu"));
        QVERIFY(w->button(NamesWindow::Button::Import)->isEnabled());  // the file holds a line
        QVERIFY(w->button(NamesWindow::Button::Towns)->isEnabled());
        QVERIFY(!w->fieldEdit("jmeno")->isReadOnly());
        QVERIFY(w->grid().navButton(CursorGrid::Nav::Insert)->isEnabled());

        // Typing a name into the empty table starts a record; posting enables the exports.
        QTest::keyClicks(w->fieldEdit("jmeno"), QStringLiteral("Eva"));
        // Typing into a field edit of an empty table puts the window's cursor into Insert without
        // the navigator's insert; the post then writes exactly one record.
        QCOMPARE(w->names().state(), Cursor::State::Insert);
        w->grid().run(CursorGrid::Nav::Post);
        QCOMPARE(f.count(kNamesTable), 1);
        // The first stored record enables ExportAll.
        QVERIFY(w->button(NamesWindow::Button::ExportAll)->isEnabled());

        // Locking again also makes the window's names cursor read-only.
        w->toggleLock();
        QCOMPARE(w->button(NamesWindow::Button::Lock)->text(),
                 QStringLiteral("Odemknout pro změnu"));
        QVERIFY(!w->button(NamesWindow::Button::Import)->isEnabled());
        QVERIFY(!w->button(NamesWindow::Button::Towns)->isEnabled());
        QVERIFY(w->names().readOnly());
    }

    // The remembered search field, the radio buttons, the incremental search and title clicks.
    void names_search_and_titles() {
        Fixture f;
        // Five surnames chosen for ordering checks: one of digits, two with Czech letters, one
        // starting in lower case.
        f.addPersons({{"Jan", "Novák", "Praha"},
                      {"Eva", "007", "Brno"},
                      {"Petr", "Čermák", "Zlín"},
                      {"Anna", "Bártová", "Ostrava"},
                      {"Karel", "cibulka", "Aš"}});
        // Value 2 makes the window open on prijmeni with radio button 1 checked; the value is the
        // radio index plus one, as radio 3 storing 4 shows below.
        f.setSearchSetting(2);
        auto w = f.names();
        QCOMPARE(w->searchField(), std::string("prijmeni"));
        QVERIFY(w->searchRadio(1)->isChecked());
        // The window opens on the first record in surname order; "007" sorts before every letter.
        QCOMPARE(current_cell(w->grid(), 1), QStringLiteral("007"));  // first in surname order

        // Czech order without regard to case: "č" after "c".
        w->searchEdit()->setText(QStringLiteral("č"));
        // "č" lands on Čermák, not cibulka, because č follows every c word in Czech order; "CI"
        // then finds cibulka in spite of the case.
        QCOMPARE(w->fieldEdit("prijmeni")->text(), QStringLiteral("Čermák"));
        w->searchEdit()->setText(QStringLiteral("CI"));
        QCOMPARE(w->fieldEdit("prijmeni")->text(), QStringLiteral("cibulka"));

        // "Datum" keeps the search field and goes to the first key not less than "a".
        w->grid().view()->horizontalHeader()->sectionClicked(2);
        // The date title (column 2) does not become the search field. The search lands on Bártová,
        // the first surname not below "a" ("007" sorts below it), and focus returns to the search
        // edit.
        QCOMPARE(w->searchField(), std::string("prijmeni"));
        QCOMPARE(w->fieldEdit("prijmeni")->text(), QStringLiteral("Bártová"));
        QCOMPARE(w->searchEdit(), QApplication::focusWidget());

        // "Město" changes the field without storing it.
        w->grid().view()->horizontalHeader()->sectionClicked(6);
        // Column 6 is the town title: the search field becomes mesto and lands on Aš, the first
        // town in order, while the stored setting stays 2.
        QCOMPARE(w->searchField(), std::string("mesto"));
        QCOMPARE(w->fieldEdit("mesto")->text(), QStringLiteral("Aš"));
        QCOMPARE(f.searchSetting(), 2LL);

        // A radio button stores its field.
        w->searchRadio(3)->click();
        // Radio button 3 selects email and stores 4.
        QCOMPARE(w->searchField(), std::string("email"));
        QCOMPARE(f.searchSetting(), 4LL);
        // Back on the name field, "p" lands on Petr, the only first name starting with p.
        w->searchRadio(0)->click();
        w->searchEdit()->setText(QStringLiteral("p"));
        QCOMPARE(w->fieldEdit("jmeno")->text(), QStringLiteral("Petr"));
        QVERIFY(f.prompter.messages.empty());
    }

    // Keys typed into the field edits and into the grid's cells.
    void names_key_filters() {
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        auto w = f.names();
        // Field edits accept keys only after unlocking.
        w->toggleLock();
        QLineEdit* date = w->fieldEdit("datum");
        // Selecting everything first makes the typed text replace the stored date. Of "1a2.x3|",
        // the letters and the bar are refused, leaving "12.3".
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("1a2.x3|"));
        QCOMPARE(date->text(), QStringLiteral("12.3"));
        QLineEdit* lon = w->fieldEdit("delka");
        lon->selectAll();
        // "15e2n0": e is taken as E and n is refused, giving "15E20".
        QTest::keyClicks(lon, QStringLiteral("15e2n0"));
        QCOMPARE(lon->text(), QStringLiteral("15E20"));
        QLineEdit* name = w->fieldEdit("jmeno");
        // No selection here, so typing appends to "Jan"; the bar is refused and "a" gives "Jana".
        QTest::keyClicks(name, QStringLiteral("|a"));
        QCOMPARE(name->text(), QStringLiteral("Jana"));
        // Cancel drops the pending edit and the field shows the stored "Jan" again.
        w->grid().run(CursorGrid::Nav::Cancel);
        QCOMPARE(name->text(), QStringLiteral("Jan"));

        // The grid: the latitude cell takes "s" as "S"; Enter posts the record.
        CursorView* view = w->grid().view();
        view->setFocus();
        // Column 5 of the grid holds the latitude, which uses the latitude filter.
        view->setCurrentIndex(w->grid().model()->index(0, 5));
        // A refused key must not open an editor at all.
        QTest::keyClick(view, 'x');  // refused: no editor opens
        QVERIFY(!view->findChild<QLineEdit*>());
        // An accepted key opens the cell editor with that key already in it, so the editor starts
        // with "4". Of "x9s1|2", x and the bar are refused and s becomes S, giving "49S12".
        QTest::keyClick(view, '4');
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x9s1|2"));
        QCOMPARE(editor->text(), QStringLiteral("49S12"));
        // Return commits the editor and posts the record; QTRY_COMPARE polls because the stored
        // text may appear only after further event processing.
        QTest::keyClick(editor, Qt::Key_Return);
        Cursor c(f.db, kNamesTable, true);
        QTRY_COMPARE(q(c.asText("sirka")), QStringLiteral("49S12"));
        QCOMPARE(w->names().state(), Cursor::State::Browse);
        QCOMPARE(f.prompter.messages.size(), size_t(0));
    }

    // Save mode: the chart's row is appended and posted at once; the timer clears useAsNatal.
    void names_save_mode_data() {
        // Rows for names_save_mode: the stored letni_cas is "True" when either the natal or the
        // transit summer-time flag is set, "False" only when neither is.
        QTest::addColumn<bool>("natalDst");
        QTest::addColumn<bool>("transitDst");
        QTest::addColumn<QString>("stored");
        QTest::newRow("natal summer") << true << false << "True";
        QTest::newRow("transit summer") << false << true << "True";
        QTest::newRow("no summer") << false << false << "False";
    }
    void names_save_mode() {
        QFETCH(bool, natalDst);
        QFETCH(bool, transitDst);
        QFETCH(QString, stored);
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        // The chart's values are set in the session before the window opens; useAsNatal set at
        // that moment puts the names window into save mode.
        ChartState& st = f.session->state;
        st.dateText = "3.7.1980";
        st.timeText = "23:15";
        st.lonText = "16E36";
        st.latText = "49N12";
        f.session->window.natalDstHandover = natalDst;
        f.session->window.transitDstHandover = transitDst;
        f.session->window.useAsNatal = true;
        auto w = f.names();
        // Opening in save mode appended and posted one record, so the table holds the fixture's
        // person plus the chart's row, and the cursor is back in Browse.
        QCOMPARE(f.count(kNamesTable), 2);
        QCOMPARE(w->names().state(), Cursor::State::Browse);
        // Save mode opens unlocked with Towns enabled; the new record carries the chart's date and
        // an empty name.
        QCOMPARE(w->button(NamesWindow::Button::Lock)->text(),
                 QStringLiteral("Uzamknout pro změnu"));
        QVERIFY(w->button(NamesWindow::Button::Towns)->isEnabled());
        QCOMPARE(w->fieldEdit("datum")->text(), QStringLiteral("3.7.1980"));
        QCOMPARE(w->fieldEdit("jmeno")->text(), QString());
        QCOMPARE(w->summerBox()->isChecked(), stored == QStringLiteral("True"));
        Cursor c(f.db, kNamesTable, true);
        // The chart's row is read back from the table's last record.
        c.last();
        QCOMPARE(q(c.asText("cas")), QStringLiteral("23:15"));
        QCOMPARE(q(c.asText("delka")), QStringLiteral("16E36"));
        QCOMPARE(q(c.asText("letni_cas")), stored);

        QVERIFY(f.session->window.useAsNatal);
        // The fixture stopped the timer, so useAsNatal stays set until this manual tick clears it.
        w->timerTick();
        QVERIFY(!f.session->window.useAsNatal);
        QTest::keyClicks(w->fieldEdit("jmeno"), QStringLiteral("Novy"));
        // Closing with reject stores the name typed into the pending record and does not set
        // useAsNatal again.
        w->reject();  // closing stores the typed name and loads nothing
        QVERIFY(!f.session->window.useAsNatal);
        c.refresh();
        // Looked up by name; its date shows it is the record appended from the chart.
        c.selectIndex("jmeno");
        QVERIFY(c.findKey("Novy"));
        QCOMPARE(q(c.asText("datum")), QStringLiteral("3.7.1980"));
    }

    // Delete asks; "Ne" keeps the record, "Ano" deletes it; the last one disables the exports.
    void names_delete_question() {
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        auto w = f.names();
        w->toggleLock();
        // The prompter answers the delete question with "Ne" first.
        f.prompter.answers = {false};
        w->grid().run(CursorGrid::Nav::Delete);
        // Exactly one question, the delete question, and no message; the record and its name
        // remain.
        QCOMPARE(f.prompter.questions,
                 std::vector<std::string>{std::string(kDeleteRecordQuestion)});
        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(f.count(kNamesTable), 1);
        QCOMPARE(w->fieldEdit("jmeno")->text(), QStringLiteral("Jan"));
        // "Ano" deletes the only record: both exports turn off and the field edits are cleared.
        f.prompter.answers = {true};
        w->grid().run(CursorGrid::Nav::Delete);
        QCOMPARE(f.count(kNamesTable), 0);
        QVERIFY(!w->button(NamesWindow::Button::ExportAll)->isEnabled());
        QVERIFY(!w->button(NamesWindow::Button::ExportRow)->isEnabled());
        QCOMPARE(w->fieldEdit("jmeno")->text(), QString());
    }

    // A store error (the file locked by another program) is shown; the record stays pending.
    // Edits that reorder the rows, a new row left empty, and a title click whose post fails.
    void names_edits_keep_the_right_records() {
        Fixture f;
        // Surnames A to E keep the persons distinct while the tests reorder them by first name.
        f.addPersons({{"Bara", "A", "Praha"},
                      {"Cyril", "B", "Praha"},
                      {"David", "C", "Praha"},
                      {"Eva", "D", "Praha"},
                      {"Filip", "E", "Praha"}});
        auto w = f.names();
        w->toggleLock();
        auto* view = w->grid().view();
        // Last lands on Filip; renaming him to "Adam" will move the record to the top once posted.
        w->grid().run(CursorGrid::Nav::Last);
        QLineEdit* name = w->fieldEdit("jmeno");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Adam"));
        // David's row, clicked while "Adam" (once Filip) moves to the top on posting.
        const QModelIndex david = view->model()->index(2, 0);
        // Before the edit is posted, row 2 still shows David.
        QCOMPARE(david.data().toString(), QStringLiteral("David"));
        // Clicking another row posts the pending rename first; although the rows reorder, the
        // window must land on David, and no record is added.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(david).center());
        QCOMPARE(name->text(), QStringLiteral("David"));
        QCOMPARE(f.count(kNamesTable), 5);

        // "+" and away again: nothing typed, nothing stored.
        w->grid().run(CursorGrid::Nav::Insert);
        // Insert followed by First leaves the empty new row unposted: the count stays 5 and First
        // lands on Adam, formerly Filip.
        w->grid().run(CursorGrid::Nav::First);
        QCOMPARE(f.count(kNamesTable), 5);
        QCOMPARE(name->text(), QStringLiteral("Adam"));

        // A date the store refuses: the title click shows the error and keeps the search field.
        QLineEdit* date = w->fieldEdit("datum");
        date->selectAll();
        // 31.2.1970 is a date the store refuses. The title click has to post it first, so it shows
        // one message and keeps jmeno as the search field.
        QTest::keyClicks(date, QStringLiteral("31.2.1970"));
        view->horizontalHeader()->sectionClicked(1);
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(w->searchField(), std::string("jmeno"));
        // Cancel drops the refused edit before the window is destroyed.
        w->grid().run(CursorGrid::Nav::Cancel);
    }

    void names_store_error_keeps_record() {
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        // Called on the database before the window opens and before the lock is taken.
        dont_wait_when_busy(*f.db);
        auto w = f.names();
        w->toggleLock();
        QTest::keyClicks(w->fieldEdit("prijmeni"), QStringLiteral("ova"));
        {
            // While the lock holds the data file, Next must post the edit and fails: one message,
            // the cursor stays in Edit and the typed surname "Novák" + "ova" is kept.
            ForeignLock lock(f.dir.dataFile());
            w->grid().run(CursorGrid::Nav::Next);
            QCOMPARE(f.prompter.messages.size(), size_t(1));
            QCOMPARE(w->names().state(), Cursor::State::Edit);
            QCOMPARE(w->fieldEdit("prijmeni")->text(), QStringLiteral("Novákova"));
        }
        // Once the lock's scope has ended, the same pending edit posts and the stored surname is
        // "Novákova".
        w->grid().run(CursorGrid::Nav::Post);
        Cursor c(f.db, kNamesTable, true);
        QCOMPARE(q(c.asText("prijmeni")), QStringLiteral("Novákova"));
    }

    // The three hand-overs of a person, and double click on the grid.
    void names_hand_over() {
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        {
            auto w = f.names();
            // Taking for the transit chart accepts the dialog and copies the person's date, time
            // and coordinates into the session. The stored summer-time flag "True" sets
            // transitDstHandover, and useAsNatal stays false.
            w->takePerson(true);
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(f.session->state.dateText, std::string("24.4.1966"));
            QCOMPARE(f.session->state.timeText, std::string("9:03"));
            QCOMPARE(f.session->state.latText, std::string("50N05"));
            QVERIFY(f.session->window.useAsTransit);
            QVERIFY(f.session->window.transitDstHandover);
            QVERIFY(!f.session->window.useAsNatal);
        }
        {
            auto w = f.names();
            CursorView* view = w->grid().view();
            const QRect r = view->visualRect(w->grid().model()->index(0, 0));
            // A double click on a row takes the person for the natal chart instead, setting
            // useAsNatal and natalDstHandover.
            double_click(view, r.center());
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QVERIFY(f.session->window.useAsNatal);
            QVERIFY(f.session->window.natalDstHandover);
        }
        {
            auto w = f.names();
            // Cancel rejects the dialog; useAsNatal, left set by the double click, is false
            // afterwards.
            w->button(NamesWindow::Button::Cancel)->click();
            QCOMPARE(w->result(), int(QDialog::Rejected));
            QVERIFY(!f.session->window.useAsNatal);
        }
    }

    // "&Souřadnice měst": the towns window opens for the names window and its town goes into
    // the current person.
    void names_take_town_coordinates() {
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}});
        auto w = f.names();
        w->toggleLock();
        bool transitEnabled = true;
        // execDialog replaces the modal run of the towns dialog. The lambda shows the dialog,
        // records whether TakeTransit is enabled, searches "adamov" and double-clicks the current
        // row, then returns the dialog's result.
        w->execDialog = [&](QDialog& d) {
            auto& towns = dynamic_cast<TownsWindow&>(d);
            Fixture::show(towns);
            transitEnabled = towns.button(TownsWindow::Button::TakeTransit)->isEnabled();
            towns.searchEdit()->setText(QStringLiteral("adamov"));
            CursorView* view = towns.grid().view();
            const QRect r = view->visualRect(view->currentIndex());
            double_click(view, r.center());
            return d.result();
        };
        w->townCoordinates();
        // A towns window opened for the names window disables the transit take, and the town does
        // not reach the chart: useAsNatal stays false.
        QVERIFY(!transitEnabled);
        QVERIFY(!f.session->window.useAsNatal);
        // The town's name and coordinates go into the current person, leaving the names cursor in
        // Edit until the post.
        QCOMPARE(w->names().state(), Cursor::State::Edit);
        QCOMPARE(w->fieldEdit("mesto")->text(), QStringLiteral("Adamov"));
        QCOMPARE(w->fieldEdit("delka")->text(), QStringLiteral("16E39"));
        QCOMPARE(w->fieldEdit("sirka")->text(), QStringLiteral("49N18"));
        w->grid().run(CursorGrid::Nav::Post);
        {
            Cursor c(f.db, kNamesTable, true);
            QCOMPARE(q(c.asText("mesto")), QStringLiteral("Adamov"));
            // A Czech town leaves the person's clock field empty.
            QCOMPARE(q(c.asText(kNameClockField)), QString());
        }

        // A place of the world page also gives the person its zone.
        w->execDialog = [&](QDialog& d) {
            // This lambda takes a place from the world page and returns 0 without taking anything
            // if the atlas is never read.
            auto& towns = dynamic_cast<TownsWindow&>(d);
            Fixture::show(towns);
            towns.pages()->setCurrentIndex(1);
            if (!QTest::qWaitFor([&] { return towns.atlasPage().hasAtlas(); })) return 0;
            towns.atlasPage().searchEdit()->setText(QStringLiteral("Vídeň"));
            QAbstractItemView* view = towns.atlasPage().view();
            double_click(view, view->visualRect(towns.atlasPage().model()->index(0, 0)).center());
            return d.result();
        };
        w->townCoordinates();
        w->grid().run(CursorGrid::Nav::Post);
        Cursor c(f.db, kNamesTable, true);
        // The stored town is the atlas name "Vienna", although it was searched as "Vídeň", and the
        // clock field gets the place's time zone.
        QCOMPARE(q(c.asText("mesto")), QStringLiteral("Vienna"));
        QCOMPARE(q(c.asText(kNameClockField)), QStringLiteral("Europe/Vienna"));
    }

    // Export: texts Windows-1250 lacks are named in a question; "Ne" exports nothing, "Ano" the
    // nearest texts; a file that cannot be written gives the failure, not the success message.
    void names_export() {
        Fixture f;
        // The second person's name and town contain letters that Windows-1250 lacks.
        f.addPersons({{"Jan", "Novák", "Praha"}, {"Ștefan", "Popescu", "Iași"}});
        auto w = f.names();
        const QString exportPath = f.dir.filePath(q(kNamesExportFile));
        // "Ne": the question names the person as surname then first name, and no file and no
        // message follow.
        f.prompter.answers = {false};
        w->exportAll();
        QCOMPARE(f.prompter.questions.size(), size_t(1));
        QVERIFY(q(f.prompter.questions[0]).contains(QStringLiteral("Popescu Ștefan")));
        QVERIFY(!QFile::exists(exportPath));
        QVERIFY(f.prompter.messages.empty());

        // "Ano": the file is written with nearest texts, so "Ștefan" is exported as "Stefan", and
        // only the success message is shown.
        f.prompter.answers = {true};
        w->exportAll();
        QCOMPARE(f.prompter.messages, std::vector<std::string>{std::string(kNamesExportedMessage)});
        QFile file(exportPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Stefan|Popescu|"));

        // A second window given a folder path that does not exist: its export shows exactly one
        // message, and that message is not the success text.
        NamesWindow blocked(*f.session, f.dir.filePath(QStringLiteral("missing/folder")));
        f.prompter.messages.clear();
        blocked.exportAll();
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QVERIFY(f.prompter.messages[0] != kNamesExportedMessage);
    }

    // Import shows the import's message, adds the records and disables itself.
    void names_import() {
        Fixture f;
        QFile lines(f.dir.filePath(q(kNamesExportFile)));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        // The lines are written as raw bytes rather than UTF-8, in the same single-byte form the
        // export writes.
        lines.write("Jan|Nov\xe1k|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n");
        lines.close();
        QFile notes(f.dir.filePath(q(kNotesExportFile)));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("/*p*Pozn\xe1mka*p*/\r\n");
        notes.close();
        auto w = f.names();
        w->toggleLock();
        // One message, one added record; Import turns itself off and ExportAll on, and the current
        // person shows the imported surname and note.
        w->importData();
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(f.count(kNamesTable), 1);
        QVERIFY(!w->button(NamesWindow::Button::Import)->isEnabled());
        QVERIFY(w->button(NamesWindow::Button::ExportAll)->isEnabled());
        QCOMPARE(w->fieldEdit("prijmeni")->text(), QStringLiteral("Novák"));
        QCOMPARE(w->memo()->toPlainText(), QStringLiteral("Poznámka"));
    }

    // An import that stops at a bad line says how to finish it, and the window's export then
    // keeps the files that still hold the persons not imported.
    void names_stopped_import_keeps_files() {
        Fixture f;
        // The second line's latitude, 91 degrees, exceeds the 90 a latitude can reach, so the
        // import stops there after storing the first line.
        const QByteArray lines =
            "Jan|Nov\xE1k|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n"
            "Eva|Mal\xE1|1.1.1970|10:00|14E25|91N00|Brno||False|\r\n";
        QFile file(f.dir.filePath(q(kNamesExportFile)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        auto w = f.names();
        w->toggleLock();
        w->importData();
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        const QString stopped = q(f.prompter.messages[0]);
        // The message names the file, the line (2) and the refused value, and tells the user to
        // run the import again.
        QVERIFY2(stopped.startsWith(QStringLiteral(
                     "Řádek 2 souboru \"jmena_export.txt\": šířka „91N00“ není platná")),
                 qPrintable(stopped));
        QVERIFY(stopped.contains(QStringLiteral("import spustíte znovu")));
        // Only Jan was stored, and Import stays enabled so the import can be run again.
        QCOMPARE(f.count(kNamesTable), 1);
        QVERIFY(w->button(NamesWindow::Button::Import)->isEnabled());

        w->exportAll();
        QCOMPARE(f.prompter.messages.size(), size_t(2));
        QVERIFY(q(f.prompter.messages[1]).contains(QStringLiteral("poprvé na řádku 2")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), lines);
    }

    // Lower-case letters find a town; "PSČ" orders by postal code and searches postal codes.
    void towns_search() {
        Fixture f;
        {
            // Postal codes are set on three towns before the window opens, so the postal order has
            // known last rows.
            Cursor c(f.db, kTownsTable);
            c.selectIndex("obec");
            const std::pair<const char*, const char*> codes[] = {
                {"Abertamy", "36235"}, {"Adršpach", "54957"}, {"Albrechtice", "73543"}};
            for (const auto& [town, code] : codes) {
                QVERIFY(c.findKey(town));
                c.edit();
                c.setText("PSC", code);
                c.post();
            }
        }
        auto w = f.towns();
        QCOMPARE(w->windowTitle(), QStringLiteral("Zeměpisné souřadnice obcí ČR"));
        CursorGrid& grid = w->grid();
        // The grid lists every record of the towns table.
        QCOMPARE(grid.model()->rowCount(), f.count(kTownsTable));
        // Lower-case "adr" finds Adršpach.
        QTest::keyClicks(w->searchEdit(), QStringLiteral("adr"));
        QCOMPARE(w->fieldEdit("OBEC")->text(), QStringLiteral("Adršpach"));
        // No town starts with "adrx", so the window moves to the first town after it, which
        // compares greater without regard to case.
        QTest::keyClicks(w->searchEdit(), QStringLiteral("x"));  // "adrx": the next town on
        QVERIFY(w->fieldEdit("OBEC")->text().compare(QStringLiteral("adrx"), Qt::CaseInsensitive) >
                0);

        // Column 3 is the postal-code title: the search field becomes psc and the two highest
        // codes set above are the last rows.
        w->grid().view()->horizontalHeader()->sectionClicked(3);
        QCOMPARE(w->searchField(), std::string("psc"));
        const int rows = grid.model()->rowCount();
        QCOMPARE(cell(grid, rows - 1, 3), QStringLiteral("73543"));
        QCOMPARE(cell(grid, rows - 2, 3), QStringLiteral("54957"));
        // "5" lands on the first code not below it, 54957, which is Adršpach.
        w->searchEdit()->setText(QStringLiteral("5"));
        QCOMPARE(w->fieldEdit("OBEC")->text(), QStringLiteral("Adršpach"));

        // The current row is painted in the grid's colour.
        QCOMPARE(pixel_in_cell(grid.view(), grid.view()->currentIndex()), kCurrentRowColour);
        QVERIFY(f.prompter.messages.empty());
    }

    // Opened from the main window: both takes work; the lock button switches captions.
    void towns_take_and_lock() {
        Fixture f;
        {
            auto w = f.towns();
            // Opened from the main window, TakeTransit is enabled and the window opens locked,
            // with read-only cursor and field edits.
            QVERIFY(w->button(TownsWindow::Button::TakeTransit)->isEnabled());
            QVERIFY(w->towns().readOnly());
            QVERIFY(w->fieldEdit("PSC")->isReadOnly());
            QCOMPARE(w->button(TownsWindow::Button::Lock)->text(),
                     QStringLiteral("Odemknout pro změnu"));
            w->toggleLock();
            QCOMPARE(w->button(TownsWindow::Button::Lock)->text(),
                     QStringLiteral("Uzamknout pro změnu"));
            QVERIFY(!w->towns().readOnly());
            QVERIFY(w->grid().navButton(CursorGrid::Nav::Delete)->isEnabled());
            QLineEdit* postal = w->fieldEdit("PSC");
            // Of "1a2 3" the digits filter keeps "123", refusing the letter and the blank.
            QTest::keyClicks(postal, QStringLiteral("1a2 3"));
            QCOMPARE(postal->text(), QStringLiteral("123"));
            w->grid().run(CursorGrid::Nav::Cancel);
            // Delete asks one question; "Ne" keeps the town.
            f.prompter.answers = {false};
            w->grid().run(CursorGrid::Nav::Delete);
            QCOMPARE(f.prompter.questions.size(), size_t(1));
            w->toggleLock();
            QVERIFY(w->towns().readOnly());
            QCOMPARE(w->button(TownsWindow::Button::Lock)->text(),
                     QStringLiteral("Odemknout pro změnu"));

            // Locked again, taking "adamov" for the transit chart accepts the dialog and sets
            // useAsTransit, the town's name and its longitude.
            w->searchEdit()->setText(QStringLiteral("adamov"));
            w->takeTown(true);
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QVERIFY(f.session->window.useAsTransit);
            QCOMPARE(f.session->window.townText, std::string("Adamov"));
            QCOMPARE(f.session->state.lonText, std::string("16E39"));
        }
        QCOMPARE(f.count(kTownsTable), 2662);
        {
            auto w = f.towns();
            // Escape in the search edit rejects the dialog without a natal take.
            QTest::keyClick(w->searchEdit(), Qt::Key_Escape);
            QCOMPARE(w->result(), int(QDialog::Rejected));
            QVERIFY(!f.session->window.useAsNatal);
        }
    }

    // The world page: read when first shown, searched at each keystroke in any spelling,
    // largest first, by country; its place goes to the chart with the place's time zone.
    void towns_world_page() {
        Fixture f;
        auto w = f.towns();
        QCOMPARE(w->pages()->count(), 2);
        QCOMPARE(w->pages()->tabText(0), QStringLiteral("Obce Č&R"));
        QCOMPARE(w->pages()->tabText(1), QStringLiteral("&Svět"));
        QCOMPARE(w->pages()->currentIndex(), 0);
        // The atlas is not read until the world page is shown, and the session holds none yet.
        QVERIFY(!w->atlasPage().hasAtlas());
        QVERIFY(!f.session->atlas);

        w->pages()->setCurrentIndex(1);
        // QTRY_VERIFY polls until the atlas has been read after the page switch.
        QTRY_VERIFY(w->atlasPage().hasAtlas());
        AtlasPage& page = w->atlasPage();
        AtlasModel& model = *page.model();
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("Název"), QStringLiteral("Země"),
                                      QStringLiteral("Oblast"), QStringLiteral("Délka"),
                                      QStringLiteral("Šířka"), QStringLiteral("Časové pásmo"),
                                      QStringLiteral("Obyvatel")}));
        // With an empty search the largest place is listed first, and the search edit has focus.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Shanghai"));
        QVERIFY(page.searchEdit()->hasFocus());

        // Typed one character at a time, as a user would, in the Czech spelling; the best match is
        // the same place as its English name.
        type(page.searchEdit(), QStringLiteral("Vídeň"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Vienna"));
        const QStringList vienna{QStringLiteral("Vienna"),   QStringLiteral("AT"),
                                 QStringLiteral("Vienna"),   QStringLiteral("16E22"),
                                 QStringLiteral("48N13"),    QStringLiteral("Europe/Vienna"),
                                 QStringLiteral("1 691 468")};
        for (int c = 0; c < vienna.size(); ++c)
            QCOMPARE(model.index(0, c).data().toString().replace(QChar(0xA0), QChar(' ')),
                     vienna[c]);
        QCOMPARE(page.view()->currentIndex().row(), 0);
        // Each row's population is at most that of the row above, so results stay largest first.
        for (int row = 1; row < model.rowCount(); ++row)
            QVERIFY(model.places()[size_t(row)].population <=
                    model.places()[size_t(row - 1)].population);

        page.searchEdit()->setText(QStringLiteral("vienna"));
        // A country filter of "US" keeps only US rows; the first "vienna" there lies in Virginia.
        page.countryBox()->setCurrentText(QStringLiteral("US"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Virginia"));
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("US"));
        // A search with no match empties the model and shows the not-found status; takePlace then
        // takes nothing and leaves the window open.
        page.searchEdit()->setText(QStringLiteral("qqqq"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(page.status()->text(), QStringLiteral("Nenalezeno žádné místo."));
        w->takePlace(false);  // nothing listed: nothing taken
        QVERIFY(w->isVisible());
        QVERIFY(!f.session->window.useAsNatal);

        // Country index 0 clears the filter; "Wien", the German spelling, is taken with the Take
        // button for the natal chart.
        page.countryBox()->setCurrentIndex(0);
        page.searchEdit()->setText(QStringLiteral("Wien"));
        QTest::mouseClick(page.button(AtlasPage::Button::Take), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(f.session->window.useAsNatal);
        QCOMPARE(f.session->window.townText, std::string("Vienna"));
        QCOMPARE(f.session->state.lonText, std::string("16E22"));
        QCOMPARE(f.session->state.latText, std::string("48N13"));
        // The natal clock gets the place's zone while the transit clock keeps its default, and the
        // session now holds the atlas.
        QVERIFY(f.session->inputs.clockChoice(false) == ClockChoice::in_zone("Europe/Vienna"));
        QVERIFY(f.session->inputs.clockChoice(true) == ClockChoice{});
        QVERIFY(f.session->atlas);
        // Cleared so the transit take below is checked on its own.
        f.session->window.useAsNatal = false;

        // The second chart from a window opened later: the atlas read before is shown at once.
        auto again = f.towns();
        // The atlas read before is on the session, so a later window's world page has it at once,
        // without waiting.
        again->pages()->setCurrentIndex(1);
        QVERIFY(again->atlasPage().hasAtlas());
        QTest::keyClicks(again->atlasPage().searchEdit(), QStringLiteral("new york"));
        // Return in the search edit moves focus to the list.
        QTest::keyClick(again->atlasPage().searchEdit(), Qt::Key_Return);
        QVERIFY(again->atlasPage().view()->hasFocus());
        QTest::mouseClick(again->atlasPage().button(AtlasPage::Button::TakeTransit),
                          Qt::LeftButton);
        QVERIFY(f.session->window.useAsTransit);
        QCOMPARE(f.session->window.townText, std::string("New York City"));
        QCOMPARE(f.session->state.lonText, std::string("74W00"));
        QCOMPARE(f.session->state.latText, std::string("40N43"));
        // The transit take sets only the transit clock; the natal clock keeps Vienna's zone.
        QVERIFY(f.session->inputs.clockChoice(true) == ClockChoice::in_zone("America/New_York"));
        QVERIFY(f.session->inputs.clockChoice(false) == ClockChoice::in_zone("Europe/Vienna"));
        QVERIFY(f.prompter.messages.empty());
    }

    // A Czech town leaves the chart's clock as it was; a place taken for a person of the names
    // window gives only its name and coordinates.
    void towns_clock_only_from_the_world_page() {
        Fixture f;
        // The natal clock is preset to a zone so the test can see whether a take changes it.
        f.session->inputs.setClockChoice(false, ClockChoice::in_zone("Europe/Vienna"));
        {
            auto w = f.towns();
            w->searchEdit()->setText(QStringLiteral("adamov"));
            // A Czech town taken for the natal chart changes the coordinates but neither clock,
            // and gives no town zone.
            w->takeTown(false);
            QVERIFY(f.session->window.useAsNatal);
            QCOMPARE(f.session->state.lonText, std::string("16E39"));
            QVERIFY(f.session->inputs.clockChoice(false) == ClockChoice::in_zone("Europe/Vienna"));
            QVERIFY(f.session->inputs.clockChoice(true) == ClockChoice{});
            QVERIFY(f.session->window.townZone.empty());
        }
        f.session->window.useAsNatal = false;
        // townsForNames marks the towns window as opened for the names window: both transit takes
        // are disabled.
        f.session->window.townsForNames = true;
        auto w = f.world();
        QVERIFY(!w->button(TownsWindow::Button::TakeTransit)->isEnabled());
        QVERIFY(!w->atlasPage().button(AtlasPage::Button::TakeTransit)->isEnabled());
        w->atlasPage().searchEdit()->setText(QStringLiteral("Bratislava"));
        double_click(
            w->atlasPage().view(),
            w->atlasPage().view()->visualRect(w->atlasPage().model()->index(0, 0)).center());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(f.session->window.useAsNatal);
        QCOMPARE(f.session->window.townText, std::string("Bratislava"));
        QCOMPARE(f.session->state.lonText, std::string("17E06"));
        // A world place taken for the names window gives its zone only in townZone; the session's
        // natal clock stays Vienna's.
        QCOMPARE(f.session->window.townZone, std::string("Europe/Bratislava"));
        QVERIFY(f.session->inputs.clockChoice(false) == ClockChoice::in_zone("Europe/Vienna"));
    }

    // A data file of an older version has no atlas: the world page says so, the Czech page works.
    void towns_world_page_without_atlas() {
        Fixture f;
        // Dropping the atlas table through the raw SQLite handle leaves a data file with no atlas.
        QCOMPARE(sqlite3_exec(f.db->handle(), "DROP TABLE atlas", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        auto w = f.towns();
        w->pages()->setCurrentIndex(1);
        QTRY_COMPARE(w->atlasPage().status()->text(),
                     QStringLiteral("Databáze neobsahuje atlas míst; doplňte ho spuštěním "
                                    "horalun-data."));
        QVERIFY(!w->atlasPage().hasAtlas());
        // Without an atlas the search edit is disabled and takePlace leaves the window open, while
        // the Czech page still takes a town.
        QVERIFY(!w->atlasPage().searchEdit()->isEnabled());
        w->takePlace(false);
        QVERIFY(w->isVisible());
        w->pages()->setCurrentIndex(0);
        w->searchEdit()->setText(QStringLiteral("adamov"));
        w->takeTown(true);
        QCOMPARE(f.session->window.townText, std::string("Adamov"));
        QVERIFY(f.prompter.messages.empty());
    }

    // Every caption fits its control and every column title its column; in the towns window
    // every district and region name of obce fits its column too.
    void texts_fit() {
        Fixture f;
        auto names = f.names();
        auto towns = f.world();
        for (QWidget* window :
             {static_cast<QWidget*>(names.get()), static_cast<QWidget*>(towns.get())}) {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                // Only labels and buttons are checked, and among buttons not the tool buttons of
                // the navigator.
                if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
                if (qobject_cast<QToolButton*>(w)) continue;  // the navigator's symbols
                // A wrapping label fits if the height it needs at its width is no more than its
                // height.
                if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                             qPrintable(label->text()));
                    continue;
                }
                // The text property names the failing control, since QLabel and QAbstractButton
                // both have one.
                QVERIFY2(w->sizeHint().width() <= w->width(),
                         qPrintable(w->property("text").toString()));
            }
        }
        for (CursorGrid* grid : {&names->grid(), &towns->grid()}) {
            QHeaderView* header = grid->view()->horizontalHeader();
            // The header margin is applied on both sides of a title.
            const int margins =
                2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < header->count(); ++c) {
                const QString title =
                    grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                QVERIFY2(header->fontMetrics().horizontalAdvance(title) + margins <=
                             header->sectionSize(c),
                         qPrintable(title));
            }
        }
        QHeaderView* world = towns->atlasPage().view()->horizontalHeader();
        for (int c = 0; c < world->count(); ++c) {
            const QString title = world->model()->headerData(c, Qt::Horizontal).toString();
            // The world page's titles get a fixed allowance of 8 pixels instead of the style's
            // header margin.
            QVERIFY2(world->fontMetrics().horizontalAdvance(title) + 8 <= world->sectionSize(c),
                     qPrintable(title));
        }
        const QFontMetrics metrics(towns->grid().view()->font());
        // Columns 1 and 2 of the towns grid are checked against their widest stored text plus 8
        // pixels, measured in the view's font.
        for (int column : {1, 2}) {
            int widest = 0;
            for (const auto& [row, text] :
                 read_field_column(*f.db, kTownsTable, kTownFields[column]))
                widest = std::max(widest, metrics.horizontalAdvance(q(text)));
            QVERIFY2(widest + 8 <= towns->grid().view()->columnWidth(column), kTownFields[column]);
        }
    }

    // Both windows rendered offscreen, for a look at the layout (HORALUN_GRAB_DIR).
    void render_windows() {
        const QString target = qEnvironmentVariable("HORALUN_GRAB_DIR");
        // Only runs when HORALUN_GRAB_DIR names a folder; otherwise the test is skipped.
        if (target.isEmpty()) QSKIP("HORALUN_GRAB_DIR not set");
        Fixture f;
        f.addPersons({{"Jan", "Novák", "Praha"}, {"Eva", "Dvořáková", "České Budějovice"}});
        auto names = f.names();
        QVERIFY(names->grab().save(QDir(target).filePath(QStringLiteral("names.png"))));
        auto towns = f.towns();
        QVERIFY(towns->grab().save(QDir(target).filePath(QStringLiteral("towns.png"))));
        auto world = f.world();
        type(world->atlasPage().searchEdit(), QStringLiteral("Vídeň"));
        QVERIFY(world->grab().save(QDir(target).filePath(QStringLiteral("towns_world.png"))));
        // Clearing the search gives the full, unfiltered list for the last image.
        world->atlasPage().searchEdit()->clear();
        QVERIFY(world->grab().save(QDir(target).filePath(QStringLiteral("towns_world_all.png"))));
    }
};

// Creates the application and runs every test slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(NamesTownsWindowsTest)
#include "names_towns_windows_test.moc"
