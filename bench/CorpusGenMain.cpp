// dfm_corpus_gen: writes the benchmark corpus or the fuzz seeds into a folder.
#include "FormGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Turns the command line into a set of generated files on disk. One generator, built from the
// seed, supplies the numbered forms first and then, unless seeds were asked for, the large and the
// wordy one. Each numbered form is written before the next is made, so they are never all in
// memory together. Bad arguments end the program with status 2, and the first file that cannot be
// written ends it with 1.
constexpr const char* Usage =
    "usage: dfm_corpus_gen [--count N] [--large-mb M] [--wordy-mb W] [--seed S] [--seeds] [DIR]\n"
    "  Writes N realistic binary forms (default 300), one large form of M MB (default 64,\n"
    "  0 for none) of mostly pictures and one of W MB (default 0, none) of mostly Korean\n"
    "  text into DIR (default: the corpus folder beside the benchmarks).\n"
    "  --seeds writes N small forms (default 8) for the fuzz target instead, each preceded\n"
    "  by the byte that selects its code page there.\n";

// A failed open sets the stream's fail state, which turns the write into a no-op, so the final
// test reports that case too.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = VESK_BENCH_CORPUS_DIR;
    // Negative means not given: the default depends on --seeds, which may come later in the
    // arguments.
    int count = -1;
    long largeMb = 64;
    long wordyMb = 0;
    std::uint64_t seed = 20240611;
    bool seeds = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch, and its leading dash keeps it from
        // being taken as the folder, so the usage text appears.
        const bool hasValue = i + 1 < argc;
        if (arg == "--count" && hasValue)
            count = std::atoi(argv[++i]);
        else if (arg == "--large-mb" && hasValue)
            largeMb = std::atol(argv[++i]);
        else if (arg == "--wordy-mb" && hasValue)
            wordyMb = std::atol(argv[++i]);
        else if (arg == "--seed" && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seeds")
            seeds = true;
        else if (!arg.empty() && arg[0] != '-')
            dir = arg;
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    // An explicit --count 0 stays 0 and writes no numbered forms.
    if (count < 0) count = seeds ? 8 : 300;

    // The error code is not examined here; if the folder could not be made, the first WriteFile
    // into it fails and names the path.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const vesk::TFormGenerator generator(seed);
    std::size_t total = 0;
    for (int i = 1; i <= count; ++i) {
        vesk::TGeneratedForm form = seeds ? generator.Small(i) : generator.Realistic(i);
        if (seeds) {
            // The fuzz target picks 1252, 949 or 932 by the first byte modulo 3.
            form.Bytes.insert(form.Bytes.begin(), form.CodePage == 1252 ? '\0' : '\1');
            // Relies on the name ending in a four-character extension: an 18-character name keeps
            // its first 14 characters and gains ".bin".
            form.Name.replace(form.Name.size() - 4, 4, ".bin");
        }
        if (!WriteFile(dir / form.Name, form.Bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir / form.Name).string().c_str());
            return 1;
        }
        total += form.Bytes.size();
    }
    // Megabytes are decimal here: 64 asks the generator for 64,000,000 bytes.
    if (!seeds && largeMb > 0) {
        const vesk::TGeneratedForm large =
            generator.Large(static_cast<std::size_t>(largeMb) * 1'000'000);
        if (!WriteFile(dir / large.Name, large.Bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir / large.Name).string().c_str());
            return 1;
        }
        std::printf("large form: %s, %zu bytes\n", large.Name.c_str(), large.Bytes.size());
    }
    if (!seeds && wordyMb > 0) {
        const vesk::TGeneratedForm wordy =
            generator.Wordy(static_cast<std::size_t>(wordyMb) * 1'000'000);
        if (!WriteFile(dir / wordy.Name, wordy.Bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir / wordy.Name).string().c_str());
            return 1;
        }
        std::printf("wordy form: %s, %zu bytes\n", wordy.Name.c_str(), wordy.Bytes.size());
    }
    // Both figures cover the numbered forms only, with the selector bytes included for seeds; the
    // large and wordy forms have reported their own sizes.
    std::printf("%d forms, %zu bytes in %s\n", count, total, dir.string().c_str());
    return 0;
}
