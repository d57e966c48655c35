// What the picture programs beside horalun-cli (horalun-wheel, horalun-timeline) set up before
// they create their QGuiApplication.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <iostream>

#include "app/cli_options.h"

namespace horalun::cli {

// The picture needs no display, whatever platform the user's environment names. The command
// prints its result and its own messages only: Qt's notes about the environment (an unset
// XDG_RUNTIME_DIR, fonts) are not the user's concern here.
inline void prepare_offscreen_program() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
    });
}

// Runs the program's work and returns its exit status; wrong input found on the way (InputError)
// gives 2, any other failure 1, each after its message.
template <typename Work>
int run_picture_program(Work&& work) {
    try {
        return work();
    } catch (const InputError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

}  // namespace horalun::cli
