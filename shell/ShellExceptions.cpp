/*
 * Builds the exception for a failed COM or shell call: the system's text for the code is fetched
 * and trimmed, and a numeric form stands in when nothing remains. Both constructors end in
 * MessageFor, so a supplied description is trimmed too.
 */
#include "ShellExceptions.h"

#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vesk {

EOleSysError::EOleSysError(int32_t code) : EOleSysError(code, SystemDescription(code)) {}

EOleSysError::EOleSysError(int32_t code, const std::string& description)
    : Exception(MessageFor(code, description)), FErrorCode(code) {}

std::string EOleSysError::MessageFor(int32_t code, const std::string& description) {
    // Bytes of UTF-8 sequences are all >= 0x80, so trimming bytes cannot cut a character.
    std::string text = description;
    // The unsigned cast matters where char is signed: UTF-8 bytes would be negative there and be
    // trimmed as if they were control characters.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty()) return text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %.8X", static_cast<uint32_t>(code));
    return buffer;
}

#ifdef _WIN32
std::string EOleSysError::SystemDescription(int32_t code) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer to its own buffer in text,
    // hence the cast and the LocalFree below. Inserts such as %1 stay as they are, because no
    // arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (length != 0 && text != nullptr) {
        // The first call only measures; length leaves out the terminator, so none ends up in
        // result.
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        if (size > 0) {
            result.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size,
                                nullptr, nullptr);
        }
    }
    if (text != nullptr) LocalFree(text);
    return result;
}
#else
std::string EOleSysError::SystemDescription(int32_t) {
    // No OLE here: every code gets the numeric form.
    return {};
}
#endif

} // namespace vesk
