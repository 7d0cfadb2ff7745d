#include "Commands.h"

#include "ConvertDfmToText.h"
#include "FileStream.h"
#include "FindingsReport.h"
#include "FormPaths.h"

#include <new>

namespace vesk {

namespace {

// The file's bytes from the stream's position on.
std::string RestOf(TStream& input) {
    std::string bytes;
    char buffer[65536];
    while (const std::size_t n = input.Read(buffer, sizeof buffer))
        bytes.append(buffer, n);
    return bytes;
}

} // namespace

// Binary forms are converted, other files written as they are, so that cat serves as the diff
// filter of every form file in a repository.
int RunCat(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    try {
        TFileStream input(PathFromUtf8(options.Paths[0]), TFileMode::fmOpenRead);
        if (DetectDfmFormat(input) == dfBinary) {
            const TDfmText text = ConvertDfmToText(input, TextOptions(options));
            out.write(text.Bytes().data(), static_cast<std::streamsize>(text.Bytes().size()));
            ReportFindings(err, options.Paths[0], text.Findings(), options, false);
        } else {
            const std::string bytes = RestOf(input);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        out.flush();
        if (!out) {
            err << "veskdfm: Stream write error\n";
            return ecFailed;
        }
        return ecOk;
    } catch (const Exception& e) {
        err << "veskdfm: " << e.Message() << '\n';
        return ecFailed;
    } catch (const std::bad_alloc&) {
        err << "veskdfm: " << options.Paths[0] << ": " << OutOfMemoryText << '\n';
        return ecFailed;
    }
}

} // namespace vesk
