/*
 * Checks a version page against the built-in version line and, when the user answers Yes,
 * downloads an update archive into the program's folder. run drives the steps; fetch_page and
 * download_archive both go through transfer. transfer sends one GET through start_get and waits in
 * a local QEventLoop until the reply finishes, passing each chunk to a sink under a deadline and a
 * byte cap. cancel and transfer share current_ and cancelled_, so an abort from a window handler
 * reaches the request under way. weekly_check runs the check only when a settings flag is on and
 * seven days have passed, and it stores the date before it runs.
 */
#include "ui/version_check.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "core/chart_calculation.h"
#include "data/settings_record.h"
#include "ui/guarded.h"

namespace horalun {

namespace {

// Deletes a reply; its handlers, which captured the caller's locals, are dropped first.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        delete reply;
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QString settings_text(Cursor& settings, std::string_view field) {
    // Returns empty text when there is no row or no such field. An empty address then fails
    // start_get's host and scheme checks, and the caller reports a failure.
    if (settings.isEmpty() || settings.fieldIndex(field) < 0) return {};
    return QString::fromStdString(settings.asText(field)).trimmed();
}

// Clears the write protection of an older archive and deletes it. A link is removed itself,
// never followed, so nothing outside the program's folder changes.
bool remove_old_archive(const QString& path) {
    const QFileInfo info(path);
    // A missing path counts as removed. A dangling link has exists() false but isSymLink() true,
    // so it still reaches remove.
    if (!info.exists() && !info.isSymLink()) return true;
    // Permissions are widened only on a real file, because changing them on a link would change
    // its target.
    if (!info.isSymLink() && info.isFile())
        QFile::setPermissions(path, info.permissions() | QFile::WriteOwner | QFile::WriteUser);
    return QFile::remove(path);
}

}  // namespace

// Every match overwrites found, so the last matching line wins. Example: "a\r\nVerze 1.\nVerze 2."
// yields "Verze 2.".
std::optional<std::string> version_line(std::string_view page) {
    std::optional<std::string> found;
    size_t start = 0;
    while (start < page.size()) {
        size_t end = page.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = page.size();
        const std::string_view line = page.substr(start, end - start);
        if (line.find("Verze") != std::string_view::npos) found = std::string(line);
        start = end;
        // CR followed by LF is consumed as one break, and a lone CR or LF as one. Two breaks in a
        // row therefore give an empty line, which cannot match.
        if (start < page.size() && page[start] == '\r') ++start;
        if (start < page.size() && page[start] == '\n') ++start;
    }
    return found;
}

VersionUrls version_urls(ChartSession& session) {
    return {settings_text(session.settings, "ver_url"), settings_text(session.settings, "upd_url")};
}

VersionCheck::VersionCheck(Prompter& prompter, QString programFolder, VersionCheckLimits limits,
                           QObject* parent)
    : QObject(parent),
      prompter_(prompter),
      folder_(std::move(programFolder)),
      limits_(limits),
      manager_(new QNetworkAccessManager(this)) {}

VersionCheck::~VersionCheck() = default;

void VersionCheck::set_busy(bool busy) {
    busy_ = busy;
    emit busyChanged(busy);
}

// This only flags the run and aborts the request. The abort makes finished end transfer's loop,
// and run tests cancelled_ after each step so that it returns Cancelled.
void VersionCheck::cancel() {
    if (!busy_) return;
    cancelled_ = true;
    if (current_) current_->abort();
}

QNetworkReply* VersionCheck::start_get(const QString& url) {
    // StrictMode rejects malformed text instead of repairing it. Only http or https with a
    // non-empty host goes on; anything else returns nullptr, and transfer returns false.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return nullptr;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kVersionUserAgent));
    // Bytes as sent: a compressed body would not be bounded by the size caps.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kVersionMaxRedirects);
    // The transfer timeout restarts whenever bytes arrive, so it limits idle time only. The
    // overall limit is transfer's deadline timer.
    request.setTransferTimeout(int(limits_.idle.count()));
    QNetworkReply* reply = manager_->get(request);
    reply->setReadBufferSize(kVersionReadBufferBytes);
    return reply;
}

template <typename Sink>
bool VersionCheck::transfer(const QString& url, std::chrono::milliseconds deadline, qint64 maxBytes,
                            Sink&& sink) {
    // The stats are reset even when the request never starts, so lastTransfer reports zeros after
    // a rejected address.
    stats_ = {};
    if (cancelled_) return false;
    ReplyPtr reply(start_get(url));
    if (!reply) return false;
    bool stopped = false;
    // stopped separates this code's own aborts (cap, refused chunk, deadline) from network errors.
    // abort also emits finished, which ends the loop.
    auto stop = [&] {
        stopped = true;
        reply->abort();
    };
    auto drain = [&] {
        while (!stopped && reply->bytesAvailable() > 0) {
            stats_.largestBuffered = std::max(stats_.largestBuffered, reply->bytesAvailable());
            const QByteArray chunk = reply->read(kVersionReadBufferBytes);
            if (chunk.isEmpty()) break;
            stats_.received += chunk.size();
            // The cap test runs before the sink, so the chunk that crosses the cap is never
            // written. Example: with maxBytes 100 and 64-byte chunks, the first is written, and
            // the second brings received to 128 and stops the request.
            if (stats_.received > maxBytes || !sink(chunk)) stop();
        }
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, drain);

    QEventLoop loop;
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    connect(&deadlineTimer, &QTimer::timeout, this, stop);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    current_ = reply.get();
    // A reply that has already finished will not emit finished again, so the loop is skipped
    // rather than left waiting.
    if (!reply->isFinished()) {
        deadlineTimer.start(deadline);
        loop.exec();
    }
    current_ = nullptr;
    // The loop also ends when the application quits: the check goes with it, silently.
    if (!reply->isFinished()) {
        cancelled_ = true;
        stop();
    }
    // Bytes that came in with finished, before any readyRead was handled, reach the sink here.
    if (!stopped && reply->error() == QNetworkReply::NoError) drain();
    // cancelled_ is tested as well because cancel can come after the reply finished cleanly.
    // Aborting a finished reply sets no error.
    return !stopped && !cancelled_ && reply->error() == QNetworkReply::NoError;
}

std::string VersionCheck::fetch_page(const QString& url) {
    QByteArray body;
    const bool ok =
        transfer(url, limits_.pageDeadline, limits_.pageMaxBytes, [&](const QByteArray& chunk) {
            body += chunk;
            return true;
        });
    // "error" contains no "Verze", so a failed fetch ends in run as PageMissing.
    return ok ? body.toStdString() : std::string("error");
}

bool VersionCheck::download_archive(const QString& url) {
    const QString path = QDir(folder_).filePath(QString::fromLatin1(kUpdateArchiveFile));
    // If an older archive cannot be removed, the download fails before any request is sent.
    if (!remove_old_archive(path)) return false;
    QFile file(path);
    // NewOnly: never write through a link or a file that appeared meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    // Short-circuiting means flush runs only after a good transfer. An empty body fails too, so a
    // reply with no content leaves no file.
    const bool ok =
        transfer(url, limits_.archiveDeadline, limits_.archiveMaxBytes,
                 [&](const QByteArray& chunk) { return file.write(chunk) == chunk.size(); }) &&
        file.flush() && file.size() > 0;
    file.close();
    // Every failure, including a cancel, the cap or a refused write, deletes the partial file.
    if (!ok) file.remove();
    return ok;
}

VersionCheck::Outcome VersionCheck::run(const VersionUrls& urls) {
    if (busy_) return Outcome::Busy;
    cancelled_ = false;
    set_busy(true);
    // Done's destructor clears busy on every return path, including exceptions thrown out of the
    // prompter.
    struct Done {
        VersionCheck* check;
        ~Done() { check->set_busy(false); }
    } done{this};

    lastPage_ = fetch_page(urls.versionPage);
    if (cancelled_) return Outcome::Cancelled;
    const std::optional<std::string> line = version_line(lastPage_);
    if (!line) {
        prompter_.message(kVersionPageMissingMessage, MessageKind::Information);
        return Outcome::PageMissing;
    }
    // The comparison is exact, so any difference from the built-in line, older or newer, offers
    // the download.
    if (*line == kProgramVersion) {
        prompter_.message(kVersionCurrentMessage, MessageKind::Information);
        return Outcome::Current;
    }
    const bool wanted = prompter_.ask_yes_no(kNewVersionQuestion);
    // Cancel may come while the question is shown; the answer is then ignored and nothing more is
    // shown.
    if (cancelled_) return Outcome::Cancelled;
    if (!wanted) return Outcome::Declined;
    const bool saved = download_archive(urls.archive);
    if (cancelled_) return Outcome::Cancelled;
    if (saved) {
        prompter_.message(kDownloadDoneMessage, MessageKind::Information);
        return Outcome::Downloaded;
    }
    prompter_.message(kDownloadFailedMessage, MessageKind::Information);
    return Outcome::DownloadFailed;
}

// Example: 31.12.1899 at 18:00 gives 1 day plus 64,800,000 / 86,400,000, which is 1.75.
double serial_date_time(const QDateTime& moment) {
    static const QDate dayZero(1899, 12, 30);
    return double(dayZero.daysTo(moment.date())) +
           moment.time().msecsSinceStartOfDay() / 86'400'000.0;
}

bool weekly_check(ChartSession& session, Prompter& prompter, const VersionCheckLimits& limits,
                  const QDateTime& now, QObject* owner) {
    if (session.window.versionChecked) return false;
    // The flag is set before anything else, so later timer ticks in the same run return at once
    // even if this check fails or throws.
    session.window.versionChecked = true;
    Cursor& settings = session.settings;
    const double moment = serial_date_time(now);
    try {
        if (settings.isEmpty() || !settings.asBoolean("check_ver")) return false;
        // Example: with ver_datum 100.0, a now of 107.5 gives 107 >= 107.5, which is false, so the
        // check runs. A now of 107.0 still waits.
        if (settings.asDateTime("ver_datum") + 7 >= moment) return false;
    } catch (const std::exception&) {
        return false;  // a data file without these fields never checks automatically
    }
    VersionUrls urls;
    const bool stored = run_guarded(prompter, [&] {
        // A read-only data file is checked anyway; versionChecked keeps it to once per run.
        if (settings.database().writable()) write_version_date(settings, moment);
        urls = version_urls(session);
    });
    if (!stored) return false;
    // The check lives only for this call; owner is merely its parent while run executes.
    VersionCheck check(prompter, QString::fromStdString(session.workDir), limits, owner);
    check.run(urls);
    return true;
}

}  // namespace horalun
