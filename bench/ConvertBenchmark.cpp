// bench_convert: converter throughput in memory over the realistic corpus and the large form,
// each beside a plain copy of the same bytes as the physical reference.
#include "ConvertDfmToText.h"
#include "CorpusFiles.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vesk::TCorpusFiles;

// The input streams and code pages of a set of files, made once outside the timed loop.
struct TInputs {
    // The three vectors grow together in Add, so index i means the same file in each of them.
    std::vector<vesk::TMemoryStream> Streams;
    std::vector<const vesk::TCodePage*> CodePages;
    // Views into the corpus files, not copies: the TCorpusFiles object must outlive this struct
    // and its strings must stay unchanged.
    std::vector<std::string_view> Bytes;
    std::int64_t Total = 0;

    void Add(const TCorpusFiles::TFile& file) {
        Streams.emplace_back(std::string_view(file.Bytes));
        CodePages.push_back(&vesk::TCodePage::Get(file.CodePage));
        Bytes.push_back(file.Bytes);
        Total += static_cast<std::int64_t>(file.Bytes.size());
    }
};

// Converts the whole set once per iteration. The streams are reused between iterations, and the
// result is dropped after each file, so its release is part of the measured time.
void Convert(benchmark::State& state, TInputs* inputs) {
    std::int64_t text = 0;
    for (auto _ : state) {
        // Reset on each pass, so the ratio below compares one pass of output with one pass of
        // input, however many iterations ran.
        text = 0;
        for (std::size_t i = 0; i < inputs->Streams.size(); ++i) {
            // The previous pass left the stream read, so it has to be rewound before it can be
            // converted again.
            inputs->Streams[i].SetPosition(0);
            const vesk::TDfmText result =
                vesk::ConvertDfmToText(inputs->Streams[i], *inputs->CodePages[i]);
            benchmark::DoNotOptimize(result.Bytes().data());
            text += static_cast<std::int64_t>(result.Bytes().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * inputs->Total);
    state.counters["files"] = static_cast<double>(inputs->Streams.size());
    state.counters["text/input"] = static_cast<double>(text) / static_cast<double>(inputs->Total);
}

void Copy(benchmark::State& state, TInputs* inputs) {
    for (auto _ : state) {
        for (std::string_view bytes : inputs->Bytes) {
            // A plain new leaves the buffer uninitialised; std::make_unique would zero it first
            // and add a second write to the reference.
            std::unique_ptr<char[]> fresh(new char[bytes.size()]);
            std::memcpy(fresh.get(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(fresh.get());
            // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be
            // dropped as a dead store.
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * inputs->Total);
}

} // namespace

int main(int argc, char** argv) {
    // Runs before the library parses the arguments, since --corpus would be reported as
    // unrecognized further down.
    const TCorpusFiles corpus = TCorpusFiles::LoadFromArguments(argc, argv, VESK_BENCH_CORPUS_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The registered benchmarks keep pointers to these two, so they have to be filled before the
    // run and stay alive until it ends.
    TInputs realistic, large;
    for (const auto& file : corpus.Forms)
        realistic.Add(file);
    large.Add(corpus.Large);
    std::fprintf(stderr, "realistic: %zu forms, %lld bytes; large: %lld bytes\n",
                 realistic.Streams.size(), static_cast<long long>(realistic.Total),
                 static_cast<long long>(large.Total));

    benchmark::RegisterBenchmark("Convert/realistic", Convert, &realistic)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Copy/realistic", Copy, &realistic)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Convert/large", Convert, &large)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Copy/large", Copy, &large)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
