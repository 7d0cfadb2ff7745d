/*
 * Loads a form file by its detected format: a binary one is parsed straight from the open stream,
 * anything else is read whole into memory and parsed as text.
 */
#include "FormFileReader.h"

#include "BinaryFormReader.h"
#include "ConvertDfmToText.h"
#include "FileStream.h"
#include "TextFormReader.h"

namespace vesk {

namespace {

std::string DisplayName(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

std::string TFormFileReader::ReadBytes(const std::filesystem::path& file) {
    TFileStream input(file, TFileMode::fmOpenRead);
    std::string bytes;
    char buffer[65536];
    while (const std::size_t got = input.Read(buffer, sizeof buffer))
        bytes.append(buffer, got);
    return bytes;
}

TFormValues TFormFileReader::Read(const std::filesystem::path& file, const TCodePage& codePage) {
    {
        // The block destroys this stream before ReadBytes opens the same file a second time for
        // the text reader.
        TFileStream input(file, TFileMode::fmOpenRead);
        if (DetectDfmFormat(input) == dfBinary) return TBinaryFormReader::Read(input, codePage);
    }
    // The display name goes along only for the text reader; the binary branch gets none.
    return TTextFormReader::Read(ReadBytes(file), codePage, DisplayName(file));
}

} // namespace vesk
