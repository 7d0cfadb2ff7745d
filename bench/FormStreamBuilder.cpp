/*
 * Builds one binary form in a single growing byte string, from the resource header to the last
 * value. The constructor writes the header with an empty size field and the signature, the value
 * calls append a kind byte and then their data, and Finish goes back to fill in the size. Nothing
 * checks the nesting or that a value follows a name, so the caller must make the calls in stream
 * order and close what it opens.
 */
#include "FormStreamBuilder.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vesk {

TFormStreamBuilder::TFormStreamBuilder(std::string_view resourceName) {
    Raw(std::string_view("\xFF\x0A\x00", 3));
    Raw(resourceName);
    Byte(0);
    Le(0x1030, 2); // memory flags: movable, pure, discardable
    // For the name "TFRM1" the size field lies at 3 + 5 + 1 + 2 = 11 and the data starts at 15.
    // Both offsets are kept because they depend on the length of the name.
    FSizeAt = FBytes.size();
    Le(0, 4);
    FDataStart = FBytes.size();
    Raw("TPF0");
}

// Low byte first whatever the host's byte order: 0x1030 in two bytes gives 30 10. Bytes must not
// exceed 8, the width of v.
void TFormStreamBuilder::Le(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        Byte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void TFormStreamBuilder::ShortBytes(std::string_view bytes) {
    if (bytes.size() > 255) throw std::length_error("name longer than 255 bytes");
    Byte(static_cast<std::uint8_t>(bytes.size()));
    Raw(bytes);
}

void TFormStreamBuilder::BeginObject(std::string_view className, std::string_view objectName,
                                     std::uint8_t flags, std::int32_t childPos) {
    if (flags != 0) {
        // The flags sit in the low four bits: fInherited with fChildPos gives F3, and the position
        // follows as an ordinary Int value. Without fChildPos the position is ignored.
        Byte(static_cast<std::uint8_t>(0xF0 | flags));
        if (flags & fChildPos) Int(childPos);
    }
    ShortBytes(className);
    ShortBytes(objectName);
}

void TFormStreamBuilder::Name(std::string_view utf8) {
    ShortBytes(utf8);
}

void TFormStreamBuilder::Int(std::int32_t v) {
    // 127 is stored as the Int8 kind and 7F, 128 as the Int16 kind and 80 00. The cast to unsigned
    // keeps the two's complement bits, so -1 becomes the single byte FF.
    if (v >= -128 && v <= 127) {
        Byte(kInt8);
        Le(static_cast<std::uint32_t>(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        Byte(kInt16);
        Le(static_cast<std::uint32_t>(v), 2);
    } else {
        Byte(kInt32);
        Le(static_cast<std::uint32_t>(v), 4);
    }
}

void TFormStreamBuilder::Int64(std::int64_t v) {
    Byte(kInt64);
    Le(static_cast<std::uint64_t>(v), 8);
}

void TFormStreamBuilder::Ident(std::string_view utf8) {
    Byte(kIdent);
    ShortBytes(utf8);
}

void TFormStreamBuilder::String(std::string_view codePageBytes) {
    // The length byte holds up to 255, so 256 bytes is the first size that goes to LString.
    if (codePageBytes.size() > 255) return LString(codePageBytes);
    Byte(kString);
    ShortBytes(codePageBytes);
}

void TFormStreamBuilder::LString(std::string_view codePageBytes) {
    Byte(kLString);
    Le(codePageBytes.size(), 4);
    Raw(codePageBytes);
}

void TFormStreamBuilder::WString(std::u16string_view units) {
    Byte(kWString);
    // The count is in UTF-16 units, not bytes: a surrogate pair counts as two and takes four
    // bytes.
    Le(units.size(), 4);
    for (char16_t u : units)
        Le(u, 2);
}

void TFormStreamBuilder::Utf8String(std::string_view utf8) {
    Byte(kUTF8String);
    Le(utf8.size(), 4);
    Raw(utf8);
}

void TFormStreamBuilder::Set(const std::vector<std::string_view>& members) {
    Byte(kSet);
    // A member must not be empty, because a length byte of zero is what ends the set.
    for (std::string_view m : members)
        ShortBytes(m);
    Byte(0);
}

void TFormStreamBuilder::Binary(std::string_view bytes) {
    Byte(kBinary);
    Le(bytes.size(), 4);
    Raw(bytes);
}

void TFormStreamBuilder::Double(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Byte(kDouble);
    Le(bits, 8);
}

void TFormStreamBuilder::Extended(double v) {
    // 64-bit significand with its integer bit, 15-bit exponent biased by 16383, sign bit.
    // Finite normal doubles only, which is all the corpus uses.
    std::uint64_t significand = 0;
    std::uint16_t signExp = std::signbit(v) ? 0x8000 : 0;
    if (v != 0) {
        int e;
        // For -2.5, frexp gives 0.625 and e = 2. The significand is 0.625 * 2^64 =
        // A000000000000000 in hex, the exponent is 2 - 1 + 16383 = 4000, and with the sign bit it
        // is C000. As m is below 1, the product fits 64 bits. Zero skips this step, since its
        // exponent field must stay 0.
        const double m = std::frexp(std::fabs(v), &e); // m in [0.5, 1)
        significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
        signExp |= static_cast<std::uint16_t>(e - 1 + 16383);
    }
    Byte(kExtended);
    Le(significand, 8);
    Le(signExp, 2);
}

void TFormStreamBuilder::Single(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Byte(kSingle);
    Le(bits, 4);
}

// The caller does the scaling: 12.5 is passed as 125000.
void TFormStreamBuilder::Currency(std::int64_t amountTimes10000) {
    Byte(kCurrency);
    Le(static_cast<std::uint64_t>(amountTimes10000), 8);
}

void TFormStreamBuilder::Date(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Byte(kDate);
    Le(bits, 8);
}

std::string TFormStreamBuilder::Finish() {
    // Counts from the signature on, without the resource header. The field has 32 bits, so the
    // data must stay below 4 GB.
    const std::uint32_t size = static_cast<std::uint32_t>(FBytes.size() - FDataStart);
    for (std::size_t i = 0; i < 4; ++i)
        FBytes[FSizeAt + i] = static_cast<char>(size >> (8 * i));
    // Moves the buffer out, so this must be the last call on the builder.
    return std::move(FBytes);
}

} // namespace vesk
