// Start-up of the desktop program: a second copy for the same user and program folder refuses
// to start and brings the first one's window forward.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace horalun {

inline constexpr const char* kAlreadyRunningMessage = "Aplikace je již spuštěná!!";
inline constexpr const char* kApplicationTitle = "Horalun";
inline constexpr const char* kIconFile = "myicon.ico";

// One running program per user and program folder, through a local socket named after both.
// The first start listens on it; a later one finds it, asks the first to come forward and is
// refused. A socket left behind by a crashed program is taken over.
class InstanceGuard : public QObject {
  public:
    explicit InstanceGuard(const QString& folder, QObject* parent = nullptr);
    // True when this process is the program of its user and folder.
    bool claim();
    // Called in the first program when a later start asks it to come forward.
    std::function<void()> raise;
    const QString& socketName() const { return name_; }

  private:
    QString name_;
    QLocalServer server_;
};

}  // namespace horalun
