/*
 * Collects output in FBuffer and writes it to the descriptor when the next piece does not fit, on
 * a flush and at destruction. Drain empties the buffer through WriteAll; a piece larger than the
 * room left goes to WriteAll itself, after a Drain that keeps the bytes in order.
 */
#include "FdOutputBuf.h"

#ifndef _WIN32
#include <cerrno>
#include <unistd.h>

namespace vesk {

TFdOutputBuf::TFdOutputBuf(int fd) : FFd(fd) {
    setp(FBuffer, FBuffer + sizeof FBuffer);
}

TFdOutputBuf::~TFdOutputBuf() {
    Drain();
}

bool TFdOutputBuf::WriteAll(const char* data, std::size_t size) {
    while (size > 0 && FError == 0) {
        const ssize_t put = ::write(FFd, data, size);
        if (put < 0) {
            // An interrupted write leaves FError at 0, so the loop offers the same bytes again;
            // any other errno ends it.
            if (errno != EINTR) FError = errno;
            continue;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return FError == 0;
}

bool TFdOutputBuf::Drain() {
    const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Done after a failed write too: the bytes held are dropped, not kept for another try.
    setp(FBuffer, FBuffer + sizeof FBuffer);
    return ok;
}

TFdOutputBuf::int_type TFdOutputBuf::overflow(int_type ch) {
    if (!Drain()) return traits_type::eof();
    // With eof there is no character to store, and not_eof reports that the drain succeeded.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize TFdOutputBuf::xsputn(const char* s, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), s, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // A text too large for the buffer goes out without a copy.
    if (!Drain() || !WriteAll(s, size)) return 0;
    return count;
}

int TFdOutputBuf::sync() {
    return Drain() ? 0 : -1;
}

} // namespace vesk
#endif
