// horalun: the desktop program. Runs in the program's folder ($HORALUN_HOME or
// ~/.local/share/horalun), which holds data.tdb, the bitmaps and the icon, and where it writes
// its text files. Only one copy runs at a time for a user and program folder.
#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "data/program_folder.h"
#include "data/table_store.h"
#include "ui/czech_translation.h"
#include "ui/main_window.h"
#include "ui/single_instance.h"
#include "ui/version_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    horalun::install_czech_translation(app);
    // The program works in its folder: data.tdb, the bitmaps, the icon and its text files.
    const QString folder = QString::fromStdString(horalun::program_folder());
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
        QMessageBox::critical(nullptr, QString::fromUtf8(horalun::kApplicationTitle),
                              QStringLiteral("Složku programu %1 nelze otevřít.").arg(folder));
        return 1;
    }
    // One program per user and program folder; another user's, or one on another folder, is
    // none of this one's business.
    horalun::InstanceGuard instance(folder);
    if (!instance.claim()) {
        QMessageBox::critical(nullptr, QString::fromUtf8(horalun::kApplicationTitle),
                              QString::fromUtf8(horalun::kAlreadyRunningMessage));
        return 0;
    }
    // No display name: the window system would add it to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8(horalun::kApplicationTitle));
    // A missing or unreadable icon file leaves the program without an icon.
    QApplication::setWindowIcon(horalun::program_icon(QStringLiteral(".")));
    try {
        horalun::MainWindow window(QStringLiteral("."));
        instance.raise = [&window] {
            window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            window.show();
            window.raise();
            window.activateWindow();
        };
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(horalun::kApplicationTitle),
                              QString::fromUtf8(e.what()));
        return 1;
    }
}
