/*
 * Decodes a binary form stream item by item. Reads draw on a window of bytes that Fill renews once
 * it is used up: either the reader's own buffer or memory lent by the source. A value starts with
 * a kind byte that selects the layout of its payload, and the typed reads raise EReadError for
 * kinds they do not accept. The framing header has to be skipped on the source before a reader
 * starts on it, because the window takes bytes ahead of what has been consumed.
 */
#include "FormStreamReader.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace vesk {

namespace {

// Only the first 16 bytes are listed; the language zero-fills the rest, and the comparison covers
// all 32.
const unsigned char EmptyResourceEntry[32] = {0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
                                              0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

// Up to count bytes, as far as the stream goes.
std::size_t ReadUpTo(TStream& stream, unsigned char* dest, std::size_t count) {
    std::size_t total = 0;
    // A short read does not mean the end of the stream; only a read of zero bytes does.
    while (total < count) {
        const std::size_t got = stream.Read(dest + total, count - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

// Assembles the bytes lowest first, whatever the machine's byte order. Shifting unsigned values
// keeps a set top bit from overflowing a signed int.
std::int32_t LoadInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void InvalidValue() {
    throw EReadError("Invalid property value");
}

} // namespace

void RaiseNestingTooDeep() {
    throw EReadError("Invalid stream format: objects, lists or collections nested more than " +
                     std::to_string(MaxNestingDepth) + " levels deep");
}

void SkipResourceHeader(TStream& stream) {
    const std::int64_t start = stream.Position();
    unsigned char buffer[256] = {};
    // At most 255 of the 256 zeroed bytes are filled, so the last one stays zero and stops the
    // name scan below even when the name has no terminator. An empty stream leaves all zeros and
    // ends in the exception.
    const std::size_t n = ReadUpTo(stream, buffer, 255);
    if (n > 32 && std::memcmp(buffer, EmptyResourceEntry, 32) == 0) {
        stream.SetPosition(32);
        unsigned char second[256] = {};
        const std::size_t m = ReadUpTo(stream, second, 255);
        if (second[8] == 0xFF && second[9] == 0xFF && second[10] == 0x0A && second[11] == 0x00) {
            const std::int32_t headerSize = LoadInt32(second + 4);
            // The position is now 32 + m, so this lands at 32 + headerSize. With a header size of
            // 60 and m = 255, the seek is -195, from 287 to 92.
            stream.Seek(static_cast<std::int64_t>(headerSize) - static_cast<std::int64_t>(m),
                        TSeekOrigin::soCurrent);
            return;
        }
    } else if (buffer[0] == 0xFF && buffer[1] == 0x0A && buffer[2] == 0x00) {
        std::size_t k = 0;
        while (buffer[3 + k] != 0)
            ++k;
        // The 10 covers the 3 marker bytes, the name's terminator and 6 more header bytes; a
        // 5-character name puts the signature 15 bytes after start.
        stream.SetPosition(start + static_cast<std::int64_t>(k) + 10);
        return;
    }
    throw EInvalidImage("Invalid stream format");
}

TFormStreamReader::TFormStreamReader(TStream& source, const TCodePage& codePage)
    : FSource(source), FCodePage(codePage) {}

// Called only when the window is used up, so no unread byte is lost. Pointing FData at lent memory
// rather than FBuffer is also what BorrowLent tests to decide whether pointers may outlive the
// next refill. Running out of input raises EReadError, so callers never see an empty window.
void TFormStreamReader::Fill() {
    const std::string_view lent = FSource.LendRemaining();
    if (!lent.empty()) {
        FData = reinterpret_cast<const unsigned char*>(lent.data());
        FLen = lent.size();
        FPos = 0;
        return;
    }
    FData = FBuffer;
    const std::size_t got = FSource.Read(FBuffer, BufferSize);
    if (got == 0) throw EReadError("Stream read error");
    FLen = got;
    FPos = 0;
}

void TFormStreamReader::ReadBytes(void* dest, std::size_t count) {
    auto* out = static_cast<unsigned char*>(dest);
    // A value may straddle refills, so it is copied in pieces. A count of zero does not touch the
    // source and therefore succeeds even at its end.
    while (count > 0) {
        if (FPos == FLen) Fill();
        const std::size_t n = std::min(count, FLen - FPos);
        std::memcpy(out, FData + FPos, n);
        FPos += n;
        out += n;
        count -= n;
    }
}

void TFormStreamReader::ReadString(std::size_t n, std::string& out) {
    while (n > 0) {
        if (FPos == FLen) Fill();
        const std::size_t take = std::min(n, FLen - FPos);
        out.append(reinterpret_cast<const char*>(FData + FPos), take);
        FPos += take;
        n -= take;
    }
}

void TFormStreamReader::SkipBytes(std::uint64_t n) {
    while (n > 0) {
        if (FPos == FLen) Fill();
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, FLen - FPos));
        FPos += take;
        n -= take;
    }
}

std::uint32_t TFormStreamReader::ReadUInt32() {
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<std::uint32_t>(LoadInt32(b));
}

std::uint64_t TFormStreamReader::ReadUInt64() {
    // Two separate statements fix the order, low half first; within one expression the compiler
    // could call the reads in either order.
    const std::uint64_t lo = ReadUInt32();
    const std::uint64_t hi = ReadUInt32();
    return lo | hi << 32;
}

// On a mismatch the whole unexpected value is skipped before raising, which leaves the reader at
// the item after it. If the skip itself fails, for example at the end of the stream, that error is
// raised instead.
void TFormStreamReader::ExpectKind(std::uint8_t kind) {
    if (TakeKind() == kind) return;
    StepBack();
    SkipValue();
    InvalidValue();
}

void TFormStreamReader::CheckSignature() {
    unsigned char sig[4];
    ReadBytes(sig, 4);
    if (std::memcmp(sig, "TPF0", 4) != 0) throw EReadError("Invalid stream format");
}

TObjectPrefix TFormStreamReader::ReadObjectPrefix() {
    TObjectPrefix prefix;
    // The prefix is optional, so the byte is only peeked at. A high half of 0xF marks a prefix;
    // otherwise the byte stays for the next read and the defaults are returned. For example, 0xF2
    // gives Flags 2 (ffChildPos), so an integer value with the child position follows.
    const std::uint8_t first = PeekKind();
    if ((first & 0xF0) == 0xF0) {
        TakeKind();
        prefix.Flags = first & 0x0F;
        if (prefix.Flags & ffChildPos) prefix.ChildPos = ReadIntValue();
    }
    return prefix;
}

void TFormStreamReader::ReadNameBytes(std::string& out) {
    out.clear();
    // TakeKind serves here as a plain one-byte read: this is the name's length, 0 to 255, not a
    // kind.
    const std::uint8_t n = TakeKind();
    ReadString(n, out);
    if (!IsAscii(out) && !IsWellFormedUtf8(out)) out.clear();
}

void TFormStreamReader::SkipName() {
    SkipBytes(TakeKind());
}

std::u16string TFormStreamReader::ReadName() {
    std::string bytes;
    ReadNameBytes(bytes);
    return Utf8ToUtf16(bytes);
}

// Widens the three small integer kinds with their sign; vaInt64 is refused and needs
// ReadInt64Value. Unlike ExpectKind, a mismatch consumes only the kind byte.
std::int32_t TFormStreamReader::ReadIntValue() {
    switch (TakeKind()) {
    case vaInt8: {
        std::int8_t v;
        ReadBytes(&v, 1);
        return v;
    }
    case vaInt16: {
        unsigned char b[2];
        ReadBytes(b, 2);
        // The cast to 16 bits restores the sign: bytes FE FF combine to 65534 and become -2.
        return static_cast<std::int16_t>(b[0] | b[1] << 8);
    }
    case vaInt32:
        return ReadInt32();
    default:
        InvalidValue();
    }
}

std::int64_t TFormStreamReader::ReadInt64Value() {
    if (TakeKind() != vaInt64) InvalidValue();
    return static_cast<std::int64_t>(ReadUInt64());
}

TExtended TFormStreamReader::ReadFloatValue() {
    const std::uint8_t kind = TakeKind();
    if (kind == vaExtended) {
        unsigned char b[10];
        ReadBytes(b, 10);
        return TExtended::FromBytes(b);
    }
    if (kind == vaDouble) {
        const std::uint64_t bits = ReadUInt64();
        double d;
        // Copying the bits reinterprets them as a double without breaking the aliasing rules.
        std::memcpy(&d, &bits, 8);
        return TExtended::FromDouble(d);
    }
    InvalidValue();
}

float TFormStreamReader::ReadSingleValue() {
    if (TakeKind() != vaSingle) InvalidValue();
    const std::uint32_t bits = ReadUInt32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Returns the stored integer unscaled, which is the amount times 10000: 1.5 comes back as 15000.
std::int64_t TFormStreamReader::ReadCurrencyValue() {
    if (TakeKind() != vaCurrency) InvalidValue();
    return static_cast<std::int64_t>(ReadUInt64());
}

double TFormStreamReader::ReadDateValue() {
    if (TakeKind() != vaDate) InvalidValue();
    const std::uint64_t bits = ReadUInt64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::u16string TFormStreamReader::ReadTextValue() {
    std::string bytes;
    switch (TakeKind()) {
    case vaString:
        // The short form has a one-byte length; the other kinds have a 32-bit one, where a
        // negative length counts as zero.
        ReadString(TakeKind(), bytes);
        return FCodePage.Decode(bytes);
    case vaLString:
        ReadString(static_cast<std::size_t>(std::max(0, ReadInt32())), bytes);
        return FCodePage.Decode(bytes);
    case vaWString: {
        // The length counts UTF-16 units, not bytes, so twice as many bytes follow.
        const std::size_t units = static_cast<std::size_t>(std::max(0, ReadInt32()));
        ReadString(units * 2, bytes);
        // Allocated only after the bytes have arrived, so an overlong length fails at the end of
        // the stream first. Units are then built low byte first, independent of the machine's byte
        // order.
        std::u16string text(units, u'\0');
        for (std::size_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                            static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        return text;
    }
    case vaUTF8String:
        ReadString(static_cast<std::size_t>(std::max(0, ReadInt32())), bytes);
        // Ill-formed UTF-8 gives an empty string, not an error.
        return DecodeUtf8Strict(bytes).value_or(std::u16string());
    default:
        InvalidValue();
    }
}

std::u16string TFormStreamReader::ReadIdentValue() {
    // The top bit is not part of the kind, so 0x87 is read as vaIdent (7).
    switch (TakeKind() & 0x7F) {
    case vaNull:
        return u"Null";
    case vaIdent: {
        std::string bytes;
        ReadString(TakeKind(), bytes);
        return Utf8ToUtf16(bytes);
    }
    case vaFalse:
        return u"False";
    case vaTrue:
        return u"True";
    case vaNil:
        return u"nil";
    default:
        InvalidValue();
    }
}

// Consumes one complete value without decoding it, recursing into lists and collections. The depth
// check comes before any byte is taken: depth 1024 is still accepted, 1025 raises.
void TFormStreamReader::SkipValue(int depth) {
    if (depth > MaxNestingDepth) RaiseNestingTooDeep();
    switch (TakeKind()) {
    case vaList:
        // A zero byte closes a list, so the loop peeks for it and the closing byte is taken
        // afterwards.
        while (!AtListEnd())
            SkipValue(depth + 1);
        TakeKind();
        break;
    case vaInt8:
        SkipBytes(1);
        break;
    case vaInt16:
        SkipBytes(2);
        break;
    case vaInt32:
    case vaSingle:
        SkipBytes(4);
        break;
    case vaExtended:
        SkipBytes(10);
        break;
    case vaString:
    case vaIdent:
        SkipBytes(TakeKind());
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        SkipBytes(static_cast<std::uint32_t>(std::max(0, ReadInt32())));
        break;
    case vaWString:
        SkipBytes(2ull * static_cast<std::uint32_t>(std::max(0, ReadInt32())));
        break;
    case vaSet:
        // Members are names, and an empty name ends the set. A nonzero byte is the next name's
        // length, so it is put back for SkipName to read.
        while (TakeKind() != 0) {
            StepBack();
            SkipName();
        }
        break;
    case vaCollection:
        // Each item is an optional integer index, a list marker, then name and value pairs up to a
        // zero byte; another zero ends the collection. In 0E 02 03 01 00 00, the index value is 02
        // 03, 01 is the marker, the first 00 ends the item and the second the collection.
        while (!AtListEnd()) {
            const std::uint8_t next = PeekKind();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32) SkipValue(depth + 1);
            SkipBytes(1); // the item's list marker
            while (!AtListEnd()) {
                SkipName();
                SkipValue(depth + 1);
            }
            TakeKind();
        }
        TakeKind();
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        SkipBytes(8);
        break;
    default:
        break; // no payload (Null, False, True, nil) or a kind the format does not know
    }
}

} // namespace vesk
