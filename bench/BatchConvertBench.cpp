// The main window's "Convert Now" over 10,000 checked binary forms of the realistic corpus, run
// offscreen, against "veskdfm convert" on a fresh copy of the same files. Each iteration
// converts its own copy; copying and the search that fills the list are not timed.
//
//   bench_batch_convert [--forms=N] [--benchmark_repetitions=3]
#include "BatchConverter.h"
#include "Dialogs.h"
#include "FormGenerator.h"
#include "VeskApplication.h"
#include "uMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Both sides read every form with this code page; the corpus mixes 949 and 1252 forms, and
// 949 reads both without failing.
constexpr unsigned CodePage = 949;

int Forms = 10000;
std::unique_ptr<QTemporaryDir> Scratch;
fs::path Source; // the generated forms, never converted

void GenerateCorpus() {
    Source = fs::path(Scratch->path().toStdString()) / "source";
    fs::create_directories(Source);
    // The seed of dfm_corpus_gen: the same forms as "dfm_corpus_gen --count N".
    const vesk::TFormGenerator generator(20240611);
    std::size_t bytes = 0;
    for (int i = 1; i <= Forms; ++i) {
        const vesk::TGeneratedForm form = generator.Realistic(i);
        std::ofstream out(Source / form.Name, std::ios::binary);
        out.write(form.Bytes.data(), static_cast<std::streamsize>(form.Bytes.size()));
        if (!out) throw std::runtime_error("cannot write the corpus");
        bytes += form.Bytes.size();
    }
    std::fprintf(stderr, "%d forms, %zu bytes\n", Forms, bytes);
}

// A fresh copy of the corpus in a folder of its own.
fs::path FreshCopy(const char* name) {
    const fs::path dir = fs::path(Scratch->path().toStdString()) / name;
    fs::remove_all(dir);
    fs::copy(Source, dir);
#ifndef _WIN32
    // The copy's dirty pages would otherwise be written back while the conversion is timed.
    ::sync();
#endif
    return dir;
}

void BM_WindowBatch(benchmark::State& state) {
    int converted = 0;
    vesk::TDialogs::SetSeam([&](const vesk::TDialogRequest& r) {
        if (r.Text.endsWith(" files converted."))
            converted = r.Text.section(' ', 0, 0).toInt();
        else
            state.SkipWithError(r.Text.toStdString().c_str());
        return QMessageBox::Ok;
    });
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = FreshCopy("window");
        auto form = std::make_unique<vesk::TfrmMain>();
        form->show();
        form->Converter->Text.CodePage = CodePage;
        form->chkBackup->setChecked(false);
        form->edDirectory->setText(QString::fromStdString(dir.string() + "/"));
        form->btnSearch->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        form->btnConvert->click(); // returns once the count has been shown

        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    vesk::TDialogs::SetSeam({});
    if (converted != Forms) state.SkipWithError("not every form was converted");
    state.counters["forms"] = converted;
}

void BM_CliConvert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = FreshCopy("cli");
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        state.ResumeTiming();

        cli.start(VESK_CLI_PATH, {"convert", "--codepage", QString::number(CodePage),
                                  QString::fromStdString(dir.string())});
        cli.waitForFinished(-1);

        if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
            state.SkipWithError(cli.readAllStandardError().constData());
    }
    state.counters["forms"] = Forms;
}

BENCHMARK(BM_WindowBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CliConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window stores its settings when it closes: keep them away from the user's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--forms=", 8) == 0) Forms = std::atoi(argv[i] + 8);
    vesk::TVeskApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Scratch = std::make_unique<QTemporaryDir>();
    GenerateCorpus();
    vesk::bench::TRatioReporter reporter("BM_CliConvert", {"BM_WindowBatch"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Scratch.reset();
    benchmark::Shutdown();
    return 0;
}
