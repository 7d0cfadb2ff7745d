// The viewer on a large text form: opening it until the visible part is coloured, and the
// lexer's throughput over the whole text.
#include "ConvertDfmToText.h"
#include "DfmLexer.h"
#include "DfmTextFile.h"
#include "DfmTokenizer.h"
#include "FormGenerator.h"
#include "MemoryStream.h"
#include "uDfmView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::size_t TextBytes = 20'000'000;

// Realistic forms converted to text and joined until the text is 20 MB: properties,
// strings with escapes, nested objects and picture data in braces.
const std::string& LargeText() {
    static const std::string text = [] {
        const vesk::TFormGenerator generator;
        std::string all;
        for (int i = 0; all.size() < TextBytes; ++i) {
            const vesk::TGeneratedForm form = generator.Realistic(i);
            vesk::TMemoryStream input(form.Bytes);
            vesk::TMemoryStream output;
            vesk::ConvertDfmStream(input, output, form.CodePage);
            all += output.Bytes();
        }
        return all;
    }();
    return text;
}

QString LargeFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString name = dir.filePath(QStringLiteral("large.dfm"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        const std::string& text = LargeText();
        file.write(text.data(), static_cast<qint64>(text.size()));
        return name;
    }();
    return path;
}

// Assigning the name reads, decodes and shows the file; the repaint colours what is visible.
void BM_OpenLargeForm(benchmark::State& state) {
    const QString path = LargeFile();
    vesk::TfrmDfmView* viewer = vesk::ShowDfmView();
    viewer->SetCodePage(1252);
    QApplication::processEvents();
    long styled = 0;
    for (auto _ : state) {
        viewer->SetFileName(path);
        viewer->SynEdit1->viewport()->repaint();
        styled = viewer->SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        state.PauseTiming();
        viewer->SetFileName(QString());
        state.ResumeTiming();
    }
    state.counters["styled_bytes"] = static_cast<double>(styled);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargeText().size()));
    vesk::FreeDfmView();
}
BENCHMARK(BM_OpenLargeForm)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading and decoding alone: bytes, code page, line ends.
void BM_ReadLargeForm(benchmark::State& state) {
    const std::filesystem::path path = LargeFile().toStdString();
    for (auto _ : state) {
        const vesk::TViewerText text = vesk::TDfmTextFile::Read(path, 1252);
        benchmark::DoNotOptimize(text.Text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargeText().size()));
}
BENCHMARK(BM_ReadLargeForm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's own styling path over the whole document, as scrolling to the end needs.
void BM_LexerWholeText(benchmark::State& state) {
    QsciScintilla editor;
    editor.setUtf8(true);
    auto* lexer = new vesk::TDfmLexer(&editor);
    editor.setLexer(lexer);
    editor.setText(QString::fromUtf8(LargeText()));
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (auto _ : state) {
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        if (editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) != length) std::abort();
    }
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_LexerWholeText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tokenizer alone, without the editor's copies.
void BM_TokenizerWholeText(benchmark::State& state) {
    const std::string& text = LargeText();
    std::vector<std::uint8_t> classes(text.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vesk::TDfmTokenizer::Classify(text.data(), text.size(), false, classes.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizerWholeText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The viewer reads its placement; keep the user's own settings out of it.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
