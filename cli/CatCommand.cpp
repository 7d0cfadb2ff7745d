#include "Commands.h"

#include "ConversionVerifier.h"
#include "ConvertDfmToText.h"
#include "FileMessage.h"
#include "FileStream.h"
#include "FindingsReport.h"
#include "FormInput.h"
#include "FormPaths.h"
#include "FormValues.h"
#include "MemoryStream.h"

#include <filesystem>
#include <new>
#include <optional>

namespace vesk {

namespace {

// What cat writes: a form's text, or the input as it is (or the line of --textconv).
struct TCatOutput {
    std::string Bytes;
    std::optional<TDfmText> Text;
    std::string_view View() const { return Text ? Text->Bytes() : std::string_view(Bytes); }
};

// The text of a binary form, read back and compared with the form unless told not to, or any
// other input as it is (an empty file too, so that cat passes everything but binary forms).
// The walk that writes the text keeps the form's values for the check.
void CatText(const TCliOptions& options, std::ostream& err, TCatOutput& result) {
    const std::string& path = options.Paths[0];
    TMemoryStream input(ReadInput(path, options.StandardInput));
    if (input.Bytes().empty() || DetectDfmFormat(input) != dfBinary) {
        result.Bytes = input.Bytes();
        return;
    }
    TFormValues expected;
    result.Text.emplace(
        ConvertDfmToText(input, options.Text, options.NoVerify ? nullptr : &expected));
    const TDfmText& text = *result.Text;
    if (!options.NoVerify)
        TConversionVerifier::Verify(expected, text.Bytes(),
                                    TCodePage::Get(text.Findings().CodePage), path,
                                    options.Text.Strings);
    if (!options.Quiet) ReportFindings(err, path, text.Findings(), options, false);
}

// Writes all bytes to the file of that name as a shell's redirection would (/dev/null is
// written to, not replaced); a file it leaves incomplete is removed again. The file read is
// never the one written: that would lose it on a full disk, without the checks and the backup
// of an in-place conversion.
void WriteOutputFile(const std::string& name, const std::string& input, std::string_view bytes) {
    const std::filesystem::path file = PathFromUtf8(name);
    std::error_code error;
    if (input != StandardInputName && std::filesystem::equivalent(file, PathFromUtf8(input), error))
        throw EFCreateError("Cannot create file \"" + name +
                            "\". It is the file read; veskdfm convert converts in place");
    TFileStream output(file, TFileMode::fmCreate);
    std::string failure;
    try {
        output.WriteBuffer(bytes.data(), bytes.size());
        output.Close();
    } catch (const EWriteError& e) {
        failure = e.Message() == "Stream write error" ? e.Message() + ". " + LastSystemErrorText()
                                                      : e.Message();
    }
    if (failure.empty()) return;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
        std::filesystem::remove(file, error);
    throw EWriteError("Cannot write file \"" + name + "\". " + failure);
}

} // namespace

// Binary forms are converted, other files written as they are, so that cat serves as the diff
// filter and the clean filter of every form file in a repository. With --textconv a form that
// does not convert gives one line saying why, so that a walk through history never stops on it;
// the line names no path, as git's textconv hands over temporary files.
int RunCat(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& path = options.Paths[0];
    TCatOutput result;
    const auto failed = [&](const std::exception& e) {
        if (!options.TextConv) {
            err << FileError(path, e) << '\n';
            return true;
        }
        const std::string reason = dynamic_cast<const std::bad_alloc*>(&e)
                                       ? std::string(OutOfMemoryText)
                                       : ReasonAbout(path, e.what());
        result.Text.reset();
        result.Bytes = "veskdfm: this form does not convert: " + reason + '\n';
        return false;
    };
    try {
        CatText(options, err, result);
    } catch (const Exception& e) {
        if (failed(e)) return ecFailed;
    } catch (const std::bad_alloc& e) {
        if (failed(e)) return ecFailed;
    }
    if (!options.Output.empty()) {
        try {
            WriteOutputFile(options.Output, path, result.View());
        } catch (const Exception& e) {
            err << FileError(options.Output, e) << '\n';
            return ecFailed;
        }
        return ecOk;
    }
    const std::string_view text = result.View();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return ecOk; // a failed write is reported once the run ends
}

} // namespace vesk
