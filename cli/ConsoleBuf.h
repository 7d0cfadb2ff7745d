// Windows only: text for a console window. The program writes UTF-8; a console shows it
// correctly only when it receives UTF-16, whatever its code page.
#pragma once

#include <streambuf>
#include <string>

namespace vesk {

class TConsoleBuf : public std::streambuf {
public:
    // stdHandle names a standard handle as GetStdHandle does (STD_OUTPUT_HANDLE, ...).
    explicit TConsoleBuf(unsigned long stdHandle);
    ~TConsoleBuf() override;
    TConsoleBuf(const TConsoleBuf&) = delete;
    TConsoleBuf& operator=(const TConsoleBuf&) = delete;

    // Whether the handle is a console; when it is not, nothing is written through this buffer.
    bool IsConsole() const { return FIsConsole; }
    // Lets the console read escape sequences (erase to the line's end); false when it cannot.
    bool EnableEscapes();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    // Writes the complete UTF-8 characters held; an unfinished one waits for its next bytes.
    bool WriteHeld();

    void* FHandle;
    bool FIsConsole = false;
    std::string FHeld;
};

} // namespace vesk
