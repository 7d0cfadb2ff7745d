#include "Commands.h"

#include "ConvertDfmToText.h"
#include "FileStream.h"
#include "FormPaths.h"

namespace vesk {

int RunCat(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    try {
        TFileStream input(PathFromUtf8(options.Paths[0]), TFileMode::fmOpenRead);
        const TDfmText text = ConvertDfmToText(input, TCodePage::Get(options.CodePage));
        out.write(text.Bytes().data(), static_cast<std::streamsize>(text.Bytes().size()));
        out.flush();
        if (!out) {
            err << "veskdfm: Stream write error\n";
            return ecFailed;
        }
        return ecOk;
    } catch (const Exception& e) {
        err << "veskdfm: " << e.Message() << '\n';
        return ecFailed;
    }
}

} // namespace vesk
