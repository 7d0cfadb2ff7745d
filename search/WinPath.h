#pragma once
// UTF-8 paths of the finder's interface to and from the UTF-16 paths of the Windows API.
#include <string>

namespace vesk {

std::wstring WidenPath(const std::string& utf8);
std::string NarrowPath(const std::wstring& utf16);

} // namespace vesk
