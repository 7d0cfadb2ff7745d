// The finder's recursive walk against find(1) doing the same job (matching *.dfm ignoring case
// and reading each match's size and time), on one generated tree with a warm cache.
#include "FinderBenchTree.h"
#include "VeskFindFile.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// 200,000 entries: 2,000 folders (up to 6 levels) and 198,000 files, 20,000 of them forms.
std::unique_ptr<vesk::bench::TFinderBenchTree> Tree;

int WalkWithFinder() {
    vesk::TVeskFindFile finder;
    std::int64_t bytes = 0;
    finder.OnFileFound = [&](vesk::TVeskFindFile&, std::string, const vesk::TSearchRec& rec) {
        bytes += rec.Size + static_cast<std::int64_t>(rec.FindData.ftLastWriteTime % 2);
    };
    finder.ProcessMessages = [] {};
    finder.SetFileMasks({Tree->Root() + "*.dfm"});
    finder.Execute();
    benchmark::DoNotOptimize(bytes);
    return finder.FileCount();
}

void BM_FinderWalk(benchmark::State& state) {
    int found = 0;
    for (auto _ : state)
        found = WalkWithFinder();
    if (found != Tree->FormFiles()) state.SkipWithError("the finder missed form files");
    state.counters["files"] = found;
}

void BM_FindCommand(benchmark::State& state) {
    const std::string command =
        "find '" + Tree->Root() + "' -iname '*.dfm' -printf '%s %T@\\n' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
}

BENCHMARK(BM_FinderWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Tree = std::make_unique<vesk::bench::TFinderBenchTree>(2000, 198000, 20000, 6);
    WalkWithFinder(); // warm the cache
    vesk::bench::TRatioReporter reporter("BM_FindCommand", {"BM_FinderWalk"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Tree.reset();
    return 0;
}
