/*
 * Collects UTF-8 bytes in FHeld and sends them to a console as UTF-16. Both overflow and xsputn
 * append to FHeld and call WriteHeld once it reaches FlushAt; sync and the destructor call it for
 * whatever is left. WriteHeld converts the part that CompletePrefix finds to end on a character's
 * boundary, so a character split between two writes stays held until its other bytes arrive.
 */
#include "ConsoleBuf.h"

#include <windows.h>

namespace vesk {

namespace {

constexpr std::size_t FlushAt = 4096;

// The length of the longest prefix of text that ends on a character's boundary.
std::size_t CompletePrefix(const std::string& text) {
    std::size_t end = text.size();
    // An unfinished character has at most three bytes here, so looking three back is enough. With
    // "a" followed by E2 82, the second step finds E2, which needs 3 bytes but has 2, and end
    // becomes 1.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back) end = text.size() - back;
        break;
    }
    return end;
}

} // namespace

TConsoleBuf::TConsoleBuf(unsigned long stdHandle) : FHandle(GetStdHandle(stdHandle)) {
    DWORD mode;
    FIsConsole = FHandle && FHandle != INVALID_HANDLE_VALUE && GetConsoleMode(FHandle, &mode);
}

TConsoleBuf::~TConsoleBuf() {
    if (!FHeld.empty()) WriteHeld();
}

bool TConsoleBuf::EnableEscapes() {
    DWORD mode;
    if (!FIsConsole || !GetConsoleMode(FHandle, &mode)) return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
           SetConsoleMode(FHandle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

TConsoleBuf::int_type TConsoleBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    FHeld.push_back(traits_type::to_char_type(ch));
    if (FHeld.size() >= FlushAt && !WriteHeld()) return traits_type::eof();
    return ch;
}

std::streamsize TConsoleBuf::xsputn(const char* s, std::streamsize count) {
    FHeld.append(s, static_cast<std::size_t>(count));
    if (FHeld.size() >= FlushAt && !WriteHeld()) return 0;
    return count;
}

int TConsoleBuf::sync() {
    return WriteHeld() ? 0 : -1;
}

bool TConsoleBuf::WriteHeld() {
    const std::size_t complete = CompletePrefix(FHeld);
    // Only an unfinished character is held: this is no failure, and its bytes stay for the next
    // call.
    if (complete == 0) return true;
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, FHeld.data(), static_cast<int>(complete), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, FHeld.data(), static_cast<int>(complete), wide.data(), units);
    // Erased before writing, so text whose write fails is dropped and not sent again by the next
    // flush.
    FHeld.erase(0, complete);
    const wchar_t* at = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        DWORD written = 0;
        // Large writes to a console can fail for want of buffer space; pieces of 8K do not.
        const DWORD piece = static_cast<DWORD>(left < 8192 ? left : 8192);
        if (!WriteConsoleW(FHandle, at, piece, &written, nullptr) || written == 0) return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace vesk
