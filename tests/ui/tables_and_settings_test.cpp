// The aspect table, the settings dialog and the summer-time table, on the offscreen platform and
// temporary copies of the generated data.tdb.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <memory>

#include "core/chart_calculation.h"
#include "core/house_systems.h"
#include "core/points.h"
#include "data/settings_record.h"
#include "data/text_format.h"
#include "tests/ui/program_folder.h"
#include "ui/aspect_table.h"
#include "ui/settings_dialog.h"
#include "ui/summer_time_window.h"

using namespace horalun;

namespace {

// Builds the QString from the view's pointer and explicit length, so the text needs no terminating
// null and is read as UTF-8.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Writes the bytes unchanged, with no encoding or line-end conversion, so a test controls the
// exact Windows-1250 bytes and CRLF ends. An unopenable path stops the whole run through qFatal.
// The file is closed when f leaves scope, before any window reads it.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// Collects the text of every column in one row. A cell without an item gives an empty string, so a
// short row still compares against a full five-element list.
QStringList cells_of(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int col = 0; col < grid->columnCount(); ++col) {
        const QTableWidgetItem* item = grid->item(row, col);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

// Renders the viewport and clips the cell's rectangle to it, then samples 3 pixels in from the
// bottom-right corner, where the cell's background shows rather than its text. The cell must be
// scrolled into view for the sample to mean anything.
QColor pixel_in_cell(QAbstractItemView* view, const QModelIndex& index) {
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(index).intersected(view->viewport()->rect());
    return image.pixelColor(r.right() - 3, r.bottom() - 3);  // away from the text
}

// A session on its own copy of data.tdb, so that saving settings leaves the shared file alone.
struct SettingsFixture {
    // Members are built in declaration order, so dir already exists when the body opens its data
    // path. An invalid folder stops the run at once.
    SettingsFixture() {
        if (!dir.isValid()) qFatal("cannot copy data.tdb");
        db = Database::open(dir.dataPath());
        session = std::make_unique<ChartSession>(db, prompter, dir.path().toStdString());
    }
    // The record as texts by position, for before/after comparisons.
    QStringList record() const {
        // Reads every field of the record by position through asText, so two calls can be compared
        // whole to prove that nothing was written.
        Cursor c(db, "nastaveni_aspektu", true);
        QStringList values;
        for (int i = 0; i < int(c.fields().size()); ++i) values << q(c.asText(i));
        return values;
    }
    // Edits and posts one field by position. Tests call it before building a dialog, so the dialog
    // opens on the stored value.
    void store(int position, const std::string& text) const {
        Cursor c(db, "nastaveni_aspektu");
        c.edit();
        c.setText(position, text);
        c.post();
    }

    // Declared first, so it is built first and destroyed last: the session, the prompter and the
    // database go before the folder they use.
    ProgramFolder dir{false};
    std::shared_ptr<Database> db;
    ScriptedPrompter prompter;
    std::unique_ptr<ChartSession> session;
};

}  // namespace

// Each slot ending in _data feeds the slot of the same name, which Qt Test runs once per newRow.
class TablesAndSettingsTest : public QObject {
    Q_OBJECT

  private slots:
    // ---- the aspect table ----

    void conversion_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("exact");
        // The exact flag follows the fourth cell: 0°05' and 0°00' count as exact, while -0°05' and
        // 0°10' do not.
        QTest::newRow("trine under ten minutes")
            << "Slunce     trigon     Mars        0°05'  A"
            << QStringList{"Slunce", "trigon", "Mars", "0°05'", "A"} << true;
        QTest::newRow("negative orb")
            << "Slunce     trigon     Mars       -0°05'  A"
            << QStringList{"Slunce", "trigon", "Mars", "-0°05'", "A"} << false;
        QTest::newRow("ten minutes and more")
            << "Slunce     sextil     Venuše      0°10'  S"
            << QStringList{"Slunce", "sextil", "Venuše", "0°10'", "S"} << false;
        // A name made of two words with one blank between them, such as Sev. Uzel, is rejoined
        // into a single cell instead of being split at that blank.
        QTest::newRow("nodes stay one cell")
            << "Sev. Uzel  sextil     Již. Uzel   3°10'  S"
            << QStringList{"Sev. Uzel", "sextil", "Již. Uzel", "3°10'", "S"} << false;
        QTest::newRow("fortune and a house")
            << "Bod štěstí opozice    11. dům     0°00'  S"
            << QStringList{"Bod štěstí", "opozice", "11. dům", "0°00'", "S"} << true;
        QTest::newRow("houses 1 and 12")
            << "1. dům     kvadratura 12. dům     2°00'  A"
            << QStringList{"1. dům", "kvadratura", "12. dům", "2°00'", "A"} << false;
        // The joins match in any letter case and put in their own spelling.
        QTest::newRow("joins ignore letter case")
            << "bod štěstí konjunkce  JIŽ. UZEL   0°01'  A"
            << QStringList{"Bod štěstí", "konjunkce", "Již. UZEL", "0°01'", "A"} << true;
        // A second-chart angle falls apart into two cells and pushes the mark out.
        QTest::newRow("angle of the second chart")
            << "ASC. par.   konjunkce  12. dům     0°01'  A"
            << QStringList{"ASC.", "par.", "konjunkce", "12. dům", "0°01'"} << false;
        QTest::newRow("twelve-character angle")
            << "DESC. par.   trigon     Slunce      0°03'  S"
            << QStringList{"DESC.", "par.", "trigon", "Slunce", "0°03'"} << false;
        // Ten characters, not ten bytes.
        QTest::newRow("cells keep ten characters")
            << "ěščřžýáíéůú kvadratura123 x y z extra"
            << QStringList{"ěščřžýáíéů", "kvadratura", "x", "y", "z"} << false;
        // The result is always five cells; missing words become empty strings, not a shorter list.
        QTest::newRow("short line")
            << "Slunce trigon" << QStringList{"Slunce", "trigon", "", "", ""} << false;
        QTest::newRow("empty line") << "" << QStringList{"", "", "", "", ""} << false;
        // A hundred blanks shrink to fifteen separators: the shortening has its limits.
        QTest::newRow("very long run")
            << "a" + QString(100, ' ') + "b" << QStringList{"a", "", "", "", ""} << false;
        // Runs of eight, seven, six and five blanks each split once, giving exactly the five words
        // a to e.
        QTest::newRow("eight blanks are one separator")
            << "a" + QString(8, ' ') + "b" + QString(7, ' ') + "c" + QString(6, ' ') + "d" +
                   QString(5, ' ') + "e"
            << QStringList{"a", "b", "c", "d", "e"} << false;
    }
    void conversion() {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QFETCH(bool, exact);
        // The array is turned into a QStringList for the comparison, and exactness is judged on
        // the converted cells, not on the raw line.
        const std::array<QString, 5> got = convert_aspect_line(line);
        QCOMPARE(QStringList(got.begin(), got.end()), cells);
        QCOMPARE(is_exact_aspect_row(got), exact);
    }

    void aspect_window_shape() {
        QTemporaryDir dir;
        // The literal is split after the byte before 05 because a hex escape takes every following
        // hex digit, so writing \xB005 would make one wrong character. The expected cell shows
        // this byte as the degree sign.
        write_file(dir.filePath("aspekty.txt"),
                   "Slunce     trigon     Mars        0\xB0"
                   "05'  A\r\n");
        AspectTableWindow w(dir.path());
        QCOMPARE(w.windowTitle(), QString("Tabulka aspektů"));
        // With the minimum and maximum sizes equal, the window cannot be resized.
        QCOMPARE(w.size(), QSize(541, 680));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        // With no close button and no system menu, the window closes only through the button or
        // the keys tested next.
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(w.findChild<QLabel*>() != nullptr);
        QCOMPARE(w.findChild<QLabel*>()->text(), QString("Tabulka jednotlivých aspektů"));
        QTableWidget* grid = w.grid();
        QCOMPARE(grid->geometry(), QRect(24, 37, 497, 596));
        QCOMPARE(grid->columnCount(), 5);
        for (int col = 0; col < 4; ++col) QCOMPARE(grid->columnWidth(col), 100);
        // The five columns fit: a click in the last one, or Ctrl+End, scrolls nothing sideways.
        w.show();
        // The header's total width equals the viewport width, so the last column takes exactly the
        // space left after the four 100-pixel columns.
        QCOMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
        // Selecting, scrolling to and Ctrl+End on the last column would each move the horizontal
        // scroll bar if the columns overflowed; value 0 shows that none of them did.
        grid->setCurrentCell(0, 4);
        grid->scrollTo(grid->model()->index(0, 4));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QCOMPARE(grid->rowHeight(0), 25);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QVERIFY(grid->showGrid());
        QVERIFY(grid->font().bold());
        // Editing is blocked twice: no trigger opens an editor, and the item itself is not
        // editable.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(cells_of(grid, 0), (QStringList{"Slunce", "trigon", "Mars", "0°05'", "A"}));
        QCOMPARE(w.closeButton()->text(), QString("Zavřít"));
        // Being the default button lets Enter in the grid close the window, as the next test
        // shows.
        QVERIFY(w.closeButton()->isDefault());
        QCOMPARE(w.closeButton()->geometry(), QRect(232, 645, 75, 25));
    }

    void aspect_window_closes_with_enter_escape_and_button_data() {
        // how selects the way of closing: 0 is Return in the grid, 1 is Escape in the grid, 2 is a
        // click on the button.
        QTest::addColumn<int>("how");
        QTest::newRow("Enter in the grid") << 0;
        QTest::newRow("Escape in the grid") << 1;
        QTest::newRow("the button") << 2;
    }
    void aspect_window_closes_with_enter_escape_and_button() {
        QFETCH(int, how);
        QTemporaryDir dir;
        write_file(dir.filePath("aspekty.txt"),
                   "Slunce trigon Mars 1\xB0"
                   "00' A\r\n");
        AspectTableWindow w(dir.path());
        w.show();
        // Waiting for exposure makes sure the key and mouse events reach a window that is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grid()->setFocus();
        if (how == 0) QTest::keyClick(w.grid(), Qt::Key_Return);
        if (how == 1) QTest::keyClick(w.grid(), Qt::Key_Escape);
        if (how == 2) QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        // Each of the three ways only hides the window; the object stays alive until the end of
        // the slot.
        QVERIFY(!w.isVisible());
    }

    void aspect_window_reads_missing_and_empty_files() {
        QTemporaryDir dir;
        // A missing file gives an empty grid and no error, just like an empty file.
        QCOMPARE(AspectTableWindow(dir.path()).grid()->rowCount(), 0);  // no aspekty.txt
        write_file(dir.filePath("aspekty.txt"), "");
        QCOMPARE(AspectTableWindow(dir.path()).grid()->rowCount(), 0);
        // The last line needs no line end; an inner empty line is an empty row.
        write_file(dir.filePath("aspekty.txt"), "Slunce trigon Mars\r\n\r\nMars sextil Pluto");
        const AspectTableWindow w(dir.path());
        QCOMPARE(w.grid()->rowCount(), 3);
        QCOMPARE(cells_of(w.grid(), 1), (QStringList{"", "", "", "", ""}));
        QCOMPARE(cells_of(w.grid(), 2), (QStringList{"Mars", "sextil", "Pluto", "", ""}));
    }

    void aspect_window_highlights_up_to_row_300() {
        QTemporaryDir dir;
        QByteArray text;
        for (int i = 0; i < 303; ++i)
            text += (i == 5 ? "Slunce trigon Mars -0\xB0"
                              "05' A\r\n"
                            : "Slunce trigon Mars 0\xB0"
                              "05' A\r\n");
        write_file(dir.filePath("aspekty.txt"), text);
        AspectTableWindow w(dir.path());
        QCOMPARE(w.grid()->rowCount(), 303);
        QVERIFY(w.isHighlighted(0));
        QVERIFY(!w.isHighlighted(5));
        // Row 300 is still highlighted but rows 301 and 302 are not, although their text is the
        // same exact line. Highlighting covers indexes 0 to 300 only.
        QVERIFY(w.isHighlighted(300));
        QVERIFY(!w.isHighlighted(301));
        QVERIFY(!w.isHighlighted(302));

        // The exact rows are painted in their colour even when selected; the others are not.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget* grid = w.grid();
        // With the vertical scroll bar the five columns still fit the grid.
        QVERIFY(grid->verticalScrollBar()->isVisible());
        QCOMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
        grid->setCurrentCell(0, 2);
        // Cell (0,2) is current, yet it shows the highlight colour rather than the selection
        // colour. Row 1 shows it unselected, and row 5, with its negative orb, does not show it.
        QCOMPARE(pixel_in_cell(grid, grid->model()->index(0, 2)), QColor(208, 190, 241));
        QCOMPARE(pixel_in_cell(grid, grid->model()->index(1, 4)), QColor(208, 190, 241));
        QVERIFY(pixel_in_cell(grid, grid->model()->index(5, 1)) != QColor(208, 190, 241));
    }

    // Lines the chart calculation writes: a second chart with its four angles, house aspects,
    // the south node and the Part of Fortune, in Windows-1250.
    void aspect_window_shows_calculated_lines() {
        const ProgramFolder dir(false);
        QVERIFY(dir.isValid());
        ScriptedPrompter prompter;
        // The session works on its own copy of the data, and the calculation writes into that
        // folder, which the window then reads.
        ChartSession session(Database::open(dir.dataPath()), prompter, dir.path().toStdString());
        session.state.dstLookupEnabled = true;
        session.state.dstMode = '1';
        MainInputs& in = session.inputs;
        in.setText(InputField::NatalDate, "24.4.1966");
        in.setText(InputField::NatalTime, "9:03");
        in.setText(InputField::NatalLon, "14E25");
        in.setText(InputField::NatalLat, "50N05");
        in.setText(InputField::TransitDate, "11.12.2026");
        in.setText(InputField::TransitTime, "14:00");
        in.setText(InputField::TransitLon, "14E25");
        in.setText(InputField::TransitLat, "50N05");
        // Ticking transits, houses, Fortune, the south node and all four angles makes the
        // calculation emit every kind of line checked at the end.
        for (Box b : {Box::Transits, Box::Planets, Box::Houses, Box::Fortune, Box::SouthNode,
                      Box::AngleAsc, Box::AngleMc, Box::AngleDesc, Box::AngleIc})
            in.setBox(b, true);
        QVERIFY(calculate_chart(session).ok());
        QVERIFY(!session.aspectLines.empty());

        // The window reads what the calculation left in the folder: one grid row for each entry in
        // session.aspectLines.
        AspectTableWindow w(dir.path());
        QCOMPARE(w.grid()->rowCount(), int(session.aspectLines.size()));
        QSet<QString> firstCells;
        for (int row = 0; row < int(session.aspectLines.size()); ++row) {
            const AspectLine& l = session.aspectLines[size_t(row)];
            // Expected cells from the line's parts: an angle of the second chart is two words.
            QStringList words;
            const QString first = q(aspect_line_name(l.first)).trimmed();
            // The four transit angle keys print as two words, so their name is split at blanks
            // into two expected cells, as the conversion does.
            const bool angle = l.first == PointKey::dum1_tranz || l.first == PointKey::dum4_tranz ||
                               l.first == PointKey::dum7_tranz || l.first == PointKey::dum10_tranz;
            words << (angle ? first.split(' ') : QStringList{first});
            words << q(l.aspect).trimmed() << q(aspect_line_name(l.second)).trimmed()
                  << q(l.deviation).trimmed() << QString(QChar(l.mark));
            // Only the first five words are kept, so for a second-chart angle the mark falls off
            // the end, as in the conversion rows.
            const QStringList expected = words.mid(0, 5);
            QCOMPARE(cells_of(w.grid(), row), expected);
            // The expected highlight repeats the rule seen above: a row index of at most 300 and a
            // fourth cell starting with 0°0.
            QCOMPARE(w.isHighlighted(row), row <= 300 && expected[3].startsWith("0°0"));
            firstCells << expected[0];
        }
        // Each of these first cells must turn up at least once among the calculated rows.
        for (const char* seen : {"ASC.", "MC.", "DESC.", "IC.", "Bod štěstí", "Sev. Uzel",
                                 "Již. Uzel", "1. dům", "11. dům"})
            QVERIFY2(firstCells.contains(seen), seen);
    }

    // ---- the settings dialog ----

    void settings_shape_and_captions() {
        // The fixture's own copy of data.tdb lets the save tests write freely.
        SettingsFixture f;
        SettingsDialog d(*f.session);
        QCOMPARE(d.windowTitle(), QString("Systémová nastavení"));
        QCOMPARE(d.size(), QSize(680, 521));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QStringList labels;
        // Label texts keep their & markers, and these markers are the Alt keys tested in
        // settings_accelerators.
        for (const QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
        for (const char* caption :
             {"CJN:", "Ostatní:", "&Nebeská světla mezi sebou:", "Ne&beská světla vůči vnitřním:",
              "Nebeská &světla vůči vnějším:", "&Vnitřní mezi sebou:", "Vni&třní vůči vnějším:",
              "Vnější vůči vnější&m:", "Polosextil (30°):", "Polokvadratura (45°):",
              "Kvintil (72°):", "Seskvikvadratura (135°):", "Bikvintil (144°):",
              "Kvinkunx (150°):"})
            QVERIFY2(labels.contains(caption), caption);
        QStringList groups;
        for (const QGroupBox* g : d.findChildren<QGroupBox*>()) groups << g->title();
        // Group titles are compared as an ordered list, so adding or reordering a group box
        // changes this check.
        QCOMPARE(groups,
                 (QStringList{"Nastavení &orbisu aspektů:", "Nastavení výpočtu letního č&asu:",
                              "Nastavení vý&počtu bodu štěstí:", "Nastavení &zjišťování nové verze",
                              "Nastavení vedlejších aspektů (orbis ve stupních):"}));
        QCOMPARE(d.dstItem(0)->text(), QString("Nedělat nic"));
        QCOMPARE(d.dstItem(1)->text(), QString("Upozornit na změněný čas"));
        QCOMPARE(d.dstItem(2)->text(), QString("Automaticky počítat se změnou času"));
        QCOMPARE(d.fortuneItem(0)->text(), QString("Počítat s nočním zrozením"));
        QCOMPARE(d.fortuneItem(1)->text(), QString("Ignorovat noční zrození"));
        QCOMPARE(d.versionBox()->text(), QString("Zjišťovat automaticky jednou týdně"));
        QCOMPARE(d.minorBox()->text(), QString("Počítat i v&edlejší aspekty"));
        QCOMPARE(d.saveButton()->text(), QString("&Uložit"));
        QVERIFY(d.saveButton()->isDefault());
        QCOMPARE(d.cancelButton()->text(), QString("U&končit"));
        // Every control lies inside the dialog.
        for (const QWidget* child : d.findChildren<QWidget*>())
            if (child->parentWidget() == &d)
                QVERIFY2(d.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }

    void settings_edits_take_two_digits() {
        SettingsFixture f;
        SettingsDialog d(*f.session);
        d.show();
        QLineEdit* edit = d.orbEdit(7);
        edit->clear();
        edit->setFocus();
        // From a1-b2 34 only the digits 1 and 2 get in: letters, the minus sign and the blank are
        // refused, and 3 and 4 come after the two-digit limit is reached.
        QTest::keyClicks(edit, "a1-b2 34");
        QCOMPARE(edit->text(), QString("12"));
    }

    // Each accelerator focuses its control: targets 0..11 are the orb edits, 12 the chosen
    // summer-time item, 13 the chosen Part of Fortune item, 14 the version box, 15 the minor
    // aspects' box.
    void settings_accelerators_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("target");
        // The six orb-caption letters reach the even edits 0 to 10. O, the letter of the orb
        // group's title, also lands on edit 0. A, P, Z and E are the marked letters of the other
        // group titles and the minor-aspects box.
        QTest::newRow("N") << int(Qt::Key_N) << 0;
        QTest::newRow("B") << int(Qt::Key_B) << 2;
        QTest::newRow("S") << int(Qt::Key_S) << 4;
        QTest::newRow("V") << int(Qt::Key_V) << 6;
        QTest::newRow("T") << int(Qt::Key_T) << 8;
        QTest::newRow("M") << int(Qt::Key_M) << 10;
        QTest::newRow("O") << int(Qt::Key_O) << 0;
        QTest::newRow("A") << int(Qt::Key_A) << 12;
        QTest::newRow("P") << int(Qt::Key_P) << 13;
        QTest::newRow("Z") << int(Qt::Key_Z) << 14;
        QTest::newRow("E") << int(Qt::Key_E) << 15;
    }
    void settings_accelerators() {
        QFETCH(int, key);
        QFETCH(int, target);
        SettingsFixture f;
        // Mode text 2 makes the second summer-time item the chosen one, which is why target 12
        // expects dstItem(1). Text n maps to item n-1, as the tests below confirm.
        f.store(kDstModeField, "2");
        SettingsDialog d(*f.session);
        d.show();
        d.activateWindow();
        // An active window is needed for Alt shortcuts to be delivered. Focus starts on the cancel
        // button, so landing on the target is a real move.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.cancelButton()->setFocus();
        QTest::keyClick(&d, Qt::Key(key), Qt::AltModifier);
        QWidget* expected = target < 12    ? d.orbEdit(target)
                            : target == 12 ? d.dstItem(1)
                            : target == 13 ? d.fortuneItem(0)
                            : target == 14 ? static_cast<QWidget*>(d.versionBox())
                                           : static_cast<QWidget*>(d.minorBox());
        QCOMPARE(QApplication::focusWidget(), expected);
        // An accelerator only moves focus; the dialog stays open.
        QVERIFY(d.isVisible());
    }

    void settings_button_accelerators() {
        SettingsFixture f;
        SettingsDialog d(*f.session);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Setting result to -1 first shows that Rejected comes from the Alt+K press and was not
        // left over.
        d.setResult(-1);
        QTest::keyClick(&d, Qt::Key_K, Qt::AltModifier);
        QTRY_VERIFY(!d.isVisible());  // a mnemonic clicks after a short press animation
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Accepting sets window.useAsNatal; leaving, as shown further down, clears it.
        QVERIFY(f.session->window.useAsNatal);
    }

    void settings_show_the_record() {
        SettingsFixture f;
        // Field positions 0 to 11 get the texts 1 to 12, and edit i must show i+1, so each orb
        // edit matches the field with its own index.
        for (int i = 0; i < 12; ++i) f.store(i, std::to_string(i + 1));
        f.store(kDstModeField, "2");
        f.store(kFortuneModeField, "2");
        {
            Cursor c(f.db, "nastaveni_aspektu");
            c.edit();
            c.setBoolean("check_ver", true);
            c.post();
        }
        // Only the dialog's construction happens between these two checks, so building the dialog
        // is what sets natalDstSettled.
        QVERIFY(!f.session->state.natalDstSettled);
        SettingsDialog d(*f.session);
        for (int i = 0; i < 12; ++i) QCOMPARE(d.orbEdit(i)->text(), QString::number(i + 1));
        QVERIFY(d.dstItem(1)->isChecked());
        QVERIFY(d.fortuneItem(1)->isChecked());
        QVERIFY(d.versionBox()->isChecked());
        QVERIFY(f.session->state.natalDstSettled);
    }

    void settings_save() {
        SettingsFixture f;
        // These session values must be overwritten by the saved choices: summer-time item 1 gives
        // mode '2', and Fortune item 1 turns useNightFormula off.
        f.session->state.dstMode = '3';
        f.session->state.useNightFormula = true;
        {
            SettingsDialog d(*f.session);
            d.show();
            d.orbEdit(3)->clear();
            d.orbEdit(10)->setText("42");
            QTest::mouseClick(d.dstItem(1), Qt::LeftButton, {}, QPoint(6, 12));
            QTest::mouseClick(d.fortuneItem(1), Qt::LeftButton, {}, QPoint(6, 12));
            // One click must leave the box ticked, as check_ver is asserted true below, so it
            // starts unticked in the generated record.
            QTest::mouseClick(d.versionBox(), Qt::LeftButton, {}, QPoint(6, 12));
            QTest::mouseClick(d.saveButton(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(!d.isVisible());
        }
        QVERIFY(f.session->window.useAsNatal);
        QCOMPARE(f.session->state.dstMode, '2');
        QVERIFY(!f.session->state.useNightFormula);

        Cursor c(f.db, "nastaveni_aspektu", true);
        QCOMPARE(c.recordCount(), 1);
        // The untouched orb 0 keeps 10 from the generated record, while orb 10 takes the typed 42.
        QVERIFY(c.isNull(kOrbFieldNames[3]));  // an emptied orb stores no value
        QCOMPARE(c.asText(10), std::string("42"));
        QCOMPARE(c.asText(0), std::string("10"));
        QCOMPARE(c.asText(kDstModeField), std::string("2"));
        QCOMPARE(c.asText(kFortuneModeField), std::string("2"));
        QVERIFY(c.asBoolean("check_ver"));
        // The calculation reads the empty orb as 0; the dialog shows it empty again.
        f.session->settings.refresh();
        f.session->read_settings();
        QCOMPARE(f.session->state.orbSetting[3], 0);
        SettingsDialog again(*f.session);
        QCOMPARE(again.orbEdit(3)->text(), QString());
        QCOMPARE(again.orbEdit(10)->text(), QString("42"));
    }

    // The minor aspects: off with their default orbs in a new file, the orbs editable while the
    // box is ticked, saved to the record and the chart's state, an emptied orb stored as 0.
    void settings_minor_aspects() {
        // A minor-aspect orb that is emptied is stored as 0 and shown as 0 again. An emptied main
        // orb, in contrast, is stored as null and shown empty.
        SettingsFixture f;
        {
            SettingsDialog d(*f.session);
            d.show();
            QVERIFY(d.minorGroup()->isEnabled());
            QVERIFY(!d.minorBox()->isChecked());
            const char* defaults[] = {"2", "2", "2", "2", "2", "3"};
            for (int i = 0; i < 6; ++i) {
                QCOMPARE(d.minorOrbEdit(i)->text(), QString(defaults[i]));
                QVERIFY(!d.minorOrbEdit(i)->isEnabled());
            }
            // Ticking the box enables the six orb edits at once.
            QTest::mouseClick(d.minorBox(), Qt::LeftButton, {}, QPoint(6, 12));
            QVERIFY(d.minorOrbEdit(5)->isEnabled());
            d.minorOrbEdit(5)->clear();
            d.minorOrbEdit(5)->setFocus();
            // The x is refused, leaving 45.
            QTest::keyClicks(d.minorOrbEdit(5), "x45");
            QCOMPARE(d.minorOrbEdit(5)->text(), QString("45"));
            d.minorOrbEdit(1)->clear();
            QTest::mouseClick(d.saveButton(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(f.session->state.minorAspects);
        Cursor c(f.db, "nastaveni_aspektu", true);
        const MinorAspectSettings stored = read_minor_aspects(c);
        QVERIFY(stored.on);
        // The defaults stay except two: index 1 was emptied, so it is 0, and index 5 went from 3
        // to the typed 45.
        QVERIFY((stored.orbs == std::array<int, 6>{2, 0, 2, 2, 2, 45}));
        SettingsDialog again(*f.session);
        QVERIFY(again.minorBox()->isChecked());
        QVERIFY(again.minorOrbEdit(0)->isEnabled());
        QCOMPARE(again.minorOrbEdit(1)->text(), QString("0"));
        QCOMPARE(again.minorOrbEdit(5)->text(), QString("45"));
    }

    // The house system: the list shows the chart's system, Alt+I and Alt+G still pick Placidus
    // and Regiomontanus, and saving stores the choice for the chart and the next start.
    void settings_house_system() {
        SettingsFixture f;
        // The list must open on the system set in the inputs, Koch, and not on whatever the record
        // holds.
        f.session->inputs.setHouseSystem(HouseSystem::Koch);
        {
            SettingsDialog d(*f.session);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.houseSystems()->count(), int(kHouseSystems.size()));
            QCOMPARE(d.houseSystems()->currentText(), QStringLiteral("Koch"));
            QTest::keyClick(&d, Qt::Key_I, Qt::AltModifier);
            QCOMPARE(d.houseSystems()->currentText(), QStringLiteral("Placidus"));
            QTest::keyClick(&d, Qt::Key_G, Qt::AltModifier);
            QCOMPARE(d.houseSystems()->currentText(), QStringLiteral("Regiomontanus"));
            // The entry is found by its item data, the system's enum value as an int, rather than
            // by its caption.
            d.houseSystems()->setCurrentIndex(
                d.houseSystems()->findData(int(HouseSystem::WholeSign)));
            // The screenshot is taken only when the environment variable names a folder; it has no
            // effect on the checks.
            if (const QByteArray dir = qgetenv("HORALUN_SCREENSHOTS"); !dir.isEmpty())
                d.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/nastaveni.png"));
            QTest::mouseClick(d.saveButton(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.session->inputs.houseSystem(), HouseSystem::WholeSign);
        Cursor c(f.db, "nastaveni_aspektu", true);
        QCOMPARE(read_orb_settings(c).houseSystem, int(HouseSystem::WholeSign));
    }

    // A record without the minor aspects' fields (a file the generator has not updated): their
    // part of the dialog is disabled and saving writes the rest.
    void settings_minor_aspects_on_an_older_file() {
        SettingsFixture f;
        // Both the session and the connection are dropped so the fixture holds no connection while
        // the columns are removed.
        f.session.reset();
        f.db.reset();
        {
            auto db = Database::open(f.dir.dataPath());
            std::vector<std::string_view> fields(kMinorOrbFieldNames.begin(),
                                                 kMinorOrbFieldNames.end());
            fields.push_back(kMinorAspectsField);
            // The six minor orb fields and the on/off field are dropped one by one, and each drop
            // must succeed.
            for (const std::string_view field : fields) {
                const std::string sql =
                    "ALTER TABLE nastaveni_aspektu DROP COLUMN " + std::string(field);
                QCOMPARE(sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, nullptr),
                         SQLITE_OK);
            }
        }
        // A new connection and session see the reduced table, as a file without these fields would
        // look.
        f.db = Database::open(f.dir.dataPath());
        f.session = std::make_unique<ChartSession>(f.db, f.prompter, f.dir.path().toStdString());
        SettingsDialog d(*f.session);
        d.show();
        QVERIFY(!d.minorGroup()->isEnabled());
        QVERIFY(!d.minorBox()->isChecked());
        d.orbEdit(0)->setText("9");
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Saving without these fields raises no message and still writes the main orbs.
        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(f.record()[0], QString("9"));
        QVERIFY(!f.session->state.minorAspects);
    }

    void settings_enter_saves() {
        SettingsFixture f;
        SettingsDialog d(*f.session);
        d.show();
        d.orbEdit(0)->setFocus();
        d.orbEdit(0)->setText("9");
        // Return in an orb edit triggers the default save button.
        QTest::keyClick(d.orbEdit(0), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.record()[0], QString("9"));
    }

    void settings_unknown_mode_opens_as_first_item() {
        SettingsFixture f;
        // Text 4 matches none of the three items, so the first item is chosen. Saving then writes
        // 1 and sets the mode to '1'.
        f.store(kDstModeField, "4");
        SettingsDialog d(*f.session);
        QVERIFY(d.dstItem(0)->isChecked());
        d.show();
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QCOMPARE(f.record()[kDstModeField], QString("1"));
        QCOMPARE(f.session->state.dstMode, '1');
    }

    void settings_leaving_changes_nothing_data() {
        QTest::addColumn<bool>("escape");
        // escape false leaves through the U&končit button, and true through Escape in an orb edit.
        QTest::newRow("U&končit") << false;
        QTest::newRow("Escape") << true;
    }
    void settings_leaving_changes_nothing() {
        QFETCH(bool, escape);
        SettingsFixture f;
        const QStringList before = f.record();
        // These values are set so that leaving is shown to clear useAsNatal and to keep dstMode at
        // '3'.
        f.session->window.useAsNatal = true;
        f.session->state.dstMode = '3';
        SettingsDialog d(*f.session);
        d.show();
        d.orbEdit(0)->setText("1");
        QTest::mouseClick(d.dstItem(0), Qt::LeftButton, {}, QPoint(6, 12));
        // Clicking a summer-time item clears natalDstSettled at once; leaving sets it again.
        QVERIFY(!f.session->state.natalDstSettled);
        if (escape)
            QTest::keyClick(d.orbEdit(0), Qt::Key_Escape);
        else
            QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        // The whole record is unchanged, so neither the typed orb nor the clicked item reached the
        // file.
        QCOMPARE(f.record(), before);
        QVERIFY(!f.session->window.useAsNatal);
        QVERIFY(f.session->state.natalDstSettled);
        QCOMPARE(f.session->state.dstMode, '3');
    }

    void settings_summer_time_clicks() {
        SettingsFixture f;
        f.store(kDstModeField, "3");
        {
            // Saving without touching the items keeps the chart's summer time settled.
            SettingsDialog d(*f.session);
            d.show();
            QTest::mouseClick(d.saveButton(), Qt::LeftButton);
            // With no click on an item, saving keeps the value that construction set.
            QVERIFY(f.session->state.natalDstSettled);
        }
        SettingsDialog d(*f.session);
        d.show();
        QVERIFY(f.session->state.natalDstSettled);
        // Even a click on the already chosen item clears natalDstSettled, and the save that
        // follows does not set it again.
        QTest::mouseClick(d.dstItem(2), Qt::LeftButton, {}, QPoint(6, 12));  // the chosen one
        QVERIFY(d.dstItem(2)->isChecked());
        QVERIFY(!f.session->state.natalDstSettled);
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QVERIFY(!f.session->state.natalDstSettled);
    }

    void settings_version_box_click() {
        SettingsFixture f;
        f.session->window.versionChecked = true;
        SettingsDialog d(*f.session);
        d.show();
        QVERIFY(f.session->window.versionChecked);
        // The click clears versionChecked at once, before any save.
        QTest::mouseClick(d.versionBox(), Qt::LeftButton, {}, QPoint(6, 12));
        QVERIFY(!f.session->window.versionChecked);
    }

    void settings_save_failure_keeps_dialog_open() {
        SettingsFixture f;
        SettingsDialog d(*f.session);
        d.show();
        d.orbEdit(0)->setText("ab");  // put there by code, past the digit filter
        const QStringList before = f.record();
        // The failed save shows one message, writes nothing, leaves useAsNatal unset and keeps the
        // dialog open, so the same dialog can be saved again.
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(f.record(), before);
        QVERIFY(!f.session->window.useAsNatal);
        // After correcting the edit the save goes through.
        d.orbEdit(0)->setText("7");
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.record()[0], QString("7"));
    }

    // Another program holding the file: the store's message, the dialog open, the record and
    // the chart's modes unchanged; once the file is free the save goes through.
    void settings_save_on_a_locked_file() {
        SettingsFixture f;
        // Without this, a save on a locked file would wait for the lock instead of failing at
        // once.
        dont_wait_when_busy(*f.db);
        f.session->state.dstMode = '3';
        const QStringList before = f.record();
        SettingsDialog d(*f.session);
        d.show();
        d.orbEdit(0)->setText("3");
        QTest::mouseClick(d.dstItem(0), Qt::LeftButton, {}, QPoint(6, 12));
        {
            // The lock is held only inside this scope; the second save runs after it is released.
            ForeignLock lock(f.dir.dataFile());
            QTest::mouseClick(d.saveButton(), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(f.prompter.messages.size(), size_t(1));
            // The message comes from the store, and the dialog shows it through the prompter.
            QVERIFY(q(f.prompter.messages[0]).contains("jiný program"));
            QCOMPARE(f.session->state.dstMode, '3');
            QVERIFY(!f.session->window.useAsNatal);
        }
        QCOMPARE(f.record(), before);
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.record()[0], QString("3"));
        // Item 0 chosen before the locked attempt still counts, so the successful save sets the
        // mode to '1'.
        QCOMPARE(f.session->state.dstMode, '1');
    }

    // ---- the summer-time table ----

    void summer_times_show_the_table() {
        const ProgramFolder dir(false);
        const auto db = Database::open(dir.dataPath());
        const int rows = Cursor(db, "letnicasy", true).recordCount();
        // More than 50 rows confirms that the generated table is filled.
        QVERIFY(rows > 50);
        // Even with this format, the expected cells show day and month without leading zeros and
        // joined by a bare dot, such as 31.3.2024.
        db->set_format(TextFormat{date_separator_from_locale(". "), '.'});  // dot and blank
        SummerTimeWindow w(db);
        QCOMPARE(w.windowTitle(), QString("Tabulka letních časů"));
        QCOMPARE(w.size(), QSize(490, 663));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        // Unlike the aspect table, this window keeps its close button.
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w.grid()->geometry(), QRect(25, 8, 440, 616));
        QAbstractItemModel* m = w.grid()->model();
        QCOMPARE(m->rowCount(), rows);
        QCOMPARE(m->columnCount(), 5);
        QStringList headers;
        for (int col = 0; col < 5; ++col) headers << m->headerData(col, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Typ času", "Datum od", "Čas od", "Datum do", "Čas do"}));
        QStringList row2024;
        // The first row whose start date is 31.3.2024 is collected, and the loop stops once it is
        // found.
        for (int row = 0; row < rows && row2024.isEmpty(); ++row)
            if (m->index(row, 1).data().toString() == "31.3.2024")
                for (int col = 0; col < 5; ++col) row2024 << m->index(row, col).data().toString();
        QCOMPARE(row2024, (QStringList{"Letní", "31.3.2024", "2:00", "27.10.2024", "3:00"}));
        QCOMPARE(w.closeButton()->text(), QString("&Zavření okna"));
    }

    void summer_times_are_read_only() {
        const ProgramFolder dir(false);
        const auto db = Database::open(dir.dataPath());
        SummerTimeWindow w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* grid = w.grid();
        QAbstractItemModel* m = grid->model();
        const QModelIndex cell = m->index(3, 1);
        const QString before = cell.data().toString();
        QVERIFY(!(m->flags(cell) & Qt::ItemIsEditable));
        grid->setCurrentIndex(cell);
        // Typing, F2, Return and a double-click are each chances to open an editor; the cell must
        // stay as it was after all of them.
        QTest::keyClicks(grid, "1.1.2000");
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QVERIFY(!m->setData(cell, "1.1.2000"));
        QCOMPARE(cell.data().toString(), before);
        // The model's first row matches the table's first record as the cursor reads it.
        QCOMPARE(q(Cursor(db, "letnicasy", true).asText("typ")), m->index(0, 0).data().toString());
    }

    void summer_times_paint_the_current_row() {
        const ProgramFolder dir(false);
        const auto db = Database::open(dir.dataPath());
        SummerTimeWindow w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* grid = w.grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 1));
        // Moving down from row 2 makes row 3 current.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 3);
        const QColor green(192, 220, 192);
        // The whole current row is painted green, from the first column to the last, while its
        // neighbours keep other colours.
        QCOMPARE(pixel_in_cell(grid, grid->model()->index(3, 0)), green);
        QCOMPARE(pixel_in_cell(grid, grid->model()->index(3, 4)), green);
        QVERIFY(pixel_in_cell(grid, grid->model()->index(2, 0)) != green);
        QVERIFY(pixel_in_cell(grid, grid->model()->index(4, 3)) != green);

        // Escape in the grid closes the window.
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TablesAndSettingsTest)
#include "tables_and_settings_test.moc"
