// Program start and version check: the single-instance count, the version check against a small
// HTTP server of the test's own on 127.0.0.1 (a hostile one too), the weekly rule and the
// version window.
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "core/chart_calculation.h"
#include "data/settings_record.h"
#include "tests/ui/program_folder.h"
#include "ui/czech_translation.h"
#include "ui/main_window.h"
#include "ui/single_instance.h"
#include "ui/version_check.h"
#include "ui/version_window.h"

using namespace horalun;
using namespace std::chrono_literals;

namespace {

// A tiny HTTP/1.1 responder: one answer per path, the connection closed after it. A path it
// does not know gets 404; a stalling path reads the request and never answers. A trickling
// path sends its headers and then one byte every `trickleMs`, an endless one sends as fast as
// the client reads; neither says how long its body is, and neither ever ends it.
class TinyHttpServer : public QObject {
  public:
    // One scripted reply. The fields after body are filled by position in the brace initializers
    // below, so stall, trickleMs and endless must keep their order.
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The request is read and recorded, and the socket stays open without a reply.
        bool stall = false;
        // Above 0, one body byte is sent per this many milliseconds after the headers.
        int trickleMs = 0;
        bool endless = false;
    };

    // Each accepted socket is counted and parented to the server, so it is deleted with the server
    // at cleanup, and its data go to serve() as they arrive. The server listens on a free local
    // port, and the test stops at once if it cannot.
    TinyHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { serve(socket); });
            }
        });
        if (!server_.listen(QHostAddress::LocalHost)) qFatal("the test server cannot listen");
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // Paths /r1 .. /r<n> redirect each to the next; /r<n+1> is `final`.
    void add_redirect_chain(int links, const Answer& final) {
        // With links 5, /r1 to /r5 each answer 302 with the next path, and /r6 answers final, so
        // exactly five redirects lead to it.
        for (int i = 1; i <= links; ++i)
            answers["/r" + QByteArray::number(i)] =
                Answer{302, {}, {{"Location", "/r" + QByteArray::number(i + 1)}}, false};
        answers["/r" + QByteArray::number(links + 1)] = final;
    }

    std::map<QByteArray, Answer> answers;
    // Counts every accepted socket, whether or not a request arrives on it.
    int connections = 0;
    // One entry per complete request, in arrival order, so paths.last() is the request now being
    // answered.
    QList<QByteArray> paths;
    // The User-Agent value of the latest request, with the header name matched without regard to
    // case.
    QByteArray userAgent;
    std::function<void()> onRequest;  // called as each request arrives
    qint64 bytesSent = 0;             // of the trickling and endless bodies

  private:
    // A request may arrive in pieces. Bytes gather per socket until the blank line after the
    // headers, and only then is the request answered; a request body is never read. The path is
    // the second word of the request line, so "GET /r1 HTTP/1.1" gives /r1.
    void serve(QTcpSocket* socket) {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = request.left(end).split('\n');
        const QByteArray path = lines.value(0).split(' ').value(1);
        paths << path;
        // onRequest runs after the path is appended and before any answer is written.
        if (onRequest) onRequest();
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:")) userAgent = line.mid(11).trimmed();
        pending_.erase(socket);
        const auto found = answers.find(path);
        // A path without an answer gets 404 with a three-byte body.
        const Answer answer =
            found == answers.end() ? Answer{404, "nic", {}, false} : found->second;
        // A stalled socket stays connected and unanswered until the client gives up or the server
        // is destroyed.
        if (answer.stall) return;
        if (answer.trickleMs > 0 || answer.endless) {
            // These headers carry no Content-Length, and the connection is never closed, so the
            // client cannot tell where the body ends.
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            if (answer.endless)
                stream(socket);
            else
                trickle(socket, answer.trickleMs);
            return;
        }
        // Only 200 gets the reason "OK" and any other status gets "Other", so a client has only
        // the number to go by. Content-Length marks the complete body, and the socket is closed
        // after the write.
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) +
                              (answer.status == 200 ? " OK" : " Other") +
                              "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                              "\r\nConnection: close\r\n";
        for (const auto& [name, value] : answer.headers) response += name + ": " + value + "\r\n";
        socket->write(response + "\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    // The timer is a child of the socket, so it goes when the socket goes, and a byte is written
    // only while the socket is connected. At 100 ms per byte, about 15 bytes arrive in 1.5 s.
    void trickle(QTcpSocket* socket, int intervalMs) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket] {
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            socket->write("V");
            ++bytesSent;
        });
        timer->start(intervalMs);
    }
    // Keeps a little ahead of what the client takes, so that the bytes sent follow the bytes
    // the client reads.
    void stream(QTcpSocket* socket) {
        // At most four 64 KiB chunks, 256 KiB in all, wait unwritten. Each bytesWritten signal
        // refills the queue, so the sending follows what the client's socket takes in.
        auto pump = [this, socket] {
            static const QByteArray chunk(64 * 1024, 'x');
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 4 * chunk.size()) {
                socket->write(chunk);
                bytesSent += chunk.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// A complete 200 reply with the given body; trickling() and endless() below give the never-ending
// bodies.
TinyHttpServer::Answer page(const QByteArray& body) {
    return {200, body, {}, false};
}
TinyHttpServer::Answer trickling() {
    return {200, {}, {}, false, 100};
}
TinyHttpServer::Answer endless() {
    return {200, {}, {}, false, 0, true};
}

using Limits = VersionCheckLimits;
// The 100 ms gaps of a trickling body stay far below the 2 s idle limit, so only the 1.5 s
// deadlines can end such a request.
Limits short_limits() {
    Limits limits;
    limits.idle = 2s;
    limits.pageDeadline = 1500ms;
    limits.archiveDeadline = 1500ms;
    return limits;
}

// Drops the two address fields, as a data file from before them lacks them.
void drop_address_fields(const QString& path) {
    // The test stops if either ALTER TABLE fails, and the connection closes when db goes out of
    // scope.
    auto db = Database::open(path.toStdString());
    for (const char* sql : {"ALTER TABLE nastaveni_aspektu DROP COLUMN ver_url",
                            "ALTER TABLE nastaveni_aspektu DROP COLUMN upd_url"})
        if (sqlite3_exec(db->handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db->handle()));
}

// A file that cannot be opened reads as "<missing>", which no expected content here equals.
QByteArray file_content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Any existing content is truncated, and the test stops if the file cannot be opened for writing.
void write_file(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write a fixture");
    f.write(content);
}

}  // namespace

// One temporary folder serves the whole test case. It holds a program folder that is emptied
// before each slot and a data file copied once, whose settings each test writes before it relies
// on them.
class ProgramStartTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    QString dataFile;  // a copy of the generated data.tdb, for anything that writes settings
    std::unique_ptr<TinyHttpServer> server;

    QString programFolder() const { return temp.filePath(QStringLiteral("program")); }
    QString archive() const { return QDir(programFolder()).filePath(kUpdateArchiveFile); }

    // A session on the copied data file, with the two addresses and the weekly switch set.
    std::unique_ptr<ChartSession> session(ScriptedPrompter& prompter, const QString& versionUrl,
                                          bool checkWeekly = false, double versionDate = 0) {
        // The update address always points at /archive on the current server. The version address,
        // weekly switch and last-check date are written through the session's settings cursor into
        // the copied data file before the session is used.
        auto s = std::make_unique<ChartSession>(Database::open(dataFile.toStdString()), prompter,
                                                programFolder().toStdString());
        OrbSettings settings = read_orb_settings(s->settings);
        settings.versionUrl = versionUrl.toStdString();
        settings.updateUrl = server->url(QStringLiteral("/archive")).toStdString();
        settings.checkVersion = checkWeekly;
        settings.versionDate = versionDate;
        write_orb_settings(s->settings, settings);
        return s;
    }

  private slots:
    void initTestCase() {
        // Requests to the test's own server must not go through a proxy of the environment.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(temp.isValid());
        QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("program")));
        dataFile = temp.filePath(QStringLiteral("data.tdb"));
        // setPermissions gives the owner read and write on the copy, whatever the source's
        // permissions were.
        QVERIFY(QFile::copy(QStringLiteral(HORALUN_APP_FOLDER "/data.tdb"), dataFile));
        QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);
    }
    void init() {
        // A new server for each slot means answers, paths and counters start empty. The program
        // folder is emptied, hidden and system entries included, so an archive or link from an
        // earlier slot cannot carry over.
        server = std::make_unique<TinyHttpServer>();
        QDir program(programFolder());
        for (const QString& name : program.entryList(QDir::Files | QDir::System | QDir::Hidden))
            program.remove(name);
    }
    void cleanup() { server.reset(); }

    // Qt's own texts are Czech whatever the locale: the test runs under LANG=C.
    void questionsAreCzech() {
        // install_czech_translation must succeed. The standard Yes, No and OK buttons must then
        // read Ano, Ne and OK, with the & accelerators removed before comparing.
        QVERIFY(install_czech_translation(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Otázka"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Ano"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Ne"));
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove('&'), QStringLiteral("OK"));
    }

    // ---- the single-instance rule ----

    void oneProgramPerUserAndFolder() {
        const QString folder = temp.filePath(QStringLiteral("jedna"));
        const QString other = temp.filePath(QStringLiteral("druha"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(other));
        // Two guards on the same folder share one socket name even when one path ends in "/.". The
        // refused second claim makes raise run in the first guard, and QTRY_COMPARE waits for that
        // while processing events.
        InstanceGuard first(folder);
        int raised = 0;
        first.raise = [&] { ++raised; };
        QVERIFY(first.claim());
        // A second start on the same folder is refused and brings the first forward.
        InstanceGuard second(folder + QStringLiteral("/."));
        QCOMPARE(second.socketName(), first.socketName());
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised, 1);
        // Another folder is another program.
        InstanceGuard elsewhere(other);
        // A guard on another folder gets a different, non-empty name and claims freely.
        QVERIFY(elsewhere.claim());
        QVERIFY(!elsewhere.socketName().isEmpty() && elsewhere.socketName() != first.socketName());
    }

    // A socket left behind by a program that was killed does not keep the next one out.
    void aDeadProgramsSocketIsTakenOver() {
        const QString folder = temp.filePath(QStringLiteral("po_padu"));
        QVERIFY(QDir().mkpath(folder));
        InstanceGuard guard(folder);
        // The socket file lives in the system temporary folder under the guard's name. Any file
        // there is removed first, so the bind below can create it.
        const QByteArray path =
            QFile::encodeName(QDir(QDir::tempPath()).filePath(guard.socketName()));
        QFile::remove(QString::fromLocal8Bit(path));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The zeroed address and strncpy limited to sun_path less one keep the path
        // NUL-terminated.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);  // bound, never listening: what a killed program leaves
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        // claim() succeeds over a socket file that exists but has nobody listening on it.
        QVERIFY(guard.claim());
    }

    // ---- the version page ----

    void versionPageDecidesTheAnswer_data() {
        // One row per page or address: the outcome as an int, the single expected message or empty
        // for none, and whether the new-version question is asked.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");  // empty: no message
        QTest::addColumn<bool>("asked");
        using O = VersionCheck::Outcome;
        const QString missing = QString::fromUtf8(kVersionPageMissingMessage);
        const QString current = QString::fromUtf8(kVersionCurrentMessage);
        // The page's last "Verze" line decides. 5.1.0. counts as the running version, so /current
        // and /cr are current, while a trailing space or a later 5.2.0. counts as new.
        QTest::newRow("last Verze line is ours")
            << "/current" << int(O::Current) << current << false;
        QTest::newRow("old Mac line ends") << "/cr" << int(O::Current) << current << false;
        QTest::newRow("trailing space is a new version")
            << "/space" << int(O::Declined) << "" << true;
        QTest::newRow("newer earlier line loses to the last")
            << "/older-last" << int(O::Declined) << "" << true;
        // Lower-case verze is not recognised, and neither an empty body nor a 404 yields a
        // version; all three give PageMissing with its message.
        QTest::newRow("verze in lower case") << "/lower" << int(O::PageMissing) << missing << false;
        QTest::newRow("empty body") << "/empty" << int(O::PageMissing) << missing << false;
        QTest::newRow("missing page") << "/nowhere" << int(O::PageMissing) << missing << false;
        // Five redirects are followed to the page, but a sixth is not.
        QTest::newRow("five redirects are followed")
            << "/r1" << int(O::Current) << current << false;
        QTest::newRow("six redirects are too many")
            << "/long/r1" << int(O::PageMissing) << missing << false;
    }
    void versionPageDecidesTheAnswer() {
        QFETCH(QString, path);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        server->answers["/current"] =
            page("Horalun\r\nVerze 5.0.0.\r\nnovinky\r\nVerze 5.1.0.\r\n");
        server->answers["/cr"] = page("Verze 4.0.\rVerze 5.1.0.");
        server->answers["/space"] = page("Verze 5.1.0. \n");
        server->answers["/older-last"] = page("Verze 5.1.0.\nVerze 5.2.0.\n");
        server->answers["/lower"] = page("verze 5.1.0.\n");
        server->answers["/empty"] = page("");
        server->add_redirect_chain(5, page("Verze 5.1.0."));
        TinyHttpServer::Answer last = page("Verze 5.1.0.");
        // The six-link chain is built by hand under /long, because add_redirect_chain always uses
        // /r paths: /long/r1 to /long/r6 redirect, and /long/r7 holds the page.
        for (int i = 1; i <= 6; ++i)
            server->answers["/long/r" + QByteArray::number(i)] = {
                302, {}, {{"Location", "/long/r" + QByteArray::number(i + 1)}}, false};
        server->answers["/long/r7"] = last;

        // The prompter answers no to every question, so a new version is declined and no archive
        // is requested.
        ScriptedPrompter prompter(false);
        VersionCheck check(prompter, programFolder());
        QCOMPARE(int(check.run({server->url(path), server->url(QStringLiteral("/archive"))})),
                 outcome);
        // A check gives at most one message and one question. The server must have seen the
        // program's user agent, and it must never have been asked for the archive path.
        QCOMPARE(prompter.messages.size(), size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty()) QCOMPARE(QString::fromStdString(prompter.messages[0]), message);
        QCOMPARE(prompter.questions.size(), size_t(asked ? 1 : 0));
        if (asked) QCOMPARE(prompter.questions[0], std::string(kNewVersionQuestion));
        QCOMPARE(server->userAgent, QByteArray(kVersionUserAgent));
        QVERIFY(!server->paths.contains("/archive"));  // declined or no new version: no download
        QVERIFY(!QFile::exists(archive()));
    }

    void addressesThatAreNotHttpMakeNoConnection() {
        // None of these addresses is an http URL with a host. Each check ends as PageMissing with
        // its message and "error" as the last page.
        for (const QString& url :
             {QString(), QStringLiteral("   "), QStringLiteral("file:///etc/hostname"),
              QStringLiteral("ftp://127.0.0.1/verze.txt"), QStringLiteral("http://")}) {
            ScriptedPrompter prompter;
            VersionCheck check(prompter, programFolder());
            QCOMPARE(check.run({url, server->url(QStringLiteral("/archive"))}),
                     VersionCheck::Outcome::PageMissing);
            QCOMPARE(prompter.messages,
                     std::vector<std::string>{std::string(kVersionPageMissingMessage)});
            QCOMPARE(check.lastPage(), std::string("error"));
        }
        // processEvents lets any connection attempt reach the server before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(server->connections, 0);
    }

    // ---- the download ----

    void newVersionIsDownloadedIntoTheProgramFolder_data() {
        QTest::addColumn<QByteArray>("archivePath");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("old");  // "", "file" (read-only) or "link" (to a file outside)
        QTest::addColumn<bool>("saved");
        // The length is given explicitly because the bytes contain NULs, which would end a plain C
        // string early.
        const QByteArray zip("PK\x03\x04 horalun archive \x00\x01\x02", 25);
        // When the download succeeds, an old read-only file or a link in the program folder is
        // replaced. An empty body or a 404 makes it fail.
        QTest::newRow("replaces a read-only older file")
            << QByteArray("/archive") << zip << "file" << true;
        QTest::newRow("replaces a link, not its target")
            << QByteArray("/archive") << zip << "link" << true;
        QTest::newRow("empty body fails")
            << QByteArray("/archive") << QByteArray() << "file" << false;
        QTest::newRow("missing archive fails") << QByteArray("/gone") << zip << "" << false;
    }
    void newVersionIsDownloadedIntoTheProgramFolder() {
        QFETCH(QByteArray, archivePath);
        QFETCH(QByteArray, body);
        QFETCH(QString, old);
        QFETCH(bool, saved);
        // 6.0.0. differs from the running version, so the question is asked and accepted.
        server->answers["/verze"] = page("Verze 6.0.0.\r\n");
        // Whatever name the server suggests, the file is ours and stays in the program's folder.
        server->answers["/archive"] = {
            200, body, {{"Content-Disposition", "attachment; filename=\"../escaped.zip\""}}, false};
        // outside.zip is the link's target and must keep its content "outside" in every row.
        const QString outside = temp.filePath(QStringLiteral("outside.zip"));
        write_file(outside, "outside");
        if (old == QLatin1String("file")) {
            write_file(archive(), "old archive");
            // The old file is read-only for its owner, yet a successful download still replaces
            // it.
            QFile::setPermissions(archive(), QFile::ReadOwner);
        } else if (old == QLatin1String("link")) {
            QVERIFY(QFile::link(outside, archive()));
        }

        // The prompter accepts the question, so the download follows.
        ScriptedPrompter prompter(true);
        VersionCheck check(prompter, programFolder());
        const auto outcome = check.run(
            {server->url(QStringLiteral("/verze")), server->url(QString::fromLatin1(archivePath))});
        QCOMPARE(prompter.questions, std::vector<std::string>{std::string(kNewVersionQuestion)});
        QCOMPARE(prompter.messages, std::vector<std::string>{std::string(
                                        saved ? kDownloadDoneMessage : kDownloadFailedMessage)});
        QCOMPARE(outcome,
                 saved ? VersionCheck::Outcome::Downloaded : VersionCheck::Outcome::DownloadFailed);
        const QFileInfo info(archive());
        QCOMPARE(info.exists(), saved);  // a failed download leaves no file, not even the old one
        // The archive is never left as a link. When saved, it holds the body, the folder holds no
        // other file and escaped.zip never appears beside the folder; when the download fails, the
        // folder is empty.
        QVERIFY(!info.isSymLink());
        if (saved) QCOMPARE(file_content(archive()), body);
        QCOMPARE(file_content(outside), QByteArray("outside"));
        QCOMPARE(QDir(programFolder()).entryList(QDir::Files | QDir::System).size(),
                 qsizetype(saved ? 1 : 0));
        QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("escaped.zip"))));
    }

    void emptyArchiveAddressFailsTheDownload() {
        // Even with the question accepted, an empty archive address ends as DownloadFailed with
        // its message and no file.
        server->answers["/verze"] = page("Verze 6.0.0.");
        ScriptedPrompter prompter(true);
        VersionCheck check(prompter, programFolder());
        QCOMPARE(check.run({server->url(QStringLiteral("/verze")), QString()}),
                 VersionCheck::Outcome::DownloadFailed);
        QCOMPARE(prompter.messages, std::vector<std::string>{std::string(kDownloadFailedMessage)});
        QVERIFY(!QFile::exists(archive()));
    }

    // ---- a stalling server ----

    void stallingServerEndsAfterTheTimeOutAndTheWindowStaysUsable() {
        // Only idle is shortened, to 700 ms. The stalled page sends nothing, so the idle limit is
        // what ends it.
        server->answers["/stall"] = {200, {}, {}, true};
        ScriptedPrompter prompter;
        auto s = session(prompter, server->url(QStringLiteral("/stall")));
        Limits limits;
        limits.idle = 700ms;
        VersionWindow window(*s, prompter, nullptr, limits);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // While the check waits, timers run, a second check is refused and the window closes.
        int ticks = 0;
        bool buttonDisabled = false, closedWhileWaiting = false;
        VersionCheck::Outcome nested{};
        QTimer ticker;
        // The ticker fires every 50 ms. The third tick, about 150 ms in, runs inside the wait of
        // the first check: it finds the check button disabled, sees a second runCheck answered
        // with Busy, and hides the window with its close button.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (++ticks != 3) return;
            buttonDisabled = !window.checkButton()->isEnabled();
            nested = window.runCheck();
            QTest::mouseClick(window.closeButton(), Qt::LeftButton);
            closedWhileWaiting = !window.isVisible();
        });
        ticker.start(50);
        // mouseClick returns only when the first check has ended, and at least five ticks by then
        // show that timers kept running during the wait.
        QTest::mouseClick(window.checkButton(), Qt::LeftButton);
        ticker.stop();

        QVERIFY(ticks >= 5);
        QVERIFY(buttonDisabled);
        QCOMPARE(nested, VersionCheck::Outcome::Busy);
        QVERIFY(closedWhileWaiting);
        // Afterwards the button is enabled again and there is one page-missing message. The server
        // saw only the one /stall request, so the refused second check asked for nothing.
        QVERIFY(window.checkButton()->isEnabled());
        QCOMPARE(prompter.messages,
                 std::vector<std::string>{std::string(kVersionPageMissingMessage)});
        QCOMPARE(server->paths, QList<QByteArray>{"/stall"});
    }

    // ---- a hostile server ----

    // A body without end is read a chunk at a time and dropped at the size cap: the reply never
    // holds more than its read buffer, the page or the file never more than the cap.
    void endlessBodyStopsAtTheCap_data() {
        QTest::addColumn<bool>("archiveStage");
        QTest::newRow("version page") << false;
        QTest::newRow("archive") << true;
    }
    void endlessBodyStopsAtTheCap() {
        QFETCH(bool, archiveStage);
        server->answers["/verze"] = archiveStage ? page("Verze 6.0.0.") : endless();
        server->answers["/archive"] = endless();
        Limits limits;
        // 3 << 20 is 3,145,728 bytes for the archive, while the page keeps the default
        // pageMaxBytes.
        limits.archiveMaxBytes = 3 << 20;
        const qint64 cap = archiveStage ? limits.archiveMaxBytes : limits.pageMaxBytes;
        ScriptedPrompter prompter(true);
        VersionCheck check(prompter, programFolder(), limits);
        qint64 largestFile = 0;
        QTimer watch;
        // Polls the archive's size every 5 ms during the run to catch any partly written file.
        QObject::connect(&watch, &QTimer::timeout,
                         [&] { largestFile = std::max(largestFile, QFileInfo(archive()).size()); });
        watch.start(5);
        const auto outcome = check.run(
            {server->url(QStringLiteral("/verze")), server->url(QStringLiteral("/archive"))});
        watch.stop();

        QCOMPARE(outcome, archiveStage ? VersionCheck::Outcome::DownloadFailed
                                       : VersionCheck::Outcome::PageMissing);
        QCOMPARE(prompter.messages,
                 std::vector<std::string>{std::string(archiveStage ? kDownloadFailedMessage
                                                                   : kVersionPageMissingMessage)});
        const VersionCheck::TransferStats& stats = check.lastTransfer();
        // The read runs past the cap by no more than one read buffer, and the reply never buffers
        // more than one. The file never grows past the cap and is gone afterwards.
        QVERIFY2(stats.received > cap, "the cap was reached");
        QVERIFY(stats.received <= cap + kVersionReadBufferBytes);
        QVERIFY2(stats.largestBuffered <= kVersionReadBufferBytes,
                 qPrintable(QString::number(stats.largestBuffered)));
        QVERIFY(largestFile <= cap);
        QVERIFY(!QFile::exists(archive()));
        // The server could not run far ahead of what was read.
        QVERIFY2(server->bytesSent < cap + (8 << 20),
                 qPrintable(QString::number(server->bytesSent)));
    }

    // A server that sends a byte at a time never lets the idle time-out fire; the deadline ends
    // the request all the same.
    void tricklingServerEndsAtTheDeadline_data() {
        QTest::addColumn<bool>("archiveStage");
        QTest::newRow("version page") << false;
        QTest::newRow("archive") << true;
    }
    void tricklingServerEndsAtTheDeadline() {
        QFETCH(bool, archiveStage);
        // In the archive stage the page answers at once with a new version, and the trickle comes
        // from /archive; otherwise the page itself trickles.
        server->answers["/verze"] = archiveStage ? page("Verze 6.0.0.") : trickling();
        server->answers["/archive"] = trickling();
        ScriptedPrompter prompter(true);
        VersionCheck check(prompter, programFolder(), short_limits());
        QElapsedTimer clock;
        clock.start();
        const auto outcome = check.run(
            {server->url(QStringLiteral("/verze")), server->url(QStringLiteral("/archive"))});
        const qint64 took = clock.elapsed();
        QCOMPARE(outcome, archiveStage ? VersionCheck::Outcome::DownloadFailed
                                       : VersionCheck::Outcome::PageMissing);
        QCOMPARE(prompter.messages,
                 std::vector<std::string>{std::string(archiveStage ? kDownloadFailedMessage
                                                                   : kVersionPageMissingMessage)});
        QVERIFY2(check.lastTransfer().received > 3, "bytes kept arriving");
        // A run time of at least 1400 ms and under 6000 ms places the end at the 1.5 s deadline,
        // not the 2 s idle limit. More than 3 bytes received shows the body was still flowing when
        // the deadline ended it.
        QVERIFY2(took >= 1400 && took < 6000, qPrintable(QString::number(took)));
        QVERIFY(!QFile::exists(archive()));
    }

    // Closing the main window while its weekly check waits for a trickling server ends the
    // check at once, without a message and without a partly saved archive.
    void closingTheMainWindowCancelsTheCheck_data() {
        QTest::addColumn<QByteArray>("closeOn");  // the request during which the window closes
        QTest::newRow("version page") << QByteArray("/verze");
        QTest::newRow("archive") << QByteArray("/archive");
    }
    void closingTheMainWindowCancelsTheCheck() {
        QFETCH(QByteArray, closeOn);
        // A folder of its own, because the main window writes into its program folder.
        ProgramFolder folder;
        QVERIFY(folder.isValid());
        {
            // The cursor sits in its own block, so it closes before the main window opens the
            // file. It switches the check on with versionDate 1, far older than a week, and points
            // both addresses at the server.
            Cursor c(Database::open(folder.dataPath()), "nastaveni_aspektu");
            OrbSettings settings = read_orb_settings(c);
            settings.checkVersion = true;
            settings.versionDate = 1;
            settings.versionUrl = server->url(QStringLiteral("/verze")).toStdString();
            settings.updateUrl = server->url(QStringLiteral("/archive")).toStdString();
            write_orb_settings(c, settings);
        }
        server->answers["/verze"] = closeOn == "/verze" ? trickling() : page("Verze 6.0.0.");
        server->answers["/archive"] = trickling();
        ScriptedPrompter prompter(true);
        MainWindow window(folder.path(), &prompter);
        // The timers are stopped so that nothing starts on its own, and the check runs only
        // through versionTimerTick below.
        for (QTimer* t : {window.stepTimer(), window.mailboxTimer(), window.startupTimer(),
                          window.versionTimer()})
            t->stop();
        // The 20 s limits are far beyond the 5 s allowed for the whole run, so only the close can
        // end the check that quickly.
        Limits limits;
        limits.idle = 20s;
        limits.pageDeadline = limits.archiveDeadline = 20s;
        window.setVersionLimits(limits);
        window.show();
        // Messages from opening the window are dropped, so the empty list afterwards concerns the
        // check alone.
        prompter.messages.clear();
        // When the request named by closeOn arrives, the window is closed 300 ms later, while the
        // trickle is still going.
        server->onRequest = [&] {
            if (server->paths.last() == closeOn)
                QTimer::singleShot(300ms, &window, [&] { window.close(); });
        };

        QElapsedTimer clock;
        clock.start();
        // versionTimerTick returns once the check has ended. By then the window is hidden, the
        // last request was the close target and some trickled bytes were sent. There is no message
        // and no archive, and jmena_export.txt is present in the folder.
        window.versionTimerTick();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!window.isVisible());
        QCOMPARE(server->paths.last(), closeOn);
        QVERIFY(server->bytesSent > 0);
        QVERIFY(prompter.messages.empty());
        QVERIFY(!QFile::exists(folder.filePath(kUpdateArchiveFile)));
        QVERIFY(QFile::exists(folder.filePath("jmena_export.txt")));
    }

    // ---- the weekly rule ----

    void weeklyCheckRunsOnceWhenTheLastIsAWeekOld() {
        server->answers["/verze"] = page("Verze 5.1.0.");
        const QDateTime now = QDateTime::currentDateTime();
        // Dates are serial values in days, so today - 30 is thirty days before now.
        const double today = serial_date_time(now);
        ScriptedPrompter prompter;

        // Switched off: nothing, however old the last check.
        auto s = session(prompter, server->url(QStringLiteral("/verze")), false, today - 30);
        // weekly_check returns false when it does not ask the server, and versionChecked is set
        // either way.
        QVERIFY(!weekly_check(*s, prompter, {}, now));
        QVERIFY(s->window.versionChecked);

        // Six days since the last check is too soon, so there is no connection and no message.
        s = session(prompter, server->url(QStringLiteral("/verze")), true, today - 6);
        QVERIFY(!weekly_check(*s, prompter, {}, now));
        QVERIFY(s->window.versionChecked);
        QCOMPARE(server->connections, 0);
        QVERIFY(prompter.messages.empty());

        // Eight days since the last check, so the check runs and asks the server once.
        s = session(prompter, server->url(QStringLiteral("/verze")), true, today - 8);
        // The moment is stored before the server is asked, so a failed check waits a week too.
        double storedWhenAsked = 0;
        // A cursor of its own reads the file at the moment the request arrives, so storedWhenAsked
        // is what the file held before any answer came.
        server->onRequest = [&] {
            Cursor fresh(Database::open(dataFile.toStdString()), "nastaveni_aspektu", true);
            storedWhenAsked = read_orb_settings(fresh).versionDate;
        };
        QVERIFY(weekly_check(*s, prompter, {}, now));
        QVERIFY(std::abs(storedWhenAsked - today) < 1e-6);
        QCOMPARE(prompter.messages, std::vector<std::string>{std::string(kVersionCurrentMessage)});
        QCOMPARE(server->paths.size(), qsizetype(1));
        // The same session does not check twice. With the flag reset, a check six days after the
        // date stored today is still too soon.
        QVERIFY(!weekly_check(*s, prompter, {}, now));  // once per run
        s->window.versionChecked = false;
        QVERIFY(!weekly_check(*s, prompter, {}, now.addDays(6)));
        QCOMPARE(server->paths.size(), qsizetype(1));
    }

    // Another program holding the data file: the date cannot be stored, so the store's message
    // is shown and the server is not asked.
    void weeklyCheckOnALockedDataFile() {
        server->answers["/verze"] = page("Verze 5.1.0.");
        const QDateTime now = QDateTime::currentDateTime();
        ScriptedPrompter prompter;
        auto s = session(prompter, server->url(QStringLiteral("/verze")), true,
                         serial_date_time(now) - 8);
        // With a busy timeout of 0, the locked file is refused at once instead of after a wait.
        dont_wait_when_busy(*s->db);
        ForeignLock lock(dataFile);
        // Another connection holds an exclusive transaction, so the date cannot be stored. The
        // check returns false and marks itself done, and the one message comes from the store.
        QVERIFY(!weekly_check(*s, prompter, {}, now));
        QVERIFY(s->window.versionChecked);
        QCOMPARE(prompter.messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(prompter.messages[0]).contains("jiný program"));
        QCoreApplication::processEvents();
        QCOMPARE(server->connections, 0);
    }

    void dataFileWithoutTheAddressesReadsThemEmpty() {
        const QString old = temp.filePath(QStringLiteral("old.tdb"));
        // Any old.tdb left from an earlier run is removed, so the copy is made fresh.
        QFile::remove(old);
        QVERIFY(QFile::copy(dataFile, old));
        {
            // The check is switched on with the server's address while the columns still exist.
            // The session closes at the end of the block, before the columns are dropped.
            ScriptedPrompter prompter;
            ChartSession s(Database::open(old.toStdString()), prompter,
                           programFolder().toStdString());
            OrbSettings settings = read_orb_settings(s.settings);
            settings.checkVersion = true;
            settings.versionDate = 0;
            settings.versionUrl = server->url(QStringLiteral("/verze")).toStdString();
            write_orb_settings(s.settings, settings);
        }
        drop_address_fields(old);

        ScriptedPrompter prompter;
        ChartSession s(Database::open(old.toStdString()), prompter, programFolder().toStdString());
        OrbSettings settings = read_orb_settings(s.settings);
        // A file without the columns reads as empty addresses, and writing the settings back skips
        // them. weekly_check still runs and reports the page missing, and the server gets no
        // connection, so the address written before the drop went with its column.
        QVERIFY(settings.versionUrl.empty() && settings.updateUrl.empty());
        settings.versionUrl = "http://127.0.0.1:1/";
        write_orb_settings(s.settings, settings);  // the absent fields are skipped
        QVERIFY(weekly_check(s, prompter));
        QCOMPARE(prompter.messages,
                 std::vector<std::string>{std::string(kVersionPageMissingMessage)});
        QCOMPARE(server->connections, 0);
    }

    // ---- the version window and the icon ----

    void versionWindowOpensWithOrWithoutTheIcon() {
        ScriptedPrompter prompter;
        auto s = session(prompter, QString());
        {
            // The program folder emptied by init() has no icon. The window still has its title and
            // its size of 484 by 325, and it shows no logo.
            VersionWindow window(*s, prompter);  // the program folder has no icon
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.windowTitle(), QStringLiteral("Informace o verzi"));
            QCOMPARE(window.size(), QSize(484, 325));
            QVERIFY(window.logo()->pixmap().isNull());
            QStringList texts;
            // Each listed line must be the full text of one of the window's labels.
            for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
            for (const char* line : {"Program Horalun pro astrologické výpočty", "Verze 5.1.0.",
                                     "Licence: GNU AGPL verze 3 nebo novější",
                                     "Efemeridy: Swiss Ephemeris, Astrodienst AG (AGPL)",
                                     "Obsahuje data GeoNames (geonames.org), CC BY 4.0"})
                QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        // program_icon gives a null icon both when the file is absent and when kIconFile holds
        // bytes that are not an icon.
        QVERIFY(program_icon(programFolder()).isNull());
        write_file(QDir(programFolder()).filePath(kIconFile), "not an icon");
        QVERIFY(program_icon(programFolder()).isNull());

        // The icon in the app folder yields a logo 256 pixels wide and a non-null icon.
        const QPixmap logo = program_logo(QStringLiteral(HORALUN_APP_FOLDER));
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.width(), 256);  // the largest of the icon's images
        QVERIFY(!program_icon(QStringLiteral(HORALUN_APP_FOLDER)).isNull());
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, with init() and
// cleanup() around each one.
QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
