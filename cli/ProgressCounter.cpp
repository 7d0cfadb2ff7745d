/*
 * Counts finished files and draws the count over itself on one terminal line, once a start time
 * has passed and no redraw comes too soon after the last.
 */
#include "ProgressCounter.h"

#include <string_view>

namespace vesk {

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);

} // namespace

TProgressCounter::TProgressCounter(std::ostream& terminal, bool enabled, int total,
                                   std::chrono::milliseconds showAfter)
    : FTerminal(terminal), FEnabled(enabled), FTotal(total),
      FShowFrom(std::chrono::steady_clock::now() + showAfter) {}

bool TProgressCounter::Wanted(bool isTerminal, const char* term) {
    return isTerminal && !(term && std::string_view(term) == "dumb");
}

void TProgressCounter::Step() {
    ++FDone;
    if (!FEnabled) return;
    const auto now = std::chrono::steady_clock::now();
    // A step skipped here is still counted. With the default delay, steps at 510, 550 and 620 ms
    // draw at the first and the last.
    if (now < FShowFrom || now - FLastDrawn < RedrawInterval) return;
    FLastDrawn = now;
    FTerminal << '\r' << FDone << " of " << FTotal << " files done" << std::flush;
    FShown = true;
}

void TProgressCounter::Clear() {
    // With no line drawn nothing is written, so clearing twice is harmless.
    if (!FShown) return;
    FTerminal << "\r\x1b[K" << std::flush; // back to the line's start, erase to its end
    FShown = false;
}

} // namespace vesk
