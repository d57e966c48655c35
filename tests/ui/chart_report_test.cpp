// The chart report as a PDF: its text (extracted by pdftotext) holds the title, every position
// and aspect line with Czech letters intact; its pages and their size; a stored person's name;
// a failed write reported with an existing file left whole.
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/chart_input.h"
#include "data/calendar.h"
#include "predict/transit_timeline.h"
#include "tests/ui/quiet_main_window.h"
#include "ui/chart_report.h"
#include "ui/main_window.h"

using namespace horalun;

namespace {

// The PDF's text with every run of blanks made one blank.
QString pdf_text(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// "Pages: 5" and "Page size: 595 x 842 pts (A4)" of pdfinfo.
QString pdf_info(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

class ChartReportTest : public QObject, QuietMainWindowFixture {
    Q_OBJECT

    void setNatal(const char* date, const char* time, const char* lon, const char* lat) {
        MainInputs& in = window->session().inputs;
        in.setText(InputField::NatalDate, date);
        in.setText(InputField::NatalTime, time);
        in.setText(InputField::NatalLon, lon);
        in.setText(InputField::NatalLat, lat);
    }

  private slots:
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    // A natal chart with Fortune: title block, every position and cusp, each aspect line.
    void natalReportHoldsTheChart() {
        setNatal("24.4.1966", "9:03", "14E25", "50N05");
        window->session().inputs.setBox(Box::Fortune, true);
        QVERIFY(window->calculate().ok());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zprava.pdf"));
        window->reportFile = [&](QString&) { return path; };
        window->saveReportCommand();
        const QString text = pdf_text(path);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const char* part : {"Horoskop", "Datum a čas: 24.4.1966 9:03", "Místo: 14E25 50N05",
                                 "Systém domů: Regiomontanus", "Polohy", "Domy", "Aspekty",
                                 "Hodnoty planet", "Významy stupňů", "Zrození: Denní"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        const ChartSession& s = window->session();
        for (PointKey key : {PointKey::slunce, PointKey::mesic, PointKey::venuse, PointKey::uran,
                             PointKey::stesti}) {
            const PanelRow& r = s.panels.positions[key];
            const QString row = q(std::string(degree_meaning_name(key))) + QLatin1Char(' ') +
                                q(r.position).simplified() + QLatin1Char(' ') + q(r.sign);
            QVERIFY2(text.contains(row), qPrintable(row));
        }
        QVERIFY(!s.aspectLines.empty());
        for (const AspectLine& line : s.aspectLines)
            QVERIFY2(text.contains(q(line.line).simplified()), line.line.c_str());
        const QString info = pdf_info(path);
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));
        QVERIFY(
            QRegularExpression(QStringLiteral("Pages:\\s+([3-9]|\\d\\d)")).match(info).hasMatch());
        // The inputs and the chart on screen are as they were.
        QCOMPARE(window->edit(InputField::NatalDate)->text(), QStringLiteral("24.4.1966"));
    }

    // With a second chart: its title and positions, the cross aspects; Letter pages.
    void secondChartAndLetterPages() {
        setNatal("24.4.1966", "9:03", "14E25", "50N05");
        MainInputs& in = window->session().inputs;
        in.setBox(Box::Transits, true);
        in.setText(InputField::TransitDate, "3.3.1970");
        in.setText(InputField::TransitTime, "18:20");
        in.setText(InputField::TransitLon, "16E36");
        in.setText(InputField::TransitLat, "49N12");
        in.setBox(Box::Partner, true);
        QVERIFY(window->calculate().ok());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("partner.pdf"));
        window->reportFile = [&](QString& filter) {
            filter = QStringLiteral("PDF, Letter (*.pdf)");
            return path;
        };
        window->saveReportCommand();
        const QString text = pdf_text(path);
        for (const char* part :
             {"Partnerský horoskop", "Datum a čas: 3.3.1970 18:20", "Aspekty mezi horoskopy"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        for (const AspectLine& line : window->session().aspectLines)
            QVERIFY2(text.contains(q(line.line).simplified()), line.line.c_str());
        QVERIFY(pdf_info(path).contains(QStringLiteral("612 x 792 pts (letter)")));
    }

    // A timeline asked for follows the planet values on a page of its own.
    void reportWithTimeline() {
        setNatal("24.4.1966", "9:03", "14E25", "50N05");
        QVERIFY(window->calculate().ok());
        ChartSession& s = window->session();
        const TimelineOutcome outcome =
            compute_transit_timeline(s.db, timeline_request(s.state, serial_from_ymd(2025, 1, 1)));
        QVERIFY(outcome.ok() && !outcome.timeline.bars.empty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("osa.pdf"));
        GlyphCache glyphs(QStringLiteral("."));
        const auto without = write_chart_report(path, s, glyphs);
        const auto with = write_chart_report(path, s, glyphs, QPageSize::A4, &outcome.timeline);
        QVERIFY(without && with);
        QVERIFY(*with > *without);
        const QString text = pdf_text(path);
        QVERIFY(text.contains(QStringLiteral("Časová osa tranzitů k horoskopu 24.4.1966 9:03")));
        QVERIFY(text.contains(q(outcome.timeline.bars.front().label()).simplified()));

        // The window's command: the start date asked for, a bad one refused.
        const QString fromWindow = dir.filePath(QStringLiteral("okno.pdf"));
        window->reportFile = [&](QString&) { return fromWindow; };
        window->timelineStart = [] { return QStringLiteral("1.1.2025"); };
        window->saveReportWithTimelineCommand();
        QVERIFY(pdf_text(fromWindow).contains(QStringLiteral("od 1.1.2025 do 31.12.2025")));
        prompter->messages.clear();
        window->timelineStart = [] { return QStringLiteral("1.13.2025"); };
        window->saveReportWithTimelineCommand();
        QCOMPARE(prompter->messages.size(), size_t(1));
    }

    // A person handed over names the report while the inputs hold the birth; a failed write
    // is reported and the existing file stays whole.
    void personTitleAndFailedWrite() {
        setNatal("24.4.1966", "9:03", "14E25", "50N05");
        window->session().window.natalPerson =
            ChartPerson{"Nováková Jana", "Praha", "24.4.1966", "9:03", "14E25", "50N05"};
        QVERIFY(window->calculate().ok());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("osoba.pdf"));
        GlyphCache glyphs(QStringLiteral("."));
        QVERIFY(write_chart_report(path, window->session(), glyphs));
        const QString text = pdf_text(path);
        QVERIFY(text.startsWith(QStringLiteral("Nováková Jana")));
        QVERIFY(text.contains(QStringLiteral("Místo: Praha, 14E25 50N05")));

        // Another birth in the inputs: no longer the person's report.
        window->session().inputs.setText(InputField::NatalTime, "9:04");
        QVERIFY(!person_of_chart(window->session(), false));

        // A folder that does not exist: reported, nothing written.
        prompter->messages.clear();
        window->reportFile = [&](QString&) { return dir.filePath(QStringLiteral("není/x.pdf")); };
        window->saveReportCommand();
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(prompter->messages[0])
                    .startsWith(QStringLiteral("Zprávu se nepodařilo uložit")));

        // A folder that cannot be written (for a user other than root): the existing report
        // stays as it was.
        if (::geteuid() == 0) return;
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        const QByteArray before = existing.readAll();
        existing.close();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        prompter->messages.clear();
        window->reportFile = [&](QString&) { return path; };
        window->saveReportCommand();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(prompter->messages.size(), size_t(1));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), before);
    }
};

QTEST_MAIN(ChartReportTest)
#include "chart_report_test.moc"
