// Reading and writing the viewer's text files: byte-order marks, code pages and line ends.
#pragma once

#include "FileReplacement.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vesk {

// How a file's bytes were, or are to be, decoded.
enum class TTextEncoding {
    teCodePage, // the given 8-bit code page, no byte-order mark
    teUtf8,     // UTF-8 after the mark EF BB BF
    teUtf16LE,  // UTF-16 little-endian after the mark FF FE
    teUtf16BE,  // UTF-16 big-endian after the mark FE FF
};

struct TViewerText {
    std::string Text; // UTF-8 (the editor's own form), every line followed by CR LF
    TTextEncoding Encoding = TTextEncoding::teCodePage;
    bool CutAtNul = false;  // the file went on after a NUL character that ended the text
    TFileIdentity Identity; // of the file read, so that a save can tell a change by others
};

class TDfmTextFile {
public:
    // Decodes a file's bytes: the byte-order mark chooses the decoding, otherwise the code page.
    // The text ends at the first NUL; every line end becomes CR LF and a last line without one
    // gets one.
    static TViewerText Decode(std::string_view bytes, unsigned codePage);

    // The bytes of a save: line ends made CR LF, nothing added after the last line, encoded in
    // the code page without a mark. Text the code page cannot hold is written as UTF-8 with a
    // byte-order mark instead, so no character is lost; encoding tells which one was used.
    static std::string Encode(std::u16string_view text, unsigned codePage, TTextEncoding& encoding);

    // Reads the whole file; raises EFOpenError "Cannot open file "%s". %s".
    static TViewerText Read(const std::filesystem::path& path, unsigned codePage);

    // Replaces the file's content with Encode's bytes through TFileReplacement and returns the
    // encoding used; raises EFCreateError "Cannot create file "%s". %s" (naming the file or
    // its temporary file), EWriteError, EFileInUse or EFileChanged. The new content takes the
    // file's place only once it is written completely, so a failed save leaves the old file as
    // it was. With UnchangedSince, a file at the name that is no longer the one read then (an
    // IDE saved it meanwhile) raises EFileChanged before anything is written; Saved, when
    // given, receives the identity of the file written.
    static TTextEncoding Write(const std::filesystem::path& path, std::u16string_view text,
                               unsigned codePage, const TFileIdentity* unchangedSince = nullptr,
                               TFileIdentity* saved = nullptr);
};

} // namespace vesk
