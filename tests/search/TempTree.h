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

    // The root, ending with the system's separator.
    const std::string& Root() const { return FRoot; }
    // Root + rel, with rel's '/' turned into the system's separator.
    std::string Path(const std::string& rel) const;
    // Paths are relative to the root; parent folders are made as needed.
    void File(const std::string& rel, const std::string& content = "x") const;
    void Folder(const std::string& rel) const;
    // A symbolic link (to a folder when target, relative to the link's folder, is one); false
    // when the system made none (Windows without the right to, wine).
    [[nodiscard]] bool Link(const std::string& rel, const std::string& target) const;
    // Windows only: a junction at rel to the folder target (relative to the root); false when
    // the file system has none.
    [[nodiscard]] bool Junction(const std::string& rel, const std::string& target) const;
    // POSIX only.
    void Fifo(const std::string& rel) const;
    // Hides an entry: Windows sets the hidden attribute; elsewhere a name starting with "."
    // is what hides it, so rel must have one.
    void Hide(const std::string& rel) const;
    void MakeReadOnly(const std::string& rel) const;
    // Windows only: sets the system attribute.
    void MarkSystem(const std::string& rel) const;

private:
    std::string FRoot;
};

} // namespace vesk::test
