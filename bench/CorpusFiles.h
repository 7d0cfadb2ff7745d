// The benchmark corpus held in memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

// Form files read from the corpus folder, or generated when it holds none.
class TCorpusFiles {
public:
    struct TFile {
        std::string Name;
        std::string Bytes;
        unsigned CodePage = 949; // from the name's last part, "form-00001-949.dfm"
    };

    // The realistic forms ("form-*.dfm") and the large form ("large-*.dfm") of dir; what the
    // folder lacks is generated with the generator's defaults (300 forms, 64 MB).
    static TCorpusFiles Load(const std::filesystem::path& dir);

    // Takes "--corpus=DIR" out of the program's arguments (the rest is the benchmark library's)
    // and loads that folder, or defaultDir without it; says on standard error when it generated.
    static TCorpusFiles LoadFromArguments(int& argc, char** argv, const std::string& defaultDir);

    std::vector<TFile> Forms;
    TFile Large;
    bool Generated = false; // true when anything was generated instead of read
};

} // namespace vesk
