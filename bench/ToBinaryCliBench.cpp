// bench_to_binary_cli: "veskdfm convert --to-binary" of a large string-heavy text form (the
// generator's form of Korean memo lines in code page 949, as "veskdfm cat" writes it), each run
// a process of its own on a fresh copy of the text, measured by the kernel: processor time
// (user and system) and peak resident memory (ru_maxrss, which counts what this program holds
// when it starts one, so it holds little). With --baseline another build runs
// in the same rounds, the two taking turns, and the medians of the rounds' ratios are printed;
// the two builds' binaries must come out byte for byte the same.
//
//   bench_to_binary_cli [--mb=6] [--rounds=9] [--dir=DIR] [--veskdfm=PATH] [--baseline=PATH]
//
// --mb is the binary form's size in millions of bytes; 6 gives a text of about 19 MB.
#include "BenchOptions.h"
#include "ChildRun.h"
#include "FormGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSettings {
    long Mb = 6;
    int Rounds = 9;
    fs::path Dir = fs::temp_directory_path();
    std::string Veskdfm = VESK_CLI_PATH;
    std::string Baseline;
};

using TUsage = vesk::bench::TChildUsage;
using vesk::bench::RunChild;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using vesk::bench::Median;

struct TBuild {
    std::string Name;
    std::string Program;
    std::vector<TUsage> Runs = {};
    fs::path Binary = {}; // its first run's output
};

} // namespace

int main(int argc, char** argv) {
    TSettings settings;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* name) {
            return vesk::bench::OptionValue(argv[i], name);
        };
        if (const char* mb = value("--mb="))
            settings.Mb = std::atol(mb);
        else if (const char* rounds = value("--rounds="))
            settings.Rounds = std::max(1, std::atoi(rounds));
        else if (const char* dir = value("--dir="))
            settings.Dir = dir;
        else if (const char* veskdfm = value("--veskdfm="))
            settings.Veskdfm = veskdfm;
        else if (const char* baseline = value("--baseline="))
            settings.Baseline = baseline;
        else {
            std::fprintf(stderr, "usage: bench_to_binary_cli [--mb=N] [--rounds=N] [--dir=DIR] "
                                 "[--veskdfm=PATH] [--baseline=PATH]\n");
            return 2;
        }
    }
    try {
        std::string scratchName = (settings.Dir / "vesk-bench-to-binary-XXXXXX").string();
        if (!::mkdtemp(scratchName.data())) throw std::runtime_error("cannot make scratch folder");
        const fs::path scratch = scratchName;
        const fs::path form = scratch / "wordy.dfm", text = scratch / "wordy.txt",
                       work = scratch / "work.dfm";
        {
            const vesk::TGeneratedForm wordy = vesk::TFormGenerator(20240611).Wordy(
                static_cast<std::size_t>(settings.Mb) * 1'000'000);
            std::ofstream out(form, std::ios::binary);
            out.write(wordy.Bytes.data(), static_cast<std::streamsize>(wordy.Bytes.size()));
            if (!out) throw std::runtime_error("cannot write the form");
        }
        RunChild(
            {settings.Veskdfm, "cat", "--codepage", "949", "-o", text.string(), form.string()});
        const double textBytes = static_cast<double>(fs::file_size(text));

        std::vector<TBuild> builds{{"this build", settings.Veskdfm}};
        if (!settings.Baseline.empty()) builds.push_back({"baseline", settings.Baseline});
        for (int round = 0; round < settings.Rounds; ++round) {
            // Turns alternate, so that neither build always runs first.
            for (std::size_t k = 0; k < builds.size(); ++k) {
                TBuild& build = builds[(k + static_cast<std::size_t>(round)) % builds.size()];
                fs::copy_file(text, work, fs::copy_options::overwrite_existing);
                build.Runs.push_back(RunChild({build.Program, "convert", "-q", "--to-binary",
                                               "--codepage", "949", work.string()}));
                if (build.Binary.empty()) {
                    build.Binary = scratch / ("out-" + std::to_string(&build - builds.data()));
                    fs::copy_file(work, build.Binary);
                }
                std::fprintf(stderr, "round %d  %-10s processor %.3f s, peak %.1f MB\n", round + 1,
                             build.Name.c_str(), build.Runs.back().Cpu,
                             build.Runs.back().PeakBytes / 1e6);
            }
        }
        std::printf("text of %.1f MB, medians of %d rounds:\n", textBytes / 1e6, settings.Rounds);
        for (const TBuild& build : builds) {
            std::vector<double> cpu, peak;
            for (const TUsage& usage : build.Runs) {
                cpu.push_back(usage.Cpu);
                peak.push_back(usage.PeakBytes);
            }
            std::printf("  %-10s processor %.3f s, peak %.1f MB = %.2f x the text\n",
                        build.Name.c_str(), Median(cpu), Median(peak) / 1e6,
                        Median(peak) / textBytes);
        }
        if (builds.size() == 2) {
            std::vector<double> ratios;
            for (int r = 0; r < settings.Rounds; ++r)
                ratios.push_back(builds[1].Runs[static_cast<std::size_t>(r)].Cpu /
                                 builds[0].Runs[static_cast<std::size_t>(r)].Cpu);
            std::printf("processor time: %.2f x less than the baseline's (median of the rounds)\n",
                        Median(ratios));
            const bool same = ReadFile(builds[0].Binary) == ReadFile(builds[1].Binary);
            std::printf(same ? "both builds wrote the same binary form\n"
                             : "the two builds' binary forms differ\n");
            if (!same) return 1;
        }
        fs::remove_all(scratch);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_to_binary_cli: %s\n", e.what());
        return 1;
    }
}
