#pragma once
// A generated folder tree for timing folder walks: many folders of mixed files, some of them
// form files, created in a scratch folder and removed again.
#include <string>

namespace vesk::bench {

class TFinderBenchTree {
public:
    // Form files hold form when it is given, else a few bytes like the other files.
    TFinderBenchTree(int folders, int files, int formFiles, int maxDepth,
                     const std::string& form = {});
    ~TFinderBenchTree();
    TFinderBenchTree(const TFinderBenchTree&) = delete;
    TFinderBenchTree& operator=(const TFinderBenchTree&) = delete;

    // The root, ending with "/".
    const std::string& Root() const { return FRoot; }
    int FormFiles() const { return FFormFiles; }

private:
    std::string FRoot;
    int FFormFiles;
};

} // namespace vesk::bench
