#include "Leftovers.h"

#include "ConvertDfmToText.h"
#include "FileReplacement.h"
#include "FileStream.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include "NameFold.h"
#endif

namespace vesk {

namespace {

// Names compare as the file system compares them.
bool SameName(std::string_view a, std::string_view b) {
#ifdef _WIN32
    return CompareNamesIgnoreCase(a, b) == 0;
#else
    return a == b;
#endif
}

bool EndsWith(const std::string& name, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return name.size() > length && SameName(std::string_view(name).substr(name.size() - length),
                                            std::string_view(suffix, length));
}

std::string NameOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t at = path.find_last_of("\\/:");
#else
    const std::size_t at = path.rfind('/');
#endif
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Whether the file holds a binary or a text form: a leftover of a conversion, not some other
// file that happens to have such a name.
bool HoldsForm(const std::string& path) {
    try {
        TFileStream file(PathFromUtf8(path), TFileMode::fmOpenRead);
        return DetectDfmFormatStrictly(file) != dfUnknown;
    } catch (const Exception&) {
        return false;
    }
}

// How to get a missing form back from what an interrupted conversion left.
std::string MissingReason(const std::string& form, bool backup, bool temporary) {
    const std::string tmp = form + TemporarySuffix;
    const std::string bak = form + BackupSuffix;
    if (backup && temporary)
        return "missing: an interrupted conversion left the new file in " + tmp +
               " and the old one in " + bak + "; rename " + tmp + " to " + form +
               " to finish it, or " + bak + " to " + form + " to undo it";
    if (backup)
        return "missing: " + bak + " holds the old file; rename it to " + form + " to get it back";
    return "missing: an interrupted conversion left the new file in " + tmp + "; rename it to " +
           form + " to get it back";
}

// A replacement under way holds the file: what lies beside it is its own, not left over. The
// form moved aside is held at its backup name.
bool InProgress(const std::string& path) {
    return TFileReplacement::InProgress(PathFromUtf8(path));
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(path), error));
}

std::string LeftoverReason(const std::string& form) {
    return "left over by an interrupted conversion of " + form;
}

} // namespace

TLeftovers::TLeftovers(std::function<bool(const std::string& name)> isForm)
    : FIsForm(std::move(isForm)) {}

bool TLeftovers::FormOf(const std::string& name, std::string& form, bool& temporary) const {
    for (const char* suffix : {TemporarySuffix, BackupSuffix}) {
        if (!EndsWith(name, suffix)) continue;
        std::string stem = name.substr(0, name.size() - std::strlen(suffix));
        if (!FIsForm(stem)) continue;
        form = std::move(stem);
        temporary = suffix == TemporarySuffix;
        return true;
    }
    return false;
}

bool TLeftovers::Wanted(const std::string& name) const {
    std::string form;
    bool temporary;
    return FIsForm(name) || FormOf(name, form, temporary);
}

void TLeftovers::SortFolder(const std::string& folder, const std::vector<std::string>& names,
                            std::vector<std::string>& files, std::vector<TPathError>& errors,
                            std::vector<TPathError>& warnings) const {
    const auto present = [&names](const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&name](const std::string& n) { return SameName(n, name); });
    };
    std::vector<std::string> missing; // forms, each once, in the order their leftovers came
    for (const std::string& name : names) {
        std::string form;
        bool temporary = false;
        if (!FormOf(name, form, temporary)) {
            if (FIsForm(name)) files.push_back(folder + name);
        } else if (present(form)) {
            if (temporary && TFileReplacement::TemporaryLeftOver(PathFromUtf8(folder + form)))
                warnings.push_back({folder + name, LeftoverReason(form)});
        } else if (std::none_of(missing.begin(), missing.end(),
                                [&form](const std::string& m) { return SameName(m, form); })) {
            missing.push_back(form);
        }
    }
    for (const std::string& form : missing) {
        const bool backup = present(form + BackupSuffix) && HoldsForm(folder + form + BackupSuffix);
        const bool temporary =
            present(form + TemporarySuffix) && HoldsForm(folder + form + TemporarySuffix);
        // Another run that moved the form aside while the folder was listed has finished by
        // now when the form stands at its name again: nothing is missing.
        if ((backup || temporary) && !InProgress(folder + form + BackupSuffix) &&
            !Exists(folder + form))
            errors.push_back({folder + form, MissingReason(form, backup, temporary)});
    }
}

bool TLeftovers::SortNamed(const std::string& path, std::vector<TPathError>& errors,
                           std::vector<TPathError>& warnings) const {
    const std::string form = NameOf(path);
    if (Exists(path)) {
        if (TFileReplacement::TemporaryLeftOver(PathFromUtf8(path)))
            warnings.push_back({path + TemporarySuffix, LeftoverReason(form)});
        return true;
    }
    const bool backup = HoldsForm(path + BackupSuffix);
    const bool temporary = HoldsForm(path + TemporarySuffix);
    if ((!backup && !temporary) || InProgress(path + BackupSuffix))
        return true; // fails as a file that cannot be opened
    errors.push_back({path, MissingReason(form, backup, temporary)});
    return false;
}

} // namespace vesk
