// bench_verify: the cost of the conversion check and the text reader's throughput, in memory
// over the realistic corpus and the large form.
//   Convert          ConvertDfmToText alone (the reference)
//   ConvertVerified  the same, then TConversionVerifier::Verify on its text (target: at most
//                    1.25 times Convert)
//   ReadText         TTextFormReader over the converter's texts; bytes_per_second counts text
//                    (target: 400 MB/s on one core)
#include "ConversionVerifier.h"
#include "ConvertDfmToText.h"
#include "CorpusFiles.h"
#include "MemoryStream.h"
#include "RatioReporter.h"
#include "TextFormReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vesk::TCorpusFiles;

// Input streams, code pages and the converter's texts, made once outside the timed loops.
struct TInputs {
    // Streams, CodePages and Texts run in parallel: index i means the same form in all three. Add
    // appends one item to each, and the loops below rely on their equal length.
    std::vector<vesk::TMemoryStream> Streams;
    std::vector<const vesk::TCodePage*> CodePages;
    std::vector<std::string> Texts;
    // Total counts binary bytes for Convert, TextTotal counts text bytes for ReadText.
    std::int64_t Total = 0;
    std::int64_t TextTotal = 0;

    void Add(const TCorpusFiles::TFile& file) {
        Streams.emplace_back(std::string_view(file.Bytes));
        // Held as a pointer, since a vector cannot hold the reference that Get returns.
        CodePages.push_back(&vesk::TCodePage::Get(file.CodePage));
        // This conversion leaves the stored stream's position moved, one reason why Convert
        // rewinds before it reads.
        const vesk::TDfmText text = vesk::ConvertDfmToText(Streams.back(), *CodePages.back());
        Texts.emplace_back(text.Bytes());
        Total += static_cast<std::int64_t>(file.Bytes.size());
        TextTotal += static_cast<std::int64_t>(Texts.back().size());
    }
};

// One function serves both variants, so the verified run differs from its reference by the rewind
// and the Verify call and nothing else in the loop.
void Convert(benchmark::State& state, TInputs* inputs, bool verify) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < inputs->Streams.size(); ++i) {
            // The previous pass, or Add before the first one, has read this stream; without the
            // rewind the conversion would not start at the form's first byte.
            inputs->Streams[i].SetPosition(0);
            const vesk::TDfmText result =
                vesk::ConvertDfmToText(inputs->Streams[i], *inputs->CodePages[i]);
            if (verify) {
                // Verify takes the same stream that the conversion has just read, so it has to
                // start from the beginning again.
                inputs->Streams[i].SetPosition(0);
                vesk::TConversionVerifier::Verify(inputs->Streams[i], result.Bytes(),
                                                  *inputs->CodePages[i], "bench");
            }
            benchmark::DoNotOptimize(result.Bytes().data());
        }
    }
    // The binary bytes count once per pass even when Verify goes over the form a second time, so
    // the cost of the check shows as a lower rate.
    state.SetBytesProcessed(state.iterations() * inputs->Total);
}

// Works on the stored texts and touches no stream, so it needs no rewinding and its time holds no
// conversion.
void ReadText(benchmark::State& state, TInputs* inputs) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < inputs->Texts.size(); ++i) {
            const vesk::TFormValues values =
                vesk::TTextFormReader::Read(inputs->Texts[i], *inputs->CodePages[i]);
            benchmark::DoNotOptimize(values.Items.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * inputs->TextTotal);
}

} // namespace

int main(int argc, char** argv) {
    const TCorpusFiles corpus = TCorpusFiles::LoadFromArguments(argc, argv, VESK_BENCH_CORPUS_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Kept apart so that the single large form gets its own figures and does not weigh on those of
    // the realistic corpus.
    TInputs realistic, large;
    for (const auto& file : corpus.Forms)
        realistic.Add(file);
    large.Add(corpus.Large);
    std::fprintf(stderr, "realistic: %zu forms, %lld bytes, %lld bytes of text\n",
                 realistic.Streams.size(), static_cast<long long>(realistic.Total),
                 static_cast<long long>(realistic.TextTotal));

    benchmark::RegisterBenchmark("Convert", Convert, &realistic, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ConvertVerified", Convert, &realistic, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadText", ReadText, &realistic)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ConvertLarge", Convert, &large, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ConvertVerifiedLarge", Convert, &large, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadTextLarge", ReadText, &large)->Unit(benchmark::kMillisecond);
    // These names must match the registrations above: renaming "Convert" or "ConvertVerified"
    // there needs the same change here. The large pair is not passed to the reporter.
    vesk::bench::TRatioReporter reporter("Convert", {"ConvertVerified"});
    // The reporter passed here takes the place of the library's default display reporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
