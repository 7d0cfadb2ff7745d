// The binary form stream's items as bytes: the framing header, the signature, kind bytes,
// names, little-endian numbers and payloads, through one buffer. The order of the items (the
// grammar of objects, properties and values) is TFormWalker's.
#pragma once

#include "FloatText.h"
#include "Stream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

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

// A float value as the stream stores it. Kind is vaExtended (the significand in Bits, sign and
// exponent in SignExponent), vaDouble or vaDate (the bits of the binary64), vaSingle (those of
// the binary32) or vaCurrency (the stored integer: the amount times 10000).
struct TBinaryFloat {
    TValueType Kind = vaExtended;
    std::uint64_t Bits = 0;
    std::uint16_t SignExponent = 0;

    // The value as an extended one; exact for every kind.
    TExtended Value() const;
};

// Bytes of a payload. Lasting: they lie in memory the source lends (TStream::LendRemaining) and
// stay valid while it lives; otherwise only until the next read.
struct TStreamBytes {
    std::string_view Bytes;
    bool Lasting = false;
};

// Moves Stream past the framing header (16-bit resource header, or 32-bit resource file) so
// that the signature comes next. Raises EInvalidImage "Invalid stream format".
void SkipResourceHeader(TStream& stream);

// Takes a binary form stream apart byte by byte through one 4096-byte buffer, or straight from
// the memory of a source that lends it. The source is borrowed and must stand at the
// signature. Every read raises EReadError "Stream read error" when the stream ends first.
class TFormStreamReader {
public:
    static constexpr std::size_t BufferSize = 4096;

    explicit TFormStreamReader(TStream& source) : FSource(source) {}
    TFormStreamReader(const TFormStreamReader&) = delete;
    TFormStreamReader& operator=(const TFormStreamReader&) = delete;

    void ReadBytes(void* dest, std::size_t count);
    std::uint8_t PeekKind() {
        if (FPos == FLen) Fill();
        return FData[FPos];
    }
    std::uint8_t TakeKind() {
        if (FPos == FLen) Fill();
        return FData[FPos++];
    }
    // Only right after a byte was taken.
    void StepBack() { --FPos; }
    // A single 0 byte ends every list of the format.
    bool AtListEnd() { return PeekKind() == 0; }
    // Raises EReadError "Invalid stream format" for bytes other than "TPF0".
    void CheckSignature();

    // A name's bytes: a length byte and that many bytes of UTF-8, strictly checked (empty when
    // ill-formed).
    void ReadName(std::string& out);
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();
    // A length or count stored as a signed 32-bit integer; a negative one counts as 0.
    std::size_t ReadLength() { return static_cast<std::size_t>(std::max(0, ReadInt32())); }
    // n bytes appended to out, without reserving more than the stream delivers.
    void ReadString(std::size_t n, std::string& out);
    // The next n bytes: where the buffer or the lent memory holds them all, in place; else
    // copied into scratch.
    TStreamBytes ReadView(std::size_t n, std::string& scratch);
    // The next n bytes in place when the buffer holds them all (then consumed), else null.
    const char* TakeInPlace(std::size_t n) {
        if (FLen - FPos < n) return nullptr;
        const auto* p = reinterpret_cast<const char*>(FData + FPos);
        FPos += n;
        return p;
    }
    // Whether bytes in place lie in memory the source lends (see TStreamBytes::Lasting).
    bool Lends() const { return FData != FBuffer; }
    // Up to n of the next bytes, at least one when n > 0, in place: what the buffer holds.
    TStreamBytes ReadPiece(std::size_t n) {
        if (n == 0) return {};
        if (FPos == FLen) Fill();
        const std::size_t take = std::min(n, FLen - FPos);
        const auto* p = reinterpret_cast<const char*>(FData + FPos);
        FPos += take;
        return {{p, take}, FData != FBuffer};
    }

private:
    void Fill();

    TStream& FSource;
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
