// bench_convert_memory: the peak memory of converting one form file, against the bound of
// 1.5 times the text's size plus 16 MiB. A separate process, so that nothing else has
// raised the high-water mark before.
#include "ConvertDfmToText.h"
#include "FileStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The process's peak resident set in bytes, from VmHWM.
long long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    return -1;
}

// Takes the text and forgets it, counting the bytes.
class TCountingStream : public vesk::TStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t count) override {
        FCount += static_cast<std::int64_t>(count);
        return count;
    }
    std::int64_t Seek(std::int64_t, vesk::TSeekOrigin) override { return FCount; }
    std::int64_t Count() const { return FCount; }

private:
    std::int64_t FCount = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_convert_memory FILE [CODEPAGE]\n", stderr);
        return 2;
    }
    const unsigned codePage = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 949;
    try {
        vesk::TCodePage::Get(codePage); // tables belong to the program, not to the conversion
        const long long before = PeakResidentBytes();
        vesk::TFileStream input(argv[1], vesk::TFileMode::fmOpenRead);
        TCountingStream output;
        vesk::ConvertDfmStream(input, output, codePage);
        const long long after = PeakResidentBytes();
        const double mib = 1024.0 * 1024.0;
        const long long growth = after - before;
        const long long bound = output.Count() * 3 / 2 + 16 * 1024 * 1024;
        std::printf("input %.1f MiB, text %.1f MiB, peak RSS %.1f MiB (growth %.1f MiB), "
                    "bound 1.5 x text + 16 MiB = %.1f MiB: %s\n",
                    static_cast<double>(input.Size()) / mib,
                    static_cast<double>(output.Count()) / mib, static_cast<double>(after) / mib,
                    static_cast<double>(growth) / mib, static_cast<double>(bound) / mib,
                    growth <= bound ? "within" : "EXCEEDED");
        return growth <= bound ? 0 : 1;
    } catch (const vesk::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
