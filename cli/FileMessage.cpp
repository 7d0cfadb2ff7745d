/*
 * Builds the message lines, passing paths and texts through PrintablePath. FileError chooses the
 * line's shape by the failure's type, and ReasonAbout first takes out a path the line would
 * otherwise show twice.
 */
#include "FileMessage.h"

#include "Exceptions.h"
#include "PrintablePath.h"

#include <new>

namespace vesk {

std::string FileMessage(const std::string& path, const std::string& text) {
    return "veskdfm: " + PrintablePath(path) + ": " + PrintablePath(text);
}

std::string FileWarning(const std::string& path, const std::string& text) {
    return FileMessage(path, "warning: " + text);
}

std::string ReasonAbout(const std::string& path, const std::string& message) {
    const std::string quoted = '"' + path + '"';
    const std::size_t at = message.find(quoted);
    // Only a lead-in without other names: "Cannot rename "A" to "B"" keeps both.
    if (path.empty() || at == std::string::npos || message.find('"') != at) return message;
    // For the path a.dfm, 'Cannot open file "a.dfm". Access denied' gives 'Access denied': rest
    // starts after the closing quote and skips the ". ". Other text directly after the quote
    // leaves the message whole.
    std::size_t rest = at + quoted.size();
    if (message.compare(rest, 2, ". ") == 0 || message.compare(rest, 2, ": ") == 0)
        rest += 2;
    else if (message.compare(rest, 1, " ") == 0)
        rest += 1;
    else if (rest != message.size())
        return message;
    // A message that ends with the quoted path has no reason to cut out, so it stays whole instead
    // of becoming empty.
    return rest == message.size() ? message : message.substr(rest);
}

std::string FileError(const std::string& path, const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure)) return FileMessage(path, OutOfMemoryText);
    if (const auto* text = dynamic_cast<const ETextFormError*>(&failure))
        return PrintablePath(path) + ':' + std::to_string(text->Line()) + ':' +
               std::to_string(text->Column()) + ": " + PrintablePath(text->Reason());
    return FileMessage(path, ReasonAbout(path, failure.what()));
}

} // namespace vesk
