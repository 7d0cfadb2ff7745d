// The IDE's rule for the names of a form's components, checked object by object as a form is
// read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesk {

// The components one owner holds have names that differ in more than the case of ASCII letters
// (the IDE refuses to load a form that has two of one name). The root object owns every
// component below it, except what an inline frame holds: the frame owns that. An object the text
// marks inherited may stand for a frame as well (the text form writes an inherited frame so), so
// what it holds is checked among itself only: a form the IDE loads is never refused for it. Two
// inherited entries of one name speak of the one component of the ancestor and pass.
class TComponentNames {
public:
    // The component that had a name first.
    struct TEarlier {
        std::string Path;   // "Form1.Panel1.Button2"
        std::size_t Offset; // where it was entered
    };

    // An object begins inside the last one that began and has not ended: its object name (UTF-8,
    // may be empty), class name, filer flags (ffInherited, ffInline) and where it stands. Returns
    // the component of the same owner that has the name already, when the IDE would refuse them.
    std::optional<TEarlier> Enter(std::string_view name, std::string_view className, int flags,
                                  std::size_t offset);
    // The object entered last ends.
    void Leave();
    // The object entered last: the names (class names where there is none) from the root on.
    const std::string& Path() const { return FPath; }

private:
    struct TKnown {
        std::string Path;
        std::size_t Offset;
        bool Inherited;
    };
    struct TOpen {
        std::size_t PathLength; // of the path before this object
        bool OwnsNames;
    };

    std::string FPath;
    std::vector<TOpen> FOpen;
    std::vector<std::unordered_map<std::string, TKnown>> FOwners; // by name in lower case
};

} // namespace vesk
