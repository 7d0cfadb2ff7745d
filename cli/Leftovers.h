// What interrupted conversions leave beside the forms that veskdfm's paths select.
#pragma once

#include "FormPaths.h"

#include <functional>
#include <string>
#include <vector>

namespace vesk {

// Sorts the files of a walked folder, or a path named as given, into forms and what a
// replacement left beside them. A form's backup or temporary file (its name followed by ".bak"
// or ".tmp") is never a form itself, whatever the mask. A temporary file beside a form is left
// over from an interrupted conversion: a warning. A form that is missing while its backup or
// temporary file holds a form was lost by one: an error that says how to get it back.
class TLeftovers {
public:
    // isForm tells the names of form files (the mask's test).
    explicit TLeftovers(std::function<bool(const std::string& name)> isForm);

    // Whether a walk hands the name on to SortFolder: a form's name, or one with a suffix.
    bool Wanted(const std::string& name) const;

    // The wanted names a walk found in folder (which ends with the separator), in its order.
    // The forms among them go to files, in that order.
    void SortFolder(const std::string& folder, const std::vector<std::string>& names,
                    std::vector<std::string>& files, std::vector<TPathError>& errors,
                    std::vector<TPathError>& warnings) const;

    // A path named as given: false when it is missing and its leftovers were reported, so
    // that it is not taken on.
    bool SortNamed(const std::string& path, std::vector<TPathError>& errors,
                   std::vector<TPathError>& warnings) const;

private:
    // The name without a replacement's suffix, when it has one and the rest is a form's name.
    bool FormOf(const std::string& name, std::string& form, bool& temporary) const;

    std::function<bool(const std::string&)> FIsForm;
};

} // namespace vesk
