// The main window's search over 50,000 form files in 5,000 folders, run offscreen: the time
// from the click on "Search Now" to the count line, against the finder's own walk of the same
// tree, and how long the window went without answering messages meanwhile.
#include "FileListModel.h"
#include "FileText.h"
#include "FinderBenchTree.h"
#include "VeskApplication.h"
#include "VeskFindFile.h"
#include "uMain.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int Folders = 5000;
constexpr int Files = 50000;

std::unique_ptr<vesk::bench::TFinderBenchTree> Tree;

void BM_FinderWalk(benchmark::State& state) {
    int found = 0;
    for (auto _ : state) {
        vesk::TVeskFindFile finder;
        std::int64_t bytes = 0;
        finder.OnFileFound = [&](vesk::TVeskFindFile&, std::string, const vesk::TSearchRec& rec) {
            bytes += rec.Size;
        };
        finder.SetFileMasks({Tree->Root() + "*.dfm"});
        finder.Execute();
        benchmark::DoNotOptimize(bytes);
        found = finder.FileCount();
    }
    state.counters["files"] = found;
}

// Argument 1: the window as it is; 0: without letting messages through after each file, to
// show what that costs.
void BM_WindowSearch(benchmark::State& state) {
    vesk::TfrmMain form;
    if (state.range(0) == 0) form.VeskFindFile1.ProcessMessages = {};
    form.show();
    QCoreApplication::processEvents();

    // A timer that fires as often as the window lets it: the longest gap between two ticks
    // is the longest time the window did not answer messages.
    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0, ticks = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        ++ticks;
    });

    for (auto _ : state) {
        form.edDirectory->setText(QString::fromStdString(Tree->Root()));
        form.StatusPanels[0]->clear();
        clock.start();
        lastTick = 0;
        probe.start(1);
        form.btnSearch->click();
        probe.stop();
        if (form.StatusPanels[0]->text().isEmpty()) state.SkipWithError("no count line");
    }
    state.counters["rows"] = form.StatusPanels[0]->text().section(' ', 0, 0).toInt();
    state.counters["longest_gap_ms"] = static_cast<double>(longestGap) / 1e6;
    state.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}

// The pieces of one row, each on its own.
void BM_RowPart(benchmark::State& state) {
    const std::uint64_t fileTime = 133547127090000000ull;
    std::int64_t size = 1536;
    vesk::TFileListModel list;
    const QString path = QStringLiteral("/home/user/Projects/Forms/");
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(vesk::FormatFileSize(++size));
            break;
        case 1:
            benchmark::DoNotOptimize(
                vesk::FileTimeToDateTime(fileTime + static_cast<std::uint64_t>(size++)));
            break;
        case 2:
            benchmark::DoNotOptimize(
                vesk::DateTimeText(45358.5 + 1e-6 * static_cast<double>(size++)));
            break;
        case 3: {
            vesk::TFileRow row;
            row.Caption = QStringLiteral("unit.dfm");
            list.AddRow(path, std::move(row));
            break;
        }
        case 4:
            QCoreApplication::processEvents();
            break;
        }
    }
}

BENCHMARK(BM_RowPart)->DenseRange(0, 4)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FinderWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window stores its settings when it closes: keep them away from the user's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    vesk::TVeskApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Tree = std::make_unique<vesk::bench::TFinderBenchTree>(Folders, Files, Files, 4);
    vesk::bench::TRatioReporter reporter("BM_FinderWalk",
                                         {"BM_WindowSearch/1", "BM_WindowSearch/0"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Tree.reset();
    benchmark::Shutdown();
    return 0;
}
