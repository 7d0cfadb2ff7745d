#pragma once
// A scratch folder for one test, removed again with everything in it.
#include <string>

namespace vesk::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root, ending with "/".
    const std::string& Root() const { return FRoot; }
    // Paths are relative to the root; parent folders are made as needed.
    void File(const std::string& rel, const std::string& content = "x") const;
    void Folder(const std::string& rel) const;
    void Link(const std::string& rel, const std::string& target) const;
    void Fifo(const std::string& rel) const;

private:
    std::string FRoot;
};

} // namespace vesk::test
