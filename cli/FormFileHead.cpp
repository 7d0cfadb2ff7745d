#include "FormFileHead.h"

#include "ConvertDfmToText.h"
#include "FormFile.h"
#include "MemoryStream.h"

namespace vesk {

namespace {

// Far more than a resource header and the signature take.
constexpr std::size_t HeadSize = 4096;

} // namespace

TFormFileHead::TFormFileHead(std::unique_ptr<TStream> input)
    : FInput(std::move(input)), FHead(HeadSize, '\0') {
    FHead.resize(FInput->Read(FHead.data(), FHead.size()));
}

TDfmFormat TFormFileHead::Format() {
    TMemoryStream head{std::string_view(FHead)};
    const TDfmFormat format = DetectDfmFormatStrictly(head);
    if (format != dfUnknown || FHead.size() < HeadSize) return format;
    // A header longer than the head: the whole form tells.
    FInput->SetPosition(0);
    const TDfmFormat whole = DetectDfmFormatStrictly(*FInput);
    FInput->SetPosition(static_cast<std::int64_t>(FHead.size()));
    return whole;
}

std::string TFormFileHead::ReadAll() {
    return FHead + TFormFile::ReadAll(*FInput);
}

} // namespace vesk
