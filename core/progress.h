// Progress reports and stop requests of long loops (searches, automatic direction steps).
// The loop calls the callback once per step; the GUI moves its progress bar and processes its
// events there, the command line prints a progress line, tests record the calls.
#pragma once

#include <functional>

namespace horalun {

struct ProgressStep {
    long long done = 0;   // steps finished
    long long total = 0;  // steps in all, 0 when unknown
};

// Returns false to ask the loop to stop after the step in hand; what it found so far stays.
using ProgressCallback = std::function<bool(const ProgressStep&)>;

// Calls the callback when there is one; true (go on) without one.
inline bool report_progress(const ProgressCallback& callback, long long done, long long total) {
    return !callback || callback(ProgressStep{done, total});
}

}  // namespace horalun
