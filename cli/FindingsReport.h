// The lines veskdfm prints about what a conversion learnt of a form.
#pragma once

#include "CliOptions.h"
#include "ConvertDfmToText.h"

#include <ostream>
#include <string>

namespace vesk {

// Warns on err when characters of the text read differently in Unicode IDEs and of each
// character set the form names (for any object) that was not used; with codePageNote, also
// names the code page taken from the form when it is not the one asked for. One line each,
// starting with the path.
void ReportFindings(std::ostream& err, const std::string& path, const TTextFindings& findings,
                    const TCliOptions& options, bool codePageNote);

// Warns on err of what the replacement of a file converted in place left: other names (hard
// links), which keep the old form, and the old form at FILE.tmp when it could not be removed.
void ReportReplacement(std::ostream& err, const std::string& path, const TTextFindings& findings);

} // namespace vesk
