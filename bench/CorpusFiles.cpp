/*
 * Fills the benchmarks' corpus from a folder and makes up what is absent, so that a benchmark can
 * run without one. The argument version strips the folder option and passes its value to Load,
 * which reads the matches through ReadForm. The realistic forms and the large form are judged
 * separately, and the generator steps in for whichever came out empty.
 */
#include "CorpusFiles.h"

#include "FormGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vesk {

namespace {

TCorpusFiles::TFile ReadForm(const std::filesystem::path& path) {
    TCorpusFiles::TFile file;
    file.Name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    file.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // For "form-00001-949.dfm" the stem is "form-00001-949", and the digits after its last dash
    // give 949.
    const std::string stem = path.stem().string();
    const auto dash = stem.rfind('-');
    if (dash != std::string::npos)
        file.CodePage = static_cast<unsigned>(std::atoi(stem.c_str() + dash + 1));
    return file;
}

} // namespace

TCorpusFiles TCorpusFiles::Load(const std::filesystem::path& dir) {
    TCorpusFiles corpus;
    // With an error code, a folder that cannot be opened yields an empty loop instead of an
    // exception, and generation takes over.
    std::error_code ec;
    std::vector<std::filesystem::path> forms;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".dfm") continue;
        if (name.rfind("form-", 0) == 0) forms.push_back(entry.path());
        if (name.rfind("large-", 0) == 0) corpus.Large = ReadForm(entry.path());
    }
    // Directory order is unspecified; sorting gives the benchmarks the same sequence on every run.
    std::sort(forms.begin(), forms.end());
    for (const auto& path : forms)
        corpus.Forms.push_back(ReadForm(path));

    const TFormGenerator generator;
    if (corpus.Forms.empty()) {
        corpus.Generated = true;
        for (int i = 1; i <= 300; ++i) {
            TGeneratedForm form = generator.Realistic(i);
            corpus.Forms.push_back({form.Name, std::move(form.Bytes), form.CodePage});
        }
    }
    if (corpus.Large.Bytes.empty()) {
        corpus.Generated = true;
        TGeneratedForm form = generator.Large(64'000'000);
        corpus.Large = {form.Name, std::move(form.Bytes), form.CodePage};
    }
    return corpus;
}

TCorpusFiles TCorpusFiles::LoadFromArguments(int& argc, char** argv,
                                             const std::string& defaultDir) {
    std::string dir = defaultDir;
    // The kept arguments slide down in place: with the option at index 2 of 4 arguments, argv[3]
    // moves to argv[2] and argc becomes 3.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            dir = argv[i] + 9;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    TCorpusFiles corpus = Load(dir);
    if (corpus.Generated)
        std::fprintf(stderr, "corpus folder %s incomplete: generated the missing forms\n",
                     dir.c_str());
    return corpus;
}

} // namespace vesk
