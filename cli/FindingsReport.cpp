/*
 * Turns the findings of a conversion into lines on err, a line only for what was found.
 * ReportFindings covers how the text was read and ends with ReportReplacement, which tells what
 * replacing the file left behind and is also called alone when a text form became binary.
 */
#include "FindingsReport.h"

#include "FileMessage.h"
#include "FileReplacement.h"

namespace vesk {

void ReportFindings(std::ostream& err, const std::string& path, const TTextFindings& findings,
                    const TCliOptions& options, bool codePageNote) {
    // Needs a character set named by the form and a code page other than the requested one: asked
    // for 1252 and read as 1251 gives the line, read as 1252 gives none.
    if (codePageNote && findings.FormCharset && findings.CodePage != options.Text.CodePage)
        err << FileMessage(path, "read as " + std::to_string(findings.CodePage) +
                                     ", which the form names (" + findings.FormCharset->Name + ")")
            << '\n';
    // Zero skips the line, and n also chooses the wording: 1 gives "1 character" and "it", 2 gives
    // "2 characters" and "them".
    if (const std::size_t n = findings.DifferingCharacters)
        err << FileMessage(path, std::to_string(n) + (n == 1 ? " character" : " characters") +
                                     " will read differently in Unicode IDEs; --strings unicode "
                                     "keeps " +
                                     (n == 1 ? "it" : "them"))
            << '\n';
    if (const std::size_t n = findings.ByteReadCharacters)
        err << FileMessage(path, std::to_string(n) + (n == 1 ? " character" : " characters") +
                                     " will read differently in IDEs before Unicode and by "
                                     "--to-binary; --strings unicode keeps " +
                                     (n == 1 ? "it" : "them"))
            << '\n';
    // A character set without an Object gets the advice to use --codepage auto; one that belongs
    // to an object is only reported, with the object's name.
    for (const TNamedCharset& named : findings.MismatchedCharsets()) {
        const std::string names = std::string("the form names ") + named.Charset->Name + " (" +
                                  std::to_string(named.Charset->CodePage) + ")";
        const std::string readAs = " but was read as " + std::to_string(findings.CodePage);
        if (named.Object.empty())
            err << FileMessage(path, names + readAs + "; --codepage auto reads it as " +
                                         std::to_string(named.Charset->CodePage))
                << '\n';
        else
            err << FileMessage(path, names + " for " + named.Object + readAs) << '\n';
    }
    // Callers of ReportFindings get these lines too and need no call of their own.
    ReportReplacement(err, path, findings);
}

void ReportReplacement(std::ostream& err, const std::string& path, const TTextFindings& findings) {
    if (!findings.OldFileLeft.empty())
        err << FileWarning(path + TemporarySuffix,
                           "holds the old form, which could not be removed (" +
                               findings.OldFileLeft + "); remove it")
            << '\n';
    // The count includes the converted file's own name, so 2 means one other name and 3 gives
    // "other 2 names keep". Returning below 2 also keeps the unsigned others from wrapping when
    // the count is 0.
    if (findings.HardLinks < 2) return;
    const std::uint64_t others = findings.HardLinks - 1;
    err << FileMessage(path, "the file has " + std::to_string(findings.HardLinks) +
                                 " hard links; the " +
                                 (others == 1 ? "other name keeps"
                                              : "other " + std::to_string(others) + " names keep") +
                                 " the old form")
        << '\n';
}

} // namespace vesk
