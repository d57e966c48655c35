// The windows' handlers run their work through run_guarded: an error of the store or any other
// exception becomes a Czech message, and nothing escapes into Qt's event loop (which would end
// the program).
#pragma once

#include <exception>
#include <new>
#include <string>

#include "core/prompter.h"
#include "data/table_store.h"

namespace horalun {

// The message shown for an exception that ended a handler's work. The store's own messages
// are Czech and name the file or the table; anything else gets a Czech lead-in.
inline std::string error_message(const std::exception& e) {
    if (dynamic_cast<const TableError*>(&e)) return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Na tuto operaci nestačí paměť.";
    return std::string("Operace se nezdařila: ") + e.what();
}

// Runs `work`; when it throws, shows the message as an error through `prompter` and returns
// false. The caller puts back whatever it had changed before the failure.
template <typename Work>
bool run_guarded(Prompter& prompter, Work&& work) noexcept {
    std::string text;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        try {
            text = error_message(e);
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        prompter.message(text.empty() ? std::string_view("Operace se nezdařila.") : text,
                         MessageKind::Error);
    } catch (...) {
        // The message itself failed (no memory left): the program goes on without it.
    }
    return false;
}

}  // namespace horalun
