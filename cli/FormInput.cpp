/*
 * Gives the content behind a path argument, as a stream from OpenInput or as a string from
 * ReadInput. Both take "-" from the given istream and open anything else in fmOpenReadPipe mode.
 */
#include "FormInput.h"

#include "Exceptions.h"
#include "FileStream.h"
#include "FormFile.h"
#include "FormPaths.h"
#include "MemoryStream.h"

namespace vesk {

namespace {

std::string ReadAll(std::istream* in) {
    std::string bytes;
    if (!in) return bytes;
    char buffer[65536];
    // The last, short read fails the stream but still delivers bytes, which gcount tells: 70000
    // bytes come as 65536 and then 4464.
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in->gcount()));
    if (in->bad()) throw EReadError("Stream read error");
    return bytes;
}

} // namespace

std::unique_ptr<TStream> OpenInput(const std::string& path, std::istream* standardInput) {
    if (path == StandardInputName) return std::make_unique<TMemoryStream>(ReadAll(standardInput));
    auto file = std::make_unique<TFileStream>(PathFromUtf8(path), TFileMode::fmOpenReadPipe);
    // A negative position marks a file that cannot seek; its content moves into memory, so that
    // the caller can.
    if (file->Position() >= 0) return file;
    return std::make_unique<TMemoryStream>(TFormFile::ReadAll(*file));
}

std::string ReadInput(const std::string& path, std::istream* standardInput) {
    if (path == StandardInputName) return ReadAll(standardInput);
    TFileStream file(PathFromUtf8(path), TFileMode::fmOpenReadPipe);
    return TFormFile::ReadAll(file);
}

void RefuseEmptyForm(const std::string& content) {
    const char* const reason = "empty file, not a form";
    // The reason is also passed by itself because FileError prints the line and column in front of
    // it.
    if (content.empty())
        throw ETextFormError(std::string("Line 1, column 1: ") + reason, 1, 1, reason);
}

} // namespace vesk
