// The Arabic part chooser, the degree meanings window and the sign glyphs of the tables.
#include <memory>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/chart_state.h"
#include "ui/arabic_chooser.h"
#include "ui/degree_meanings_window.h"
#include "ui/glyph_cache.h"
#include "ui/sign_glyph.h"

using namespace horalun;

namespace {

// Looks up a push button by its object name and stops the whole test run with qFatal when there is
// none, so callers can use the result without a null check.
QPushButton* button(QWidget* dialog, const char* name) {
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    if (b == nullptr) qFatal("no button %s", name);
    return b;
}

// A radio reacts to clicks on its indicator and caption only, not on the rest of its row.
QPoint on_indicator(const QRadioButton* radio) {
    // The point is six pixels from the left edge at half the widget's height, e.g. (6, 11) for a
    // radio 22 pixels high.
    return QPoint(6, radio->height() / 2);
}
// Sends a real mouse press and release at that point, so the radio toggles through the same event
// path as a user's click rather than by having its state set directly.
void click(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, on_indicator(radio));
}

// Scans radios() in order and returns the index of the first checked one, or -1 when none is
// checked.
int checked_radio(const ArabicChooser& dialog) {
    for (int i = 0; i < dialog.radios().size(); ++i)
        if (dialog.radios()[i]->isChecked()) return i;
    return -1;
}

// Runs `act` on the modal chooser once exec() is running. The flag tells whether `act` closed
// it; a chooser left open is rejected so that the test cannot hang.
template <typename Act>
std::shared_ptr<bool> when_modal(Act act) {
    // The flag is shared rather than a plain local because the timer lambda keeps its own copy and
    // runs after this function has returned.
    auto closed = std::make_shared<bool>(false);
    // A zero-delay timer fires on the next pass of an event loop. The caller's following call
    // blocks in exec(), so the lambda runs inside the chooser's own loop while the chooser is the
    // active modal widget. For that reason when_modal must be called before the blocking call.
    QTimer::singleShot(0, [act, closed] {
        // qobject_cast yields null both when no modal widget is open and when the modal one is not
        // an ArabicChooser; either case ends the run.
        auto* dialog = qobject_cast<ArabicChooser*>(QApplication::activeModalWidget());
        if (dialog == nullptr) qFatal("no modal chooser");
        act(dialog);
        *closed = !dialog->isVisible();
        // Rejecting ends exec(), so the blocking call returns and the test fails on the flag
        // instead of waiting forever.
        if (!*closed) dialog->reject();
    });
    // The flag is still false at this point; read it only after the blocking call has returned.
    return closed;
}

}  // namespace

// Each private slot is one test, and QTEST_MAIN at the end runs them in the order they are
// declared.
class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // The captions keep their '&' markers, so comparing text() also pins each radio's keyboard
    // accelerator letter.
    void chooser_captions() {
        ArabicChooser dialog(0, 1);
        // Entry i is the expected caption of radios()[i]; the list's order is the order of the
        // radios.
        const QStringList expected = {
            "Bod &otce (Asc, Saturn, Slunce)",
            "Bod &matky (Asc, Měsíc, Venuše)",
            "Bod souroze&nců (Asc, Saturn, Jupiter)",
            "Bod &dětí (Asc, Jupiter, Saturn)",
            "Bod &peněz (Asc, Měsíc, Saturn)",
            "Bod &zdraví (Asc, Mars, Saturn)",
            "Bod &lásky (Asc, Venuše, Slunce)",
            "Bod &cest (Asc, Merkur, Měsíc)",
            "Bod &vzdělání (Asc, Měsíc, Merkur)",
            "Bod sláv&y (Asc, Jupiter Slunce)",
            "Bod spo&rů (Asc, Mars, Jupiter)",
            "Bod povol&ání (Desátý, Měsíc, Slunce)",
            "Bod os&udový (Asc, Merkur, Uran)",
            "Bod okul&tismu (Asc, Neptun, Uran)",
            "Bod &smrti tradiční (Asc, osmý Měsíc)",
            "Bod smrti netradi&ční (denní / noční zrození) (Asc, osmý Měsíc)",
            "&Bod smrti netradiční (Pluto místo osmého domu a den. / noč.) (Asc, Pluto, Měsíc)",
            "Bod smrti netradiční (vládce osmého místo osmého a den. / noč.) (Asc, regent "
            "osmého, Měsíc)",
        };
        QCOMPARE(dialog.windowTitle(), QString("Arabské body"));
        // This is checked first because the next line dereferences the same lookup; a missing
        // label then fails the test instead of crashing it.
        QVERIFY(dialog.findChild<QLabel*>() != nullptr);
        QCOMPARE(dialog.findChild<QLabel*>()->text(), QString("Výběr arabského bodu pro výpočet"));
        // Confirming the count before the loop keeps its indexing of radios() within 0..17.
        QCOMPARE(dialog.radios().size(), 18);
        for (int i = 0; i < 18; ++i) QCOMPARE(dialog.radios()[i]->text(), expected[i]);
        // Being the default button is what lets Return accept the chooser in
        // choose_writes_state_on_confirm.
        QVERIFY(button(&dialog, "confirmButton")->isDefault());
        QCOMPARE(button(&dialog, "cancelButton")->text(), QString("Zrušit"));
    }

    // Parts 1 to 14 map to radio part−1 whatever the variant, e.g. part 7 to radio 6. Part 15 maps
    // to radio 13+variant, e.g. variant 4 to radio 17. Part 0 and part 16 fall back to radio 0,
    // and variant 0 falls back to radio 14 as if it were 1.
    void chooser_preselects_data() {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("radio");
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("father") << 1 << 3 << 0;
        QTest::newRow("love") << 7 << 1 << 6;
        QTest::newRow("occultism") << 14 << 4 << 13;
        QTest::newRow("death 1") << 15 << 1 << 14;
        QTest::newRow("death 2") << 15 << 2 << 15;
        QTest::newRow("death 4") << 15 << 4 << 17;
        QTest::newRow("part out of range") << 16 << 1 << 0;
        QTest::newRow("variant out of range") << 15 << 0 << 14;
    }
    void chooser_preselects() {
        QFETCH(int, part);
        QFETCH(int, variant);
        QFETCH(int, radio);
        // The preselection comes from the constructor alone, because the dialog is never shown.
        const ArabicChooser dialog(part, variant);
        QCOMPARE(checked_radio(dialog), radio);
    }

    // This is the reverse mapping. A radio r below 14 gives part r+1 and keeps the opening
    // variant; a radio r from 14 to 17 gives part 15 with variant r−13, e.g. radio 16 gives part
    // 15, variant 3.
    void chooser_confirm_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("variant");
        // The plain parts keep the variant the chooser was opened with (3).
        QTest::newRow("father") << 0 << 1 << 3;
        QTest::newRow("disputes") << 10 << 11 << 3;
        QTest::newRow("occultism") << 13 << 14 << 3;
        QTest::newRow("death 1") << 14 << 15 << 1;
        QTest::newRow("death 2") << 15 << 15 << 2;
        QTest::newRow("death 3") << 16 << 15 << 3;
        QTest::newRow("death 4") << 17 << 15 << 4;
    }
    void chooser_confirm() {
        QFETCH(int, radio);
        QFETCH(int, part);
        QFETCH(int, variant);
        ArabicChooser dialog(5, 3);
        // The dialog is shown so that its hiding on accept can be seen through isVisible().
        dialog.show();
        click(dialog.radios()[radio]);
        QTest::mouseClick(button(&dialog, "confirmButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.part(), part);
        QCOMPARE(dialog.death_variant(), variant);
    }

    // A double-click on a radio accepts the chooser with no confirm click. Radio 2 gives part 3,
    // and the variant stays at the 1 it was opened with.
    void chooser_double_click_accepts() {
        ArabicChooser dialog(0, 1);
        dialog.show();
        QTest::mouseDClick(dialog.radios()[2], Qt::LeftButton, {},
                           on_indicator(dialog.radios()[2]));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.part(), 3);
        QCOMPARE(dialog.death_variant(), 1);
    }

    // Radio 17 is the last death variant, so the state must change from part 2, variant 2 to part
    // 15, variant 4.
    void choose_writes_state_on_confirm() {
        ChartState state;
        state.arabicPart = 2;
        state.deathVariant = 2;
        const auto closed = when_modal([](ArabicChooser* d) {
            click(d->radios()[17]);
            QTest::keyClick(d, Qt::Key_Return);  // the default button
        });
        // choose() returns true only after an accept, and then it writes both fields of the state.
        QVERIFY(ArabicChooser::choose(nullptr, state));
        QVERIFY(*closed);
        QCOMPARE(state.arabicPart, 15);
        QCOMPARE(state.deathVariant, 4);
    }

    // Each round picks a different radio before closing, to show that a selection made but not
    // confirmed never reaches the state.
    void choose_cancel_leaves_state() {
        ChartState state;
        state.arabicPart = 15;
        state.deathVariant = 3;
        auto closed = when_modal([](ArabicChooser* d) {
            click(d->radios()[4]);
            QTest::mouseClick(button(d, "cancelButton"), Qt::LeftButton);
        });
        QVERIFY(!ArabicChooser::choose(nullptr, state));
        QVERIFY(*closed);
        QCOMPARE(state.arabicPart, 15);
        QCOMPARE(state.deathVariant, 3);

        // A new flag is made for the second run; the first lambda has already fired and will not
        // fire again.
        closed = when_modal([](ArabicChooser* d) {
            click(d->radios()[0]);
            // QDialog treats Escape as reject(), so choose() must return false just as it does for
            // the cancel button.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QVERIFY(!ArabicChooser::choose(nullptr, state));
        QVERIFY(*closed);
        QCOMPARE(state.arabicPart, 15);
        QCOMPARE(state.deathVariant, 3);
    }

    // The memo must decode the Windows-1250 bytes and turn each CR LF into a plain line break. The
    // file's final line end does not appear in the expected text.
    void degree_window_shows_windows1250_file() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("uhly_prvku.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "Štír", "°", "ý", "ž", "ť", "č", "ů", "ň" in Windows-1250, CR LF line ends.
        file.write(
            "Slunce: 14\xB0 05' \x8Ament\xEDr\r\n"
            "V\xFDznam: \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n");
        // The file is closed so that its bytes are on disk before the window reads it.
        file.close();

        // The constructor takes the folder and reads the file there at once, since the memo is
        // checked without the window being shown.
        const DegreeMeaningsWindow window(dir.path());
        QCOMPARE(window.windowTitle(), QString("Popis významu jednotlivých stupňů planet a domů"));
        QCOMPARE(window.memo()->toPlainText(),
                 QString("Slunce: 14° 05' Šmentír\nVýznam: žluťoučký kůň"));
        QVERIFY(window.memo()->isReadOnly());
        QVERIFY(window.memo()->font().bold());
        QCOMPARE(window.memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void degree_window_missing_file_is_empty() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is empty, so the file is missing; the window is still built and its memo
        // stays blank.
        const DegreeMeaningsWindow window(dir.path());
        QVERIFY(window.memo()->toPlainText().isEmpty());
    }

    void degree_window_closes() {
        QTemporaryDir dir;
        DegreeMeaningsWindow window(dir.path());
        window.show();
        // Key events are sent only after the platform has exposed the window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The key goes to the read-only memo, yet the window must hide with a Rejected result, so
        // Escape reaches the dialog from there.
        QTest::keyClick(window.memo(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));

        // The window is shown again after the reject to check the second way out, the close
        // button, whose caption also sets its U accelerator.
        window.show();
        QPushButton* close = button(&window, "closeButton");
        QCOMPARE(close->text(), QString("&Uzavření okna"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void sign_glyph() {
        // The cache takes the program folder fixed at build time by HORALUN_APP_FOLDER, and the
        // glyph bitmaps are looked up there.
        GlyphCache glyphs(QStringLiteral(HORALUN_APP_FOLDER));
        QLabel image;
        load_sign_glyph("Štír", &image, glyphs);
        // A known sign name gives a 20 x 20 pixmap.
        QCOMPARE(image.pixmap().size(), QSize(20, 20));
        // Names must match exactly: an empty name, a name spelled without its diacritics and one
        // with a trailing space all find no glyph.
        for (const char* name : {"", "Stir", "Beran "}) {
            // A valid glyph is loaded before each bad name, so the null check afterwards shows the
            // label being cleared and not a label that was already empty.
            load_sign_glyph("Ryby", &image, glyphs);
            QVERIFY(!image.pixmap().isNull());
            load_sign_glyph(name, &image, glyphs);
            // The failing name is printed with the failure.
            QVERIFY2(image.pixmap().isNull(), name);
        }
        // Only that the call returns is checked, because there is no label to inspect.
        load_sign_glyph("Beran", nullptr, glyphs);  // no label: nothing happens
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
