// Builds binary form streams byte by byte for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace vesk::test {

class TFormBuilder {
public:
    // Starts with the 16-bit resource header (resource name TFORM1) and the signature.
    static TFormBuilder WithHeader() {
        TFormBuilder b;
        b.Raw("\xFF\x0A\x00TFORM1\x00\x30\x10\x00\x00\x00\x00TPF0", 20);
        return b;
    }

    TFormBuilder& Raw(const char* bytes, std::size_t n) {
        FBytes.append(bytes, n);
        return *this;
    }
    TFormBuilder& Raw(const std::string& bytes) {
        FBytes += bytes;
        return *this;
    }
    TFormBuilder& Byte(unsigned b) {
        FBytes += static_cast<char>(b);
        return *this;
    }
    TFormBuilder& Int32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint32_t>(v) >> (8 * i) & 0xFF);
        return *this;
    }
    TFormBuilder& Int64(std::int64_t v) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<std::uint64_t>(v) >> (8 * i) & 0xFF);
        return *this;
    }
    TFormBuilder& Name(const std::string& name) {
        Byte(static_cast<unsigned>(name.size()));
        return Raw(name);
    }
    // An object header without prefix.
    TFormBuilder& Object(const std::string& className, const std::string& objectName) {
        return Name(className).Name(objectName);
    }
    TFormBuilder& End() { return Byte(0); }

    // Values, each with its kind byte.
    TFormBuilder& Int8(int v) { return Byte(2).Byte(static_cast<unsigned>(v) & 0xFF); }
    TFormBuilder& Int16(int v) {
        return Byte(3)
            .Byte(static_cast<unsigned>(v) & 0xFF)
            .Byte(static_cast<unsigned>(v) >> 8 & 0xFF);
    }
    TFormBuilder& String(const std::string& bytes) {
        Byte(6).Byte(static_cast<unsigned>(bytes.size()));
        return Raw(bytes);
    }
    TFormBuilder& LString(const std::string& bytes) {
        Byte(12).Int32(static_cast<std::int32_t>(bytes.size()));
        return Raw(bytes);
    }
    TFormBuilder& WString(const std::u16string& units) {
        Byte(18).Int32(static_cast<std::int32_t>(units.size()));
        for (char16_t u : units)
            Byte(u & 0xFF).Byte(u >> 8);
        return *this;
    }
    TFormBuilder& Utf8String(const std::string& bytes) {
        Byte(20).Int32(static_cast<std::int32_t>(bytes.size()));
        return Raw(bytes);
    }
    TFormBuilder& Ident(const std::string& bytes) {
        Byte(7).Byte(static_cast<unsigned>(bytes.size()));
        return Raw(bytes);
    }
    TFormBuilder& Binary(const std::string& bytes) {
        Byte(10).Int32(static_cast<std::int32_t>(bytes.size()));
        return Raw(bytes);
    }
    TFormBuilder& Double(int kind, double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return Byte(static_cast<unsigned>(kind)).Int64(static_cast<std::int64_t>(bits));
    }
    TFormBuilder& Single(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Byte(15).Int32(static_cast<std::int32_t>(bits));
    }

    // A property with its value added by the caller: Prop("Left").Int8(10).
    TFormBuilder& Prop(const std::string& name) { return Name(name); }

    const std::string& Bytes() const { return FBytes; }
    operator std::string() const { return FBytes; }

private:
    std::string FBytes;
};

// A root object of class TForm1 named Form1 holding one property whose value bytes are given.
inline std::string FormWithProperty(const std::string& name, const std::string& valueBytes) {
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .Prop(name)
        .Raw(valueBytes)
        .End()
        .End();
}

// The text the converter writes for FormWithProperty when the value writes as `value`.
inline std::string TextWithProperty(const std::string& name, const std::string& value) {
    return "object Form1: TForm1\r\n  " + name + " = " + value + "\r\nend\r\n";
}

// A root that names RUSSIAN_CHARSET and whose caption is "Иа" in code page 1251: read in
// another code page it warns of the mismatch, in bytes mode of characters that Unicode IDEs
// read differently.
inline std::string RussianForm() {
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .Prop("Caption")
        .String("\xC8\xE0")
        .Prop("Font.Charset")
        .Ident("RUSSIAN_CHARSET")
        .End()
        .End();
}

} // namespace vesk::test
