// Reading the items of a binary form stream: framing header, signature, names and values.
#pragma once

#include "FloatText.h"
#include "Stream.h"

#include <cstdint>
#include <string>

namespace vesk {

class TCodePage;

// Codes of the kind byte that starts every value.
enum TValueType : std::uint8_t {
    vaNull = 0,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble
};

// Filer flags of an object record's prefix byte.
enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct TObjectPrefix {
    std::uint8_t Flags = 0;
    std::int32_t ChildPos = 0;
};

// Moves Stream past the framing header (16-bit resource header, or 32-bit resource file) so
// that the signature comes next. Raises EInvalidImage "Invalid stream format".
void SkipResourceHeader(TStream& stream);

// Takes a binary form stream apart item by item through one 4096-byte buffer. The source is
// borrowed and must stand at the signature.
class TFormStreamReader {
public:
    static constexpr std::size_t BufferSize = 4096;

    TFormStreamReader(TStream& source, const TCodePage& codePage);

    void ReadBytes(void* dest, std::size_t count);
    std::uint8_t PeekKind() {
        if (FPos == FLen) Fill();
        return FData[FPos];
    }
    std::uint8_t TakeKind() {
        if (FPos == FLen) Fill();
        return FData[FPos++];
    }
    bool AtListEnd() { return PeekKind() == 0; }
    void ExpectKind(std::uint8_t kind);
    void CheckSignature();
    TObjectPrefix ReadObjectPrefix();

    std::u16string ReadName();
    std::int32_t ReadIntValue();
    std::int64_t ReadInt64Value();
    TExtended ReadFloatValue();
    float ReadSingleValue();
    std::int64_t ReadCurrencyValue();
    double ReadDateValue();
    std::u16string ReadTextValue();
    std::u16string ReadIdentValue();

    // Raw reads for the text writer, which escapes bytes and code units as stored.
    // A name's bytes (strictly checked UTF-8; empty when ill-formed).
    void ReadNameBytes(std::string& out);
    // n bytes appended to out, without reserving more than the stream delivers.
    void ReadString(std::size_t n, std::string& out);
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();
    // The next n bytes when the buffer holds them all (then consumed), else null.
    const unsigned char* Borrow(std::size_t n) {
        if (FLen - FPos < n) return nullptr;
        const unsigned char* p = FData + FPos;
        FPos += n;
        return p;
    }
    // The next n bytes, consumed, when the source lends its memory (a memory stream): they stay
    // valid while the source lives. Null for other sources, whose buffer is reused.
    const unsigned char* BorrowLent(std::size_t n) {
        if (FPos == FLen && n > 0) Fill();
        return FData != FBuffer ? Borrow(n) : nullptr;
    }
    // Skips the whole value that starts at the next byte.
    void SkipValue(int depth = 0);

    const TCodePage& CodePage() const { return FCodePage; }

private:
    void Fill();
    void StepBack() { --FPos; } // only right after a byte was taken from the buffer
    void SkipBytes(std::uint64_t n);
    void SkipName();

    TStream& FSource;
    const TCodePage& FCodePage;
    std::size_t FLen = 0;
    std::size_t FPos = 0;
    // The bytes being read: the buffer, or the source's own memory when it holds its bytes
    // in memory and can lend them (then nothing is copied).
    const unsigned char* FData = FBuffer;
    unsigned char FBuffer[BufferSize];
};

// Deepest nesting of objects, lists and collections that a form stream may have. Real forms
// stay far below it (the IDE's own recursive reader gives out long before); only hostile input
// reaches it, and the bound keeps that from exhausting the stack. Every recursive pass over a
// form (reading, writing, reading back, comparing) stays well inside 1 MB of stack at this
// depth in a debug build; a test converts a file this deep.
constexpr int MaxNestingDepth = 1024;

// Raises EReadError for a stream nested deeper than MaxNestingDepth.
[[noreturn]] void RaiseNestingTooDeep();

} // namespace vesk
