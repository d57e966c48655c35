// The main window on a test's own program folder with its four timers stopped, so that a test
// drives every step itself.
#pragma once

#include <memory>

#include "tests/ui/program_folder.h"
#include "ui/main_window.h"

inline std::unique_ptr<horalun::TForm1> quiet_main_window(const ProgramFolder& folder,
                                                          horalun::Prompter* prompter) {
    auto window = std::make_unique<horalun::TForm1>(folder.path(), prompter);
    window->stepTimer()->stop();
    window->mailboxTimer()->stop();
    window->startupTimer()->stop();
    window->versionTimer()->stop();
    return window;
}
