// The transit timeline's picture (its size, its content, the three file types, a failed write)
// and its dialog opened from the window of astrological calculations.
#include <sys/resource.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "search/aspect_search.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/search_window.h"
#include "ui/timeline_picture.h"
#include "ui/transit_timeline_dialog.h"

using namespace horalun;

namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TransitTimelineTest : public QObject {
    Q_OBJECT

    // A year of transits (Mars too) to twelve points spread round the circle.
    static TransitTimeline year_timeline() {
        // Each planet's longitude grows by 29.7 before it is stored, so the first point sits at
        // 41.0 and the second at 70.7, spreading the natal points round the circle.
        TimelineRequest r;
        double lon = 11.3;
        for (int p = int(SearchPoint::slunce); p <= int(SearchPoint::pluto); ++p)
            r.natal.push_back({SearchPoint(p), lon += 29.7});
        r.natal.push_back({SearchPoint::dum1, 3.25});
        r.natal.push_back({SearchPoint::dum10, 275.8});
        // The date text is valid, so the parsed result is dereferenced without a check.
        r.fromDay = *parse_date_text("1.1.2025");
        r.mars = true;
        // The database is opened from the application folder. qFatal ends the whole run on
        // failure, because a helper that returns a value cannot stop a test with QVERIFY.
        const auto out = compute_transit_timeline(
            Database::open(QStringLiteral(HORALUN_APP_FOLDER "/data.tdb").toStdString()), r);
        if (!out.ok()) qFatal("%s", out.message.c_str());
        return out.timeline;
    }

    // init rebuilds these for every test slot. cleanup destroys the window before the folder it
    // was built from.
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<MainWindow> main;

  private slots:
    void init() {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        prompter = std::make_unique<ScriptedPrompter>();
    }
    void cleanup() {
        main.reset();
        folder.reset();
    }

    void pictureHasItsSizeAndShowsEveryBar() {
        const TransitTimeline t = year_timeline();
        // More than twenty bars makes the colour and height checks below meaningful.
        QVERIFY(t.bars.size() > 20);
        const QSize size = timeline_picture_size(t);
        // A year is readable without scaling: wide enough for every month, a row per bar.
        QVERIFY(size.width() >= 1400 && size.width() <= 1700);
        // At least 26 pixels of height per bar, plus room for the axis, title and labels.
        QVERIFY(size.height() > int(t.bars.size()) * 26);

        QTemporaryDir dir;
        TimelinePictureOptions options;
        options.title = QStringLiteral("Časová osa tranzitů");
        const QString png = dir.filePath(QStringLiteral("osa.png"));
        QVERIFY(write_timeline_picture(png, t, options));
        const QImage image(png);
        QCOMPARE(image.size(), size);
        // Every aspect that has a bar shows its colour, and the picture is far from blank.
        std::map<QRgb, int> colours;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y) & 0xFFFFFF;
                ++colours[c];
                if (qGray(c) < 100) ++dark;
            }
        for (const TransitBar& b : t.bars) {
            // Conjunctions are orange, sextiles cyan, squares red and trines green, and any other
            // aspect is blue. Every bar's colour must cover more than a hundred pixels.
            const QRgb want = b.aspect == 0     ? 0xE56701
                              : b.aspect == 60  ? 0x00FFFF
                              : b.aspect == 90  ? 0xFF0000
                              : b.aspect == 120 ? 0x00FF00
                                                : 0x0000FF;
            // The bar's label becomes the failure message, so a missing colour names its transit.
            QVERIFY2(colours[want] > 100, qPrintable(q(b.label())));
        }
        QVERIFY(dark > 5000);  // the labels, the ticks and their dates

        const QString svg = dir.filePath(QStringLiteral("osa.svg"));
        QVERIFY(write_timeline_picture(svg, t, options));
        const QByteArray svgText = read_all(svg);
        QVERIFY(svgText.contains("<svg"));
        // A Czech month abbreviation proves the axis labels reach the SVG text.
        QVERIFY(svgText.contains(QStringLiteral("čvn").toUtf8()));
        QVERIFY(svgText.contains(q(t.bars.front().label()).toUtf8()));
        // A span without a bar keeps its axis and says so.
        TransitTimeline empty;
        empty.fromDay = t.fromDay;
        empty.toDay = t.toDay;
        const QString emptySvg = dir.filePath(QStringLiteral("prazdna.svg"));
        QVERIFY(write_timeline_picture(emptySvg, empty, options));
        QVERIFY(read_all(emptySvg).contains(q(kTimelineEmptyText).toUtf8()));
        QVERIFY(read_all(emptySvg).contains("2025"));
        const QString pdf = dir.filePath(QStringLiteral("osa.pdf"));
        QVERIFY(write_timeline_picture(pdf, t, options));
        QVERIFY(read_all(pdf).startsWith("%PDF"));

        // Drawn into half the picture's size it scales evenly and stays within its rectangle.
        QImage half(size.width(), size.height() / 2, QImage::Format_RGB32);
        half.fill(Qt::magenta);
        QPainter painter(&half);
        paint_transit_timeline(painter, QRectF(0, 0, half.width(), half.height()), t, options);
        painter.end();
        QCOMPARE(half.pixel(half.width() / 4 - 10, 2) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(half.pixel(half.width() / 2 + 10, 2) & 0xFFFFFF, 0xFF00FFu);
    }

    void aFailedWriteIsReportedAndLeavesTheFileWhole() {
        const TransitTimeline t = year_timeline();
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("osa.png"));
        const QByteArray old("obrázek z minula");
        write_all(png, old);
        // Files may grow to 4 kB only: the picture breaks off in the middle of its write.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = write_timeline_picture(png, t, {}, &error);
        const bool pdfWritten =
            write_timeline_picture(dir.filePath(QStringLiteral("osa.pdf")), t, {}, nullptr);
        // The limit and signal are restored before any check, since a failing QVERIFY returns at
        // once and would leave them in force for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY(!written);
        QVERIFY(!pdfWritten);
        QCOMPARE(error,
                 QStringLiteral("Obrázek časové osy se nepodařilo uložit do souboru %1.").arg(png));
        // The old bytes must survive a failed write, so the picture may not overwrite the existing
        // file in place.
        QCOMPARE(read_all(png), old);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("osa.pdf"))));

        // Too many rows for a picture: refused before the file is touched.
        TransitTimeline tall = t;
        while (tall.bars.size() < 700) tall.bars.push_back(t.bars.front());
        // Seven hundred rows are refused by size before any file work, and the old file stays as
        // it was.
        QVERIFY(!write_timeline_picture(png, tall, {}, &error));
        QVERIFY(error.startsWith(QStringLiteral("Časová osa je na obrázek příliš velká (")));
        QCOMPARE(read_all(png), old);

        // A missing folder fails too, here without asking for an error text.
        QVERIFY(!write_timeline_picture(dir.filePath(QStringLiteral("chybi/osa.png")), t, {}));
        // Only the .png, .svg and .pdf suffixes are accepted. A .bmp is refused by name and no
        // file is created.
        QVERIFY(!write_timeline_picture(dir.filePath(QStringLiteral("osa.bmp")), t, {}, &error));
        QCOMPARE(error,
                 QStringLiteral("Obrázek časové osy lze uložit jen jako PNG, SVG nebo PDF."));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("osa.bmp"))));
    }

    void theSearchWindowOpensTheDialogOnTheMainChart() {
        main = quiet_main_window(*folder, prompter.get());
        main->show();
        ChartSession& s = main->session();
        // The main chart gets a natal date and time before calculate, so the dialog has natal
        // points to work from.
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        main->calculate();
        SearchWindow search(s, main.get());
        search.show();
        auto* command = search.findChild<QPushButton*>(QStringLiteral("ButtonTimeline"));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("Časová osa &tranzitů…"));
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("tranzity.pdf"));
        bool checked = false;
        // The click below blocks in the modal dialog's own event loop, so this zero-delay timer
        // runs inside it. If no modal dialog is active, nothing is checked and checked stays
        // false.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TransitTimelineDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            // A date the calendar lacks is refused with the search's message.
            d->dateEdit()->setText(QStringLiteral("31.2.2025"));
            d->computeButton()->click();
            // The impossible date must produce exactly one prompter message, the search's bad-date
            // text.
            const bool refused =
                prompter->messages == std::vector<std::string>{std::string(kSearchBadDateMessage)};
            d->dateEdit()->setText(QStringLiteral("1.1.2025"));
            d->yearsBox()->setValue(2);
            d->computeButton()->click();
            const TransitTimeline* t = d->timeline();
            // Two years without Mars must give bars, a view exactly the picture's size, an enabled
            // Save button and a status line with the bar count.
            const bool shown =
                t && t->years == 2 && !t->mars && !t->bars.empty() &&
                d->view()->size() == timeline_picture_size(*t) && d->saveButton()->isEnabled() &&
                d->statusLabel()->text() ==
                    QStringLiteral("Počet tranzitů v orbisu: %1").arg(t->bars.size());
            // The natal points are the main chart's: the Sun's bars name it.
            const bool natal = d->pictureOptions().title.startsWith(
                QStringLiteral("Časová osa tranzitů k horoskopu 24.4.1966 9:03 od 1.1.2025"));
            // With HORALUN_SCREENSHOTS set, the dialog as a PNG file in that folder.
            if (const QString shots = qEnvironmentVariable("HORALUN_SCREENSHOTS"); !shots.isEmpty())
                d->grab().save(shots + QStringLiteral("/timeline_dialog.png"));
            // Replacing the file chooser makes Save write straight to the temporary PDF without a
            // file dialog.
            d->chooseFile = [&] { return saved; };
            d->saveButton()->click();
            // "Stop" in the middle of a longer run leaves no timeline.
            d->marsBox()->setChecked(true);
            d->yearsBox()->setValue(20);
            // At step 100 of the twenty-year run with Mars, Stop is clicked from inside the
            // progress callback.
            d->onProgress = [&](const ProgressStep& step) {
                if (step.done == 100) d->findChild<QPushButton*>("TimelineStop")->click();
            };
            d->computeButton()->click();
            // After a stop there is no timeline, Save is disabled and the status says the run was
            // stopped.
            const bool stopped =
                !d->timeline() && !d->saveButton()->isEnabled() &&
                d->statusLabel()->text() == QStringLiteral("Výpočet byl zastaven.");
            // Every stage must hold. A single flag carries the result out of the nested event
            // loop.
            checked = refused && shown && natal && stopped;
            d->close();
        });
        command->click();
        // This fails if the timer found no dialog or any stage in it failed.
        QVERIFY(checked);
        QVERIFY(read_all(saved).startsWith("%PDF"));
        // Only the bad-date message was shown, so neither the save nor the stop raised a prompt.
        QCOMPARE(prompter->messages.size(), size_t(1));
        // Once closed, no dialog is left as a child of the search window.
        QVERIFY(search.findChildren<TransitTimelineDialog*>().isEmpty());
    }
};

// QTEST_MAIN supplies main, which creates the QApplication the windows need and runs every private
// slot in order.
QTEST_MAIN(TransitTimelineTest)
#include "transit_timeline_test.moc"
