// A program folder of a test's own: a temporary copy of the generated data.tdb, the bitmaps and
// the icon. The shared folder is only read; whatever a window or a session writes (settings,
// aspekty.txt, uhly_prvku.txt, the names export, an update archive) stays in the copy.
#pragma once

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "data/table_store.h"

class ProgramFolder {
  public:
    // Copies data.tdb and, with `bitmaps`, every *.bmp and myicon.ico. isValid() tells whether
    // all of it arrived.
    explicit ProgramFolder(bool bitmaps = true) {
        const QDir source(QStringLiteral(HORALUN_APP_FOLDER));
        valid_ = dir_.isValid() && copy(source, QStringLiteral("data.tdb"));
        if (!bitmaps) return;
        for (const QString& name :
             source.entryList({QStringLiteral("*.bmp"), QStringLiteral("myicon.ico")}, QDir::Files))
            valid_ = valid_ && copy(source, name);
    }

    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString dataFile() const { return dir_.filePath(QStringLiteral("data.tdb")); }
    std::string dataPath() const { return dataFile().toStdString(); }

  private:
    // The copy is writable even when the shared file is not.
    bool copy(const QDir& source, const QString& name) {
        const QString target = dir_.filePath(name);
        if (!QFile::copy(source.filePath(name), target)) return false;
        return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir dir_;
    bool valid_ = false;
};

// Another program holding the data file: a connection of its own inside BEGIN EXCLUSIVE, so
// that every read and write of the program's connections is refused as busy until release().
class ForeignLock {
  public:
    explicit ForeignLock(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot lock %s", qPrintable(path));
    }
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

// The store waits for a busy file before it gives up; the tests give up at once.
inline void dont_wait_when_busy(horalun::Database& db) {
    sqlite3_busy_timeout(db.handle(), 0);
}
