// Standard output over its file descriptor (POSIX), for the program's main.
#pragma once

#include <cstddef>
#include <streambuf>

namespace vesk {

// Buffers small writes and passes large ones straight through; once a write fails it keeps
// the system's reason and fails every later one, so that the run can say why its output was
// lost ("standard output: No space left on device") instead of only that it was.
class TFdOutputBuf : public std::streambuf {
public:
    explicit TFdOutputBuf(int fd);
    ~TFdOutputBuf() override;
    TFdOutputBuf(const TFdOutputBuf&) = delete;
    TFdOutputBuf& operator=(const TFdOutputBuf&) = delete;

    // The errno of the first failed write, 0 while none failed.
    int Error() const { return FError; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    bool WriteAll(const char* data, std::size_t size);
    bool Drain();

    int FFd;
    int FError = 0;
    char FBuffer[1 << 16];
};

} // namespace vesk
