// What the commands that only read (cat, detect, check, compare) take from a path argument:
// standard input for "-", else the file, or the pipe or FIFO named as one (/dev/stdin, a
// shell's <(...)).
#pragma once

#include "Stream.h"

#include <istream>
#include <memory>
#include <string>

namespace vesk {

// The name that stands for standard input.
inline constexpr const char* StandardInputName = "-";

// A stream over what path names, standing at its start; what cannot seek (standard input, a
// pipe) is read into memory first. Nothing for "-" without standard input. Raises the file's
// open errors, and EReadError when standard input fails.
std::unique_ptr<TStream> OpenInput(const std::string& path, std::istream* standardInput);

// The whole content of what path names, raising as OpenInput.
std::string ReadInput(const std::string& path, std::istream* standardInput);

// Raises ETextFormError at line 1, column 1 for an empty content, which is no form at all.
void RefuseEmptyForm(const std::string& content);

} // namespace vesk
