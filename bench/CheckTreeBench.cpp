// bench_check_tree: "veskdfm check -r" over a tree of 200,000 entries (2,000 folders, 198,000
// files, 20,000 of them binary forms) inside a git working tree, against find(1) reading the
// first four bytes of each form: the walk and the look at each form that a check cannot do
// without. Both run with a warm cache, taking turns round by round; the median of the
// rounds' ratios is printed.
//
//   bench_check_tree [--rounds=9] [--veskdfm=PATH]
#include "FinderBenchTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A small binary form: the signature, a form without properties and components.
const std::string Form("TPF0\x06TForm1\x05Form1\x00\x00", 18);

double Seconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) == -1)
        std::fprintf(stderr, "cannot run %s\n", command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    std::string veskdfm = VESK_CLI_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--veskdfm=", 10) == 0)
            veskdfm = argv[i] + 10;
        else {
            std::fputs("usage: bench_check_tree [--rounds=N] [--veskdfm=PATH]\n", stderr);
            return 2;
        }
    }
    const vesk::bench::TFinderBenchTree tree(2000, 198000, 20000, 6, Form);
    // A working tree with attributes at its top, as a repository of forms has.
    std::filesystem::create_directories(tree.Root() + ".git/info");
    std::ofstream(tree.Root() + ".gitattributes") << "*.pas text eol=crlf\n*.dfm -text\n";

    const std::string check = "'" + veskdfm + "' check -r '" + tree.Root() + "' >/dev/null 2>&1";
    const std::string find =
        "find '" + tree.Root() + "' -iname '*.dfm' -exec head -c4 {} + >/dev/null 2>&1";
    Seconds(check); // warm the cache
    Seconds(find);
    std::vector<double> checks, finds, ratios;
    for (int round = 0; round < rounds; ++round) {
        // Which one goes first changes from round to round.
        const bool checkFirst = round % 2 == 0;
        const double first = Seconds(checkFirst ? check : find);
        const double second = Seconds(checkFirst ? find : check);
        checks.push_back(checkFirst ? first : second);
        finds.push_back(checkFirst ? second : first);
        ratios.push_back(checks.back() / finds.back());
        std::fprintf(stderr, "round %d  check %.3f s  find %.3f s\n", round + 1, checks.back(),
                     finds.back());
    }
    std::printf("check -r %.3f s, find -exec head -c4 %.3f s (medians of %d rounds)\n",
                Median(checks), Median(finds), rounds);
    std::printf("check -r / find = %.2f\n", Median(ratios));
    return 0;
}
