// Conversions of a list of files, several at once, reported in the list's order.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

// What converting one file gives: the text for standard output, then for standard error.
struct TFileOutcome {
    std::string Out;
    std::string Err;
    bool Converted = false;
    bool Failed = false;
    // Failed in a way that another conversion running at the same time may have caused (the
    // memory ran out, or the same file under another name was being converted): converted
    // again once it runs alone, so that several at once fail no file that one at a time
    // converts.
    bool RetryAlone = false;
    std::exception_ptr Escaped; // a failure the conversion does not report itself
};

class TOrderedBatch {
public:
    // Converts(index, alone) the files 0 .. count - 1 with up to workers conversions at once
    // (on the calling thread alone for one), and hands each outcome to take, on the calling
    // thread, in the files' order, as soon as it and all before it are there. Alone is true
    // when no other conversion runs meanwhile. A file marked inTurn (one that is the same as
    // a file before it) is converted only once all before it are done. When take raises, no
    // further conversion starts; the ones running finish before Run raises it again.
    static void Run(std::size_t count, unsigned workers, const std::vector<bool>& inTurn,
                    const std::function<TFileOutcome(std::size_t index, bool alone)>& convert,
                    const std::function<void(std::size_t index, TFileOutcome& outcome)>& take);

    // The most conversions at once: as many as a signal can settle together.
    static constexpr unsigned MaxWorkers = 64;
    // The conversions at once that veskdfm runs by default: one per core it may use, within
    // MaxWorkers and what the limit on open files leaves room for.
    static unsigned DefaultWorkers();
};

} // namespace vesk
