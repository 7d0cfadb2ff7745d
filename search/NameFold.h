#pragma once
// Case-insensitive handling of UTF-8 file names, the way a Windows file system compares them:
// each character is compared by its simple upper-case mapping.
#include <string>
#include <string_view>

namespace vesk {

// Appends the upper-cased code points of a UTF-8 name to out. A byte that does not start a valid
// sequence stands for itself (mapped outside the Unicode range so it never equals a character).
void AppendFoldedName(std::string_view name, std::u32string& out);

// Orders names as a Windows folder listing does: case-insensitively, with the exact bytes
// breaking ties so that the order is total. Negative, zero or positive like strcmp.
int CompareNamesIgnoreCase(std::string_view a, std::string_view b);

} // namespace vesk
