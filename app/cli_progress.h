// The command line's progress line: "NN %" rewritten in place on a terminal, nothing otherwise.
#pragma once

#include <unistd.h>
#include <cstdio>

#include "core/progress.h"

namespace horalun::cli {

// A callback for the long loops that prints the share done on standard error when it is a
// terminal, at most once per percent, and clears the line when the loop ends (done == total).
inline ProgressCallback terminal_progress(const char* label) {
    if (!isatty(STDERR_FILENO)) return {};
    return [label, last = -1](const ProgressStep& step) mutable {
        if (step.total <= 0) return true;
        const int percent = int(step.done * 100 / step.total);
        if (percent == last) return true;
        last = percent;
        if (step.done >= step.total)
            std::fprintf(stderr, "\r\033[K");
        else
            std::fprintf(stderr, "\r%s %3d %%", label, percent);
        std::fflush(stderr);
        return true;
    };
}

}  // namespace horalun::cli
