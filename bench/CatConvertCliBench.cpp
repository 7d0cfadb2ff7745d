// bench_cat_convert_cli: the streaming rows of the text side, each run a process of its own
// measured by the kernel (peak resident memory from ru_maxrss; this program holds little when
// it starts one) and by the clock, the runs taking turns round by round:
//   convert   "veskdfm convert" (verified) of a fresh copy of a large image-heavy form: peak
//             memory against the file's size (target: at most 1.5)
//   cat huge  "veskdfm cat" of a larger image-heavy form: peak memory (target: 64 MiB)
//   cat       "veskdfm cat" of the large form against "base64" of the same file, both to
//             /dev/null: time (target: at most 1.0)
//   cat wordy the same for the generator's form of Korean memo lines (target: at most 2.0)
// The medians of the rounds are printed.
//
//   bench_cat_convert_cli [--large-mb=60] [--huge-mb=300] [--wordy-mb=10] [--rounds=5]
//                         [--dir=DIR] [--veskdfm=PATH]
#include "BenchOptions.h"
#include "ChildRun.h"
#include "FormGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSettings {
    long LargeMb = 60;
    long HugeMb = 300;
    long WordyMb = 10;
    int Rounds = 5;
    fs::path Dir = fs::temp_directory_path();
    std::string Veskdfm = VESK_CLI_PATH;
};

using TUsage = vesk::bench::TChildUsage;
using vesk::bench::RunChild;

using vesk::bench::Median;

fs::path Write(const fs::path& file, const vesk::TGeneratedForm& form) {
    std::ofstream out(file, std::ios::binary);
    out.write(form.Bytes.data(), static_cast<std::streamsize>(form.Bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

} // namespace

int main(int argc, char** argv) {
    TSettings settings;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* name) {
            return vesk::bench::OptionValue(argv[i], name);
        };
        if (const char* v = value("--large-mb="))
            settings.LargeMb = std::atol(v);
        else if (const char* h = value("--huge-mb="))
            settings.HugeMb = std::atol(h);
        else if (const char* w = value("--wordy-mb="))
            settings.WordyMb = std::atol(w);
        else if (const char* r = value("--rounds="))
            settings.Rounds = std::max(1, std::atoi(r));
        else if (const char* d = value("--dir="))
            settings.Dir = d;
        else if (const char* p = value("--veskdfm="))
            settings.Veskdfm = p;
        else {
            std::fprintf(stderr, "usage: bench_cat_convert_cli [--large-mb=N] [--huge-mb=N] "
                                 "[--wordy-mb=N] [--rounds=N] [--dir=DIR] [--veskdfm=PATH]\n");
            return 2;
        }
    }
    try {
        std::string scratchName = (settings.Dir / "vesk-cat-XXXXXX").string();
        if (!::mkdtemp(scratchName.data())) throw std::runtime_error("cannot make scratch folder");
        const fs::path scratch = scratchName;
        const vesk::TFormGenerator generator(20240611);
        const std::size_t mb = 1000000;
        const fs::path large =
            Write(scratch / "large-949.dfm",
                  generator.Large(static_cast<std::size_t>(settings.LargeMb) * mb));
        const fs::path huge =
            Write(scratch / "huge-949.dfm",
                  generator.Large(static_cast<std::size_t>(settings.HugeMb) * mb));
        const fs::path wordy =
            Write(scratch / "wordy-949.dfm",
                  generator.Wordy(static_cast<std::size_t>(settings.WordyMb) * mb));
        const fs::path copy = scratch / "copy.dfm";
        const double largeSize = static_cast<double>(fs::file_size(large));
        const std::string& v = settings.Veskdfm;

        std::vector<double> convertPeak, hugePeak, catRatio, wordyRatio, catSeconds, wordySeconds;
        for (int round = 0; round < settings.Rounds; ++round) {
            fs::copy_file(large, copy, fs::copy_options::overwrite_existing);
            const TUsage convert =
                RunChild({v, "convert", "-q", "--codepage", "949", copy.string()});
            convertPeak.push_back(convert.PeakBytes / largeSize);
            hugePeak.push_back(
                RunChild({v, "cat", "-q", "--codepage", "949", huge.string()}).PeakBytes);
            const TUsage cat = RunChild({v, "cat", "-q", "--codepage", "949", large.string()});
            const TUsage base64 = RunChild({"base64", large.string()});
            const TUsage catWordy = RunChild({v, "cat", "-q", "--codepage", "949", wordy.string()});
            const TUsage base64Wordy = RunChild({"base64", wordy.string()});
            catRatio.push_back(cat.Seconds / base64.Seconds);
            wordyRatio.push_back(catWordy.Seconds / base64Wordy.Seconds);
            catSeconds.push_back(cat.Seconds);
            wordySeconds.push_back(catWordy.Seconds);
            std::fprintf(stderr,
                         "round %d  convert %.0f MB peak  cat huge %.0f MB peak  cat %.3f s "
                         "(base64 %.3f s)  cat wordy %.3f s (base64 %.3f s)\n",
                         round + 1, convert.PeakBytes / 1e6, hugePeak.back() / 1e6, cat.Seconds,
                         base64.Seconds, catWordy.Seconds, base64Wordy.Seconds);
        }
        fs::remove_all(scratch);
        std::printf("medians of %d rounds:\n", settings.Rounds);
        std::printf("  convert of %ld MB, peak memory against the file: %.2f x\n", settings.LargeMb,
                    Median(convertPeak));
        std::printf("  cat of %ld MB, peak memory: %.0f MiB\n", settings.HugeMb,
                    Median(hugePeak) / (1 << 20));
        std::printf("  cat of %ld MB against base64: %.2f x (%.3f s)\n", settings.LargeMb,
                    Median(catRatio), Median(catSeconds));
        std::printf("  cat of %ld MB of Korean strings against base64: %.2f x (%.3f s)\n",
                    settings.WordyMb, Median(wordyRatio), Median(wordySeconds));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cat_convert_cli: %s\n", e.what());
        return 1;
    }
}
