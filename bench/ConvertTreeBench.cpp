// bench_convert_tree: "veskdfm convert -r" over realistic forms on disk against the bare file
// operations a replacement cannot do without: per file, create the temporary, write the
// text's bytes, flush them to the disk and rename the temporary over the form. Every run gets
// a fresh copy of the forms (copied and flushed before the clock starts); the runs take turns
// round by round, so that the shared machine's load falls on all of them alike, and the
// medians of the rounds give the ratios.
//
//   bench_convert_tree [--forms=960] [--rounds=9] [--dir=DIR] [--veskdfm=PATH] [--no-jobs]
//                      [--baseline=PATH [--baseline-jobs]]
//
// --dir must be on the disk to be measured (the default is the system's temporary folder);
// --no-jobs runs a veskdfm that has no -j (one worker only, the parallel rows are left out);
// --baseline runs another build's veskdfm in the same rounds, verified and not, one worker
// (--baseline-jobs: that build has -j, so it is given -j 1). On a memory file system the
// processor time of the verified run against the unverified one is the check's own price.
#include "BenchOptions.h"
#include "ChildRun.h"
#include "FormGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSettings {
    int Forms = 960;
    int Rounds = 9;
    fs::path Dir = fs::temp_directory_path();
    std::string Veskdfm = VESK_CLI_PATH;
    bool Jobs = true;
    std::string Baseline;      // another build, run beside this one (one worker, as it has no -j)
    bool BaselineJobs = false; // the other build has -j: it is given -j 1
};

// The corpus as dfm_corpus_gen writes it, spread over folders of 40 forms, as a project's
// forms are.
void Generate(const fs::path& source, int forms) {
    const vesk::TFormGenerator generator(20240611);
    std::size_t bytes = 0;
    for (int i = 1; i <= forms; ++i) {
        const vesk::TGeneratedForm form = generator.Realistic(i);
        const fs::path folder = source / ("unit" + std::to_string((i - 1) / 40));
        fs::create_directories(folder);
        std::ofstream out(folder / form.Name, std::ios::binary);
        out.write(form.Bytes.data(), static_cast<std::streamsize>(form.Bytes.size()));
        if (!out) throw std::runtime_error("cannot write the corpus");
        bytes += form.Bytes.size();
    }
    std::fprintf(stderr, "%d forms, %zu bytes\n", forms, bytes);
}

// A fresh copy of the forms, on the disk before the clock starts: the copy's dirty pages
// would otherwise be written back while a run is timed.
fs::path FreshCopy(const fs::path& source, const fs::path& dir) {
    fs::remove_all(dir);
    fs::copy(source, dir, fs::copy_options::recursive);
    ::sync();
    return dir;
}

int RunProgram(const std::vector<std::string>& args) {
    return vesk::bench::RunChildStatus(args);
}

// The floor: what replacing each file by as many new bytes as its text has costs at least.
void Floor(const std::vector<std::pair<fs::path, std::size_t>>& files) {
    std::string bytes;
    for (const auto& [path, size] : files) {
        if (bytes.size() < size) bytes.assign(size, 'x');
        const std::string temp = path.string() + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), size) != static_cast<ssize_t>(size) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0)
            throw std::runtime_error("floor: cannot replace " + path.string());
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time, user and system, of this process and its finished children.
double CpuSeconds() {
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage;
        ::getrusage(who, &usage);
        for (const struct timeval& t : {usage.ru_utime, usage.ru_stime})
            seconds += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    TSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* name) {
            return vesk::bench::OptionValue(argv[i], name);
        };
        if (const char* forms = value("--forms="))
            settings.Forms = std::atoi(forms);
        else if (const char* rounds = value("--rounds="))
            settings.Rounds = std::atoi(rounds);
        else if (const char* dir = value("--dir="))
            settings.Dir = dir;
        else if (const char* veskdfm = value("--veskdfm="))
            settings.Veskdfm = veskdfm;
        else if (arg == "--no-jobs")
            settings.Jobs = false;
        else if (const char* baseline = value("--baseline="))
            settings.Baseline = baseline;
        else if (arg == "--baseline-jobs")
            settings.BaselineJobs = true;
        else {
            std::fprintf(stderr, "usage: bench_convert_tree [--forms=N] [--rounds=N] [--dir=DIR] "
                                 "[--veskdfm=PATH] [--no-jobs] [--baseline=PATH] "
                                 "[--baseline-jobs]\n");
            return 2;
        }
    }
    try {
        std::string scratchName = (settings.Dir / "vesk-bench-convert-XXXXXX").string();
        if (!::mkdtemp(scratchName.data())) throw std::runtime_error("cannot make scratch folder");
        const fs::path scratch = scratchName;
        const fs::path source = scratch / "source", work = scratch / "work";
        Generate(source, settings.Forms);

        // The sizes the texts have, from one conversion that is not timed.
        FreshCopy(source, work);
        if (RunProgram({settings.Veskdfm, "convert", "-r", "--codepage", "949", work.string()}) !=
            0)
            throw std::runtime_error("veskdfm convert failed");
        std::vector<std::pair<fs::path, std::size_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(work))
            if (entry.is_regular_file())
                files.emplace_back(entry.path(), static_cast<std::size_t>(entry.file_size()));
        std::sort(files.begin(), files.end());

        struct TRun {
            std::string Name;
            std::string Program; // empty for the floor
            std::vector<std::string> Options;
            std::vector<double> Times = {};
            std::vector<double> Cpu = {};
        };
        const std::string& program = settings.Veskdfm;
        std::vector<TRun> runs{{"floor", "", {}},
                               {"verified, one worker", program, {"-j", "1"}},
                               {"unverified, one worker", program, {"-j", "1", "--no-verify"}}};
        if (settings.Jobs) runs.push_back({"verified, two workers", program, {"-j", "2"}});
        for (TRun& run : runs)
            if (!settings.Jobs && !run.Options.empty() && run.Options[0] == "-j")
                run.Options.erase(run.Options.begin(), run.Options.begin() + 2);
        if (!settings.Baseline.empty()) {
            std::vector<std::string> one;
            if (settings.BaselineJobs) one = {"-j", "1"};
            runs.push_back({"baseline verified", settings.Baseline, one});
            one.push_back("--no-verify");
            runs.push_back({"baseline unverified", settings.Baseline, one});
        }

        // The runs take turns in a new order each round: what one run leaves behind (freed
        // files the file system has yet to reuse, pages to write back) falls on each alike.
        std::mt19937 shuffle(20240611);
        std::vector<TRun*> order;
        for (TRun& run : runs)
            order.push_back(&run);
        for (int round = 0; round < settings.Rounds; ++round) {
            std::shuffle(order.begin(), order.end(), shuffle);
            for (TRun* turn : order) {
                TRun& run = *turn;
                FreshCopy(source, work);
                std::vector<std::pair<fs::path, std::size_t>> floorFiles;
                for (const auto& [path, size] : files)
                    floorFiles.emplace_back(work / path.lexically_relative(work), size);
                const double cpuStart = CpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                if (run.Program.empty()) {
                    Floor(floorFiles);
                } else {
                    std::vector<std::string> args{run.Program, "convert", "-r", "--codepage",
                                                  "949"};
                    args.insert(args.end(), run.Options.begin(), run.Options.end());
                    args.push_back(work.string());
                    if (RunProgram(args) != 0) throw std::runtime_error(run.Name + " failed");
                }
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                run.Times.push_back(seconds);
                run.Cpu.push_back(CpuSeconds() - cpuStart);
                std::fprintf(stderr, "round %d  %-24s %8.3f s  (processor %.3f s)\n", round + 1,
                             run.Name.c_str(), seconds, run.Cpu.back());
            }
        }
        fs::remove_all(scratch);

        // Each round's runs met the same load: the ratios are taken round by round.
        const auto ratioOf = [&](const std::vector<double> TRun::*field, const TRun& a,
                                 const TRun& b) {
            std::vector<double> ratios;
            for (std::size_t r = 0; r < (a.*field).size(); ++r)
                ratios.push_back((a.*field)[r] / (b.*field)[r]);
            return Median(ratios);
        };
        const auto ratio = [&](const TRun& a, const TRun& b) {
            return ratioOf(&TRun::Times, a, b);
        };
        std::printf("%zu forms, medians of %d rounds (time, processor time, time against the "
                    "floor in the same round):\n",
                    files.size(), settings.Rounds);
        for (const TRun& run : runs)
            std::printf("  %-24s %8.3f s  %8.3f s  %5.2f x the floor\n", run.Name.c_str(),
                        Median(run.Times), Median(run.Cpu), ratio(run, runs[0]));
        // The check's own price, which the floor does not show on a memory file system.
        std::printf("verified against unverified, one worker, processor time: %.2f x\n",
                    ratioOf(&TRun::Cpu, runs[1], runs[2]));
        if (settings.Jobs)
            std::printf("two workers against one: %.2f x faster\n", ratio(runs[1], runs[3]));
        if (!settings.Baseline.empty())
            std::printf("the baseline's verified against unverified, processor time: %.2f x\n",
                        ratioOf(&TRun::Cpu, runs[runs.size() - 2], runs.back()));
        if (!settings.Baseline.empty())
            std::printf("against the baseline in the same round: verified %.2f x faster, "
                        "unverified %.2f x faster\n",
                        ratio(runs[runs.size() - 2], runs[1]), ratio(runs.back(), runs[2]));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_convert_tree: %s\n", e.what());
        return 1;
    }
}
