// The one format of veskdfm's lines about a file, for every command: "veskdfm: PATH: text",
// and "PATH:LINE:COLUMN: reason" for a text form that does not read, as compilers write them
// so that editors and the problem matchers of CI services take the reader to the place.
#pragma once

#include <exception>
#include <string>

namespace vesk {

// "veskdfm: PATH: text", the path and the text printable (see PrintablePath).
std::string FileMessage(const std::string& path, const std::string& text);

// "veskdfm: PATH: warning: text", for what does not fail the run.
std::string FileWarning(const std::string& path, const std::string& text);

// The line for a failure about the file at path: "PATH:LINE:COLUMN: reason" for a text form
// that does not read, "out of memory" for std::bad_alloc, else FileMessage with the failure's
// message, which names the path only once: a message that begins with a phrase and the quoted path
// ("Cannot open file "PATH". reason") gives just its reason.
std::string FileError(const std::string& path, const std::exception& failure);

// The message's reason when it names path in that way, else the whole message.
std::string ReasonAbout(const std::string& path, const std::string& message);

} // namespace vesk
