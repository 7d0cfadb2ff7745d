/*
 * Supplies the low-level reads for binary forms: skipping a resource header, checking the
 * signature, and taking integers, strings and names from a stream. The reads share one window,
 * FData with FPos and FLen, which Fill renews from memory the stream lends or else from FBuffer.
 * Fill replaces the window, so it may run only once FPos has reached FLen. A stream that ends
 * inside a value raises EReadError.
 */
#include "FormStreamReader.h"

#include "Exceptions.h"
#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vesk {

namespace {

// The 16 bytes not listed are zero, and all 32 are compared.
const unsigned char EmptyResourceEntry[32] = {0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
                                              0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

// Up to count bytes, as far as the stream goes.
std::size_t ReadUpTo(TStream& stream, unsigned char* dest, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        const std::size_t got = stream.Read(dest + total, count - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

std::int32_t LoadInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

void RaiseNestingTooDeep() {
    throw EReadError("Invalid stream format: objects, lists or collections nested more than " +
                     std::to_string(MaxNestingDepth) + " levels deep");
}

void SkipResourceHeader(TStream& stream) {
    const std::int64_t start = stream.Position();
    unsigned char buffer[256] = {};
    // At most 255 bytes go into the zeroed 256, so the last stays zero and ends the name scan
    // below even when the name has no terminator.
    const std::size_t n = ReadUpTo(stream, buffer, 255);
    if (n > 32 && std::memcmp(buffer, EmptyResourceEntry, 32) == 0) {
        stream.SetPosition(32);
        unsigned char second[256] = {};
        const std::size_t m = ReadUpTo(stream, second, 255);
        if (second[8] == 0xFF && second[9] == 0xFF && second[10] == 0x0A && second[11] == 0x00) {
            const std::int32_t headerSize = LoadInt32(second + 4);
            // The position is now 32 + m, so this lands on 32 + headerSize: with headerSize 40 and
            // m 255 it moves back 215, to 72.
            stream.Seek(static_cast<std::int64_t>(headerSize) - static_cast<std::int64_t>(m),
                        TSeekOrigin::soCurrent);
            return;
        }
    } else if (buffer[0] == 0xFF && buffer[1] == 0x0A && buffer[2] == 0x00) {
        std::size_t k = 0;
        while (buffer[3 + k] != 0)
            ++k;
        // Skips 3 leading bytes, k of name, its zero and 6 more; a 5-character name puts the data
        // 15 bytes past start.
        stream.SetPosition(start + static_cast<std::int64_t>(k) + 10);
        return;
    }
    throw EInvalidImage("Invalid stream format");
}

TExtended TBinaryFloat::Value() const {
    switch (Kind) {
    case vaSingle:
        return TExtended::FromSingle(std::bit_cast<float>(static_cast<std::uint32_t>(Bits)));
    case vaCurrency:
        // The stored integer is returned as it is, with no scale applied.
        return TExtended::FromInt64(static_cast<std::int64_t>(Bits));
    case vaDouble:
    case vaDate:
        return TExtended::FromDouble(std::bit_cast<double>(Bits));
    default:
        break;
    }
    TExtended value;
    value.Mantissa = Bits;
    value.SignExponent = SignExponent;
    return value;
}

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

// Avoids a copy when the window holds all n bytes; otherwise they are gathered in scratch, as when
// 10 are wanted and 4 remain. The flag is true only for a view into lent memory: one into FBuffer
// is overwritten by a later Fill, and one into scratch lasts until scratch changes.
TStreamBytes TFormStreamReader::ReadView(std::size_t n, std::string& scratch) {
    if (FPos == FLen && n > 0) Fill();
    if (FLen - FPos >= n) {
        const auto* p = reinterpret_cast<const char*>(FData + FPos);
        FPos += n;
        return {{p, n}, FData != FBuffer};
    }
    scratch.clear();
    ReadString(n, scratch);
    return {scratch, false};
}

std::uint32_t TFormStreamReader::ReadUInt32() {
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<std::uint32_t>(LoadInt32(b));
}

std::uint64_t TFormStreamReader::ReadUInt64() {
    // Separate statements fix the order, low half first; within one expression the two reads could
    // run either way round.
    const std::uint64_t lo = ReadUInt32();
    const std::uint64_t hi = ReadUInt32();
    return lo | hi << 32;
}

void TFormStreamReader::CheckSignature() {
    unsigned char sig[4];
    ReadBytes(sig, 4);
    if (std::memcmp(sig, "TPF0", 4) != 0) throw EReadError("Invalid stream format");
}

void TFormStreamReader::ReadName(std::string& out) {
    out.clear();
    const std::uint8_t n = TakeKind();
    ReadString(n, out);
    // Malformed UTF-8 yields an empty name, but its bytes are already consumed, so reading
    // continues after it.
    if (!IsAscii(out) && !IsWellFormedUtf8(out)) out.clear();
}

} // namespace vesk
