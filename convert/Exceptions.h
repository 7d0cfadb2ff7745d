// Failures of the converter. Every failure carries the message that the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace vesk {

// Base of every failure the program raises; the message is UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The framing header of a binary form file is not recognised.
class EInvalidImage : public Exception {
public:
    using Exception::Exception;
};

// A binary form stream ends early, holds an unexpected value or a bad signature.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A file cannot be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file cannot be created, written or put in place.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A write that does not take all its bytes (a full disk, say).
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A file is being replaced by another conversion or save, in this process or another one.
class EFileInUse : public Exception {
public:
    using Exception::Exception;
};

// The file at a name is no longer the one that was read: it was written, replaced or removed.
class EFileChanged : public Exception {
public:
    using Exception::Exception;
};

} // namespace vesk
