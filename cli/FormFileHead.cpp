#include "FormFileHead.h"

#include "ConvertDfmToText.h"
#include "FormFileReader.h"
#include "MemoryStream.h"

namespace vesk {

namespace {

// Far more than a resource header and the signature take.
constexpr std::size_t HeadSize = 4096;

} // namespace

TFormFileHead::TFormFileHead(const std::filesystem::path& file)
    : FFile(file, TFileMode::fmOpenRead), FHead(HeadSize, '\0') {
    FHead.resize(FFile.Read(FHead.data(), FHead.size()));
}

TDfmFormat TFormFileHead::Format() {
    TMemoryStream head{std::string_view(FHead)};
    const TDfmFormat format = DetectDfmFormatStrictly(head);
    if (format != dfUnknown || FHead.size() < HeadSize) return format;
    // A header longer than the head: the file itself tells.
    FFile.SetPosition(0);
    const TDfmFormat whole = DetectDfmFormatStrictly(FFile);
    FFile.SetPosition(static_cast<std::int64_t>(FHead.size()));
    return whole;
}

std::string TFormFileHead::ReadAll() {
    return FHead + TFormFileReader::ReadAll(FFile);
}

} // namespace vesk
