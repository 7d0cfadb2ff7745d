// A console reporter that, after the usual table, prints each measured benchmark's time as a
// multiple of a reference benchmark's: the figure the speed targets are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vesk::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Names are "BM_Function" or "BM_Function/args"; the median stands for a repeated run.
    TRatioReporter(std::string reference, std::vector<std::string> measured)
        : FReference(std::move(reference)), FMeasured(std::move(measured)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred &&
                (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
                FTimes[r.run_name.function_name +
                       (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reference = FTimes.find(FReference);
        if (reference == FTimes.end() || reference->second <= 0) return;
        for (const std::string& name : FMeasured)
            if (const auto measured = FTimes.find(name); measured != FTimes.end())
                std::printf("%s / %s = %.2f\n", name.c_str(), FReference.c_str(),
                            measured->second / reference->second);
    }

private:
    std::string FReference;
    std::vector<std::string> FMeasured;
    std::map<std::string, double> FTimes;
};

} // namespace vesk::bench
