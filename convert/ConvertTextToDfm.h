// Converting text form files back into binary form files.
#pragma once

#include "ConvertDfmToText.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vesk {

// The binary form file of a text form (with or without the byte-order mark). Options give the
// code page of 8-bit strings (with CodePageFromForm the one the root's Font.Charset names) and
// how "#" escapes below 256 are read (see TBinaryFormWriter::ResolveStrings). With Verify the
// binary is read back and compared with the text value by value before it is returned.
// FileName only names the file in messages. Raises ETextFormError for a text that does not
// parse, vesk::Exception for what the binary form cannot hold or a difference found by the check.
std::string ConvertTextToDfm(std::string_view text, const TTextOptions& options,
                             const std::string& fileName = {}, bool verify = true);

// Replaces a text form file (with or without the byte-order mark) by its binary form in place
// through the same held and checked replacement as ConvertDfmFile, keeping the old file as
// FileName + ".bak" when Backup is set; binary and unknown files are left untouched. Returns
// the format found: a file reported as dfText or dfUTF8Text has been replaced (then findings,
// when given, receives the file's HardLinks). Every failure raises and leaves the file and its
// backup as they were. FolderSyncs, when given, are a batch's folder flushes (TFolderSyncs).
TDfmFormat ConvertTextToDfmFile(const std::filesystem::path& fileName, bool backup,
                                const TTextOptions& options, TTextFindings* findings = nullptr,
                                bool verify = true, TFolderSyncs* folderSyncs = nullptr);

} // namespace vesk
