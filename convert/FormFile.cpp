#include "FormFile.h"

#include "BinaryFormReader.h"
#include "ConvertDfmToText.h"
#include "FileStream.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <algorithm>

namespace vesk {

namespace {

std::string DisplayName(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

std::string TFormFile::ReadAll(TStream& stream) {
    std::string bytes;
    const std::int64_t here = stream.Position();
    const std::int64_t size = stream.Size();
    stream.SetPosition(here);
    // Sized once from the file's size; a file that grows meanwhile is still read to its end.
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(size - here, 0)));
    std::size_t total = 0;
    while (total < bytes.size()) {
        const std::size_t got = stream.Read(bytes.data() + total, bytes.size() - total);
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    // Whether it grew is asked through a small buffer: growing the string for the question
    // would double its memory for every file read whole.
    char more[65536];
    for (std::size_t got; (got = stream.Read(more, sizeof more)) > 0;)
        bytes.append(more, got);
    return bytes;
}

std::string TFormFile::ReadBytes(const std::filesystem::path& file) {
    TFileStream input(file, TFileMode::fmOpenRead);
    return ReadAll(input);
}

TFormValues TFormFile::Read(const std::filesystem::path& file, const TCodePage& codePage) {
    return Read(ReadBytes(file), codePage, DisplayName(file));
}

TFormValues TFormFile::Read(std::string_view content, const TCodePage& codePage,
                            const std::string& fileName) {
    TMemoryStream input(content);
    if (DetectDfmFormatStrictly(input) == dfBinary) return TBinaryFormReader::Read(input, codePage);
    return TTextFormReader::Read(content, codePage, fileName);
}

} // namespace vesk
