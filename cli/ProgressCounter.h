// A counter of files done, kept on one line of a terminal while a long command runs.
#pragma once

#include <chrono>
#include <ostream>

namespace vesk {

class TProgressCounter {
public:
    // Shows nothing unless enabled (the stream is a terminal), and nothing before the run has
    // taken showAfter, so quick runs leave the terminal alone.
    TProgressCounter(std::ostream& terminal, bool enabled, int total,
                     std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
    ~TProgressCounter() { Clear(); }
    TProgressCounter(const TProgressCounter&) = delete;
    TProgressCounter& operator=(const TProgressCounter&) = delete;

    // Whether a stream may carry the counter: a terminal, except one that TERM (the variable's
    // value, or null) calls dumb, which cannot erase a line (an editor's shell window).
    static bool Wanted(bool isTerminal, const char* term);

    // One more file done; the line is redrawn at most a few times a second.
    void Step();
    // Removes the line, before other output and at the end.
    void Clear();

private:
    std::ostream& FTerminal;
    bool FEnabled;
    int FTotal;
    int FDone = 0;
    bool FShown = false;
    std::chrono::steady_clock::time_point FShowFrom;
    std::chrono::steady_clock::time_point FLastDrawn{};
};

} // namespace vesk
