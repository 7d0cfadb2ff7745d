#include "ComPtr.h"
#include "ShellExceptions.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct TMessageCase {
    uint32_t code;
    const char* description;
    const char* expected;
};

TEST(OleSysErrorTest, MessageTrimsDescriptionOrFallsBackToCode) {
    const TMessageCase cases[] = {
        {0x80070002, "The system cannot find the file specified.\r\n",
         "The system cannot find the file specified"},
        {0x80070005, "Access is denied. \t.\r\n", "Access is denied"},
        // Only the tail is trimmed: inner full stops and blanks stay.
        {0x80004005, "Unspecified error. See above.", "Unspecified error. See above"},
        {0x80070002, "Fichier introuvable \xC3\xA9.\r\n", "Fichier introuvable \xC3\xA9"},
        // Nothing left: the code, eight upper-case hexadecimal digits.
        {0x8000FFFF, "", "OLE error 8000FFFF"},
        {0x800401F0, " .\r\n", "OLE error 800401F0"},
        {0x0000ABCD, "", "OLE error 0000ABCD"},
    };
    for (const TMessageCase& c : cases)
        EXPECT_EQ(EOleSysError::MessageFor(static_cast<int32_t>(c.code), c.description),
                  c.expected);
}

TEST(OleSysErrorTest, CarriesItsCodeAndIsAProgramFailure) {
    try {
        throw EOleSysError(static_cast<int32_t>(0x80070002), "Not found.\r\n");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Not found");
        EXPECT_EQ(static_cast<uint32_t>(dynamic_cast<const EOleSysError&>(e).ErrorCode()),
                  0x80070002u);
    }
}

#ifdef _WIN32
// The system's own texts: trimmed of the full stop and line end it gives them, and the code
// itself where the system has no text.
TEST(OleSysErrorTest, MessageIsTheSystemsTextForTheCode) {
    for (uint32_t code : {0x80070002u, 0x80070003u, 0x80070005u}) {
        const std::string system = EOleSysError::SystemDescription(static_cast<int32_t>(code));
        ASSERT_FALSE(system.empty()) << std::hex << code;
        const std::string message = EOleSysError(static_cast<int32_t>(code)).Message();
        EXPECT_EQ(system.rfind(message, 0), 0u) << message;
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.back(), '.');
        EXPECT_GT(static_cast<unsigned char>(message.back()), ' ');
    }
    EXPECT_EQ(EOleSysError::SystemDescription(static_cast<int32_t>(0x8004DEADu)), "");
    EXPECT_EQ(EOleSysError(static_cast<int32_t>(0x8004DEADu)).Message(), "OLE error 8004DEAD");
}
#endif

// Counts references like a COM object.
struct TFakeInterface {
    int refs = 1;
    unsigned long Release() { return static_cast<unsigned long>(--refs); }
};

TEST(ComPtrTest, ReleasesOnResetPutMoveAndDestruction) {
    TFakeInterface a, b, c;
    {
        TComPtr<TFakeInterface> p;
        *p.Put() = &a;
        EXPECT_EQ(a.refs, 1);
        *p.Put() = &b; // a slot handed out again drops what was there
        EXPECT_EQ(a.refs, 0);
        TComPtr<TFakeInterface> q(std::move(p));
        EXPECT_FALSE(p);
        EXPECT_EQ(q.Get(), &b);
        TComPtr<TFakeInterface> r;
        *r.Put() = &c;
        r = std::move(q); // the reference it held is released, b moves over
        EXPECT_EQ(c.refs, 0);
        EXPECT_EQ(b.refs, 1);
    }
    EXPECT_EQ(b.refs, 0);
}

} // namespace
} // namespace vesk
