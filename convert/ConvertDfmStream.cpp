#include "ConvertDfmToText.h"

#include "DfmTextWriter.h"

namespace vesk {

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage) {
    SkipResourceHeader(input);
    TFormStreamReader reader(input, codePage);
    reader.CheckSignature();

    TDfmText result;
    // Room for the byte-order mark in front, so the finished text is one contiguous block.
    result.FBuffer.Append("\xEF\xBB\xBF", 3);
    TDfmTextWriter writer(reader, result.FBuffer);
    writer.WriteObject();
    result.FStart = writer.NeedsUtf8() ? 0 : 3;
    return result;
}

void ConvertDfmStream(TStream& input, TStream& output, unsigned codePage) {
    const TDfmText text = ConvertDfmToText(input, TCodePage::Get(codePage));
    output.WriteBuffer(text.Bytes().data(), text.Bytes().size());
}

} // namespace vesk
