// The main window on a test's own program folder with its four timers stopped, so that a test
// drives every step itself.
#pragma once

#include <memory>

#include "tests/ui/program_folder.h"
#include "ui/main_window.h"

inline std::unique_ptr<horalun::MainWindow> quiet_main_window(const ProgramFolder& folder,
                                                              horalun::Prompter* prompter) {
    auto window = std::make_unique<horalun::MainWindow>(folder.path(), prompter);
    window->stepTimer()->stop();
    window->mailboxTimer()->stop();
    window->startupTimer()->stop();
    window->versionTimer()->stop();
    return window;
}

// What a main-window test class holds for each test: its program folder, a scripted prompter
// and the quiet main window on them.
struct QuietMainWindowFixture {
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<horalun::ScriptedPrompter> prompter;
    std::unique_ptr<horalun::MainWindow> window;

    // False when the folder could not be prepared.
    bool openWindow() {
        folder = std::make_unique<ProgramFolder>();
        if (!folder->isValid()) return false;
        prompter = std::make_unique<horalun::ScriptedPrompter>();
        window = quiet_main_window(*folder, prompter.get());
        return true;
    }
    void closeWindow() {
        window.reset();
        folder.reset();
    }
};
