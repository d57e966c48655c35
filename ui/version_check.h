// The check for a newer version: the version page, the Yes/No question and the download of the
// update archive into the program's folder, over Qt Network without freezing the windows; and
// the weekly automatic check.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/prompter.h"
#include "core/version.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace horalun {

class ChartSession;

inline constexpr std::string_view kProgramVersion = "Verze " HORALUN_VERSION ".";
inline constexpr const char* kUpdateArchiveFile = "Horalun_update.zip";
inline constexpr const char* kVersionUserAgent = "Mozilla/4.0, Indy Library (Windows; en-US)";
inline constexpr int kVersionMaxRedirects = 5;
// The most a reply holds before it is read; the network waits while it is full, so a server
// that sends without end costs no more memory than this.
inline constexpr qint64 kVersionReadBufferBytes = 64 * 1024;

// The bounds of one check, chosen so that a slow or hostile server cannot hold the check (and
// the program's exit) or fill the memory or the disk.
struct VersionCheckLimits {
    // This long without any data ends a request.
    std::chrono::milliseconds idle{10000};
    // The whole of one request, redirects included, however steadily the data trickles.
    std::chrono::milliseconds pageDeadline{30000};
    std::chrono::milliseconds archiveDeadline{std::chrono::minutes(5)};
    // A version page is a few lines; an archive beyond this size is not ours.
    qint64 pageMaxBytes = qint64(1) << 20;
    qint64 archiveMaxBytes = qint64(512) << 20;
};

inline constexpr std::string_view kVersionPageMissingMessage =
    "Nenalezena stránka s informací o verzi";
inline constexpr std::string_view kVersionCurrentMessage = "Verze " HORALUN_VERSION ". je aktuální";
inline constexpr std::string_view kNewVersionQuestion =
    "Byla nalezena nová verze, přejete si jí stáhnout ?";
inline constexpr std::string_view kDownloadDoneMessage =
    "Stažení dokončeno, soubor horalun_zip naleznete v adresáři s programem";
inline constexpr std::string_view kDownloadFailedMessage =
    "Stažení se nezdařilo, opakujte postup !";

// The last line of `page` that contains "Verze" (case-sensitive); lines end at CR LF, LF or CR.
// nullopt when no line does (an empty page included).
std::optional<std::string> version_line(std::string_view page);

struct VersionUrls {
    QString versionPage;  // ver_url of the settings record
    QString archive;      // upd_url
};
// The two addresses from the session's settings record; empty when the data file has no such
// fields or no settings row.
VersionUrls version_urls(ChartSession& session);

class VersionCheck : public QObject {
    Q_OBJECT
  public:
    // Cancelled: cancel() ended the check; it shows nothing more.
    enum class Outcome {
        PageMissing,
        Current,
        Declined,
        Downloaded,
        DownloadFailed,
        Busy,
        Cancelled
    };

    // What the last request received: the bytes in all, and the most the reply held at once.
    struct TransferStats {
        qint64 received = 0;
        qint64 largestBuffered = 0;
    };

    // Messages and the question go to `prompter`; the archive is saved in `programFolder`.
    VersionCheck(Prompter& prompter, QString programFolder, VersionCheckLimits limits = {},
                 QObject* parent = nullptr);
    ~VersionCheck() override;

    // The whole check with its messages. The requests wait in a local event loop, so windows
    // keep painting and answering meanwhile; a call while a check runs returns Busy at once.
    Outcome run(const VersionUrls& urls);
    bool busy() const { return busy_; }
    // Ends a running check at once: its request is aborted, a partly saved archive deleted, and
    // run() returns Cancelled without a further message or question. Nothing when idle.
    void cancel();

    // The version page as bytes; "error" when the address is empty or not http(s), or the
    // request fails in any way (an HTTP error status, too many redirects, the idle time-out,
    // the deadline, a page above the size cap, a cancel).
    std::string fetch_page(const QString& url);
    // Saves the archive as Horalun_update.zip in the program's folder, replacing an older file
    // (its write protection cleared first), chunk by chunk as it arrives. True when the
    // transfer ended without error within the deadline and the size cap and the file is not
    // empty; otherwise no file is left behind.
    bool download_archive(const QString& url);

    // The text of the last version page fetched.
    const std::string& lastPage() const { return lastPage_; }
    const TransferStats& lastTransfer() const { return stats_; }

  signals:
    void busyChanged(bool busy);

  private:
    QNetworkReply* start_get(const QString& url);
    // One GET to its end. Each chunk goes to `sink` as it arrives; a sink that returns false,
    // a total above `maxBytes`, the deadline or cancel() abort the request. True when the
    // request completed without any of these and without a network error.
    template <typename Sink>
    bool transfer(const QString& url, std::chrono::milliseconds deadline, qint64 maxBytes,
                  Sink&& sink);
    void set_busy(bool busy);

    Prompter& prompter_;
    QString folder_;
    VersionCheckLimits limits_;
    QNetworkAccessManager* manager_;
    QNetworkReply* current_ = nullptr;  // the request under way
    bool cancelled_ = false;
    std::string lastPage_;
    TransferStats stats_;
    bool busy_ = false;
};

// The serial date-time (days from 30.12.1899, the time as the fraction) of a local moment.
double serial_date_time(const QDateTime& moment);

// One tick of the main window's version timer. Does nothing once versionChecked is set, and
// sets it; then, when check_ver is on and ver_datum is more than seven days before `now`,
// stores `now` as ver_datum first (so a failed check waits a week too) and runs the check,
// with its messages through `prompter`. A read-only data file is checked all the same; when a
// writable one refuses the date (locked by another program), the store's message is shown and
// nothing is checked. The check is a child of `owner`, so the owner can cancel it. Returns
// true when the check ran.
bool weekly_check(ChartSession& session, Prompter& prompter, const VersionCheckLimits& limits = {},
                  const QDateTime& now = QDateTime::currentDateTime(), QObject* owner = nullptr);

}  // namespace horalun
