// bench_to_binary: text back to binary beside binary to text, in memory over the realistic
// corpus. Both count the binary form's bytes, so their bytes_per_second compare directly.
#include "BinaryFormWriter.h"
#include "ConvertTextToDfm.h"
#include "CorpusFiles.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One corpus form in both directions' input: Text is converted from Binary before timing starts,
// using the same code page.
struct TForm {
    std::string Binary;
    std::string Text;
    unsigned CodePage;
};

// BinaryBytes must equal the summed sizes of the Binary members, as the throughput figures are
// worked out from it.
struct TForms {
    std::vector<TForm> Forms;
    std::int64_t BinaryBytes = 0;
};

void ToText(benchmark::State& state, const TForms* forms) {
    for (auto _ : state) {
        for (const TForm& form : forms->Forms) {
            // A new stream for each conversion, so that reading starts at the beginning. Making it
            // is part of the measured time.
            vesk::TMemoryStream input{std::string_view(form.Binary)};
            const vesk::TDfmText text =
                vesk::ConvertDfmToText(input, vesk::TCodePage::Get(form.CodePage));
            benchmark::DoNotOptimize(text.Bytes().data());
        }
    }
    state.SetBytesProcessed(state.iterations() * forms->BinaryBytes);
}

// The whole conversion: read the text, write the binary, read that back and compare.
void ToBinary(benchmark::State& state, const TForms* forms) {
    for (auto _ : state) {
        for (const TForm& form : forms->Forms) {
            const std::string binary = vesk::ConvertTextToDfm(form.Text, {form.CodePage});
            benchmark::DoNotOptimize(binary.data());
        }
    }
    // Counts the binary size although the input is text: 10 iterations over 3,000,000 binary bytes
    // report 30,000,000, however long the texts are.
    state.SetBytesProcessed(state.iterations() * forms->BinaryBytes);
}

// Reading the text and writing the binary, without the check.
void ToBinaryUnchecked(benchmark::State& state, const TForms* forms) {
    for (auto _ : state) {
        for (const TForm& form : forms->Forms) {
            vesk::TFormValues values =
                vesk::TTextFormReader::Read(form.Text, vesk::TCodePage::Get(form.CodePage));
            // Has to come between Read and Write, since Write takes the values this step has
            // worked on.
            vesk::TBinaryFormWriter::ResolveStrings(values, vesk::TStringMode::Bytes);
            const std::string binary = vesk::TBinaryFormWriter::Write(values);
            benchmark::DoNotOptimize(binary.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * forms->BinaryBytes);
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the benchmark library sees the arguments, because the check below ends the
    // program with 1 on any it does not know.
    const vesk::TCorpusFiles corpus =
        vesk::TCorpusFiles::LoadFromArguments(argc, argv, VESK_BENCH_CORPUS_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The registered benchmarks keep a pointer to this object, so it must live, and stay
    // unchanged, until they have run.
    TForms forms;
    std::int64_t textBytes = 0;
    for (const auto& file : corpus.Forms) {
        vesk::TMemoryStream input{std::string_view(file.Bytes)};
        const vesk::TDfmText text =
            vesk::ConvertDfmToText(input, vesk::TCodePage::Get(file.CodePage));
        // The text is copied into its own string because the conversion result is gone after this
        // pass of the loop.
        forms.Forms.push_back({file.Bytes, std::string(text.Bytes()), file.CodePage});
        forms.BinaryBytes += static_cast<std::int64_t>(file.Bytes.size());
        textBytes += static_cast<std::int64_t>(text.Bytes().size());
    }
    // Goes to stderr, which keeps the benchmark results on stdout free of it.
    std::fprintf(stderr, "realistic: %zu forms, %lld bytes binary, %lld bytes text\n",
                 forms.Forms.size(), static_cast<long long>(forms.BinaryBytes),
                 static_cast<long long>(textBytes));

    benchmark::RegisterBenchmark("ToText/realistic", ToText, &forms)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ToBinary/realistic", ToBinary, &forms)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ToBinaryUnchecked/realistic", ToBinaryUnchecked, &forms)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
