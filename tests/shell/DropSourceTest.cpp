#include "DropSource.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Result codes and key bits as the OLE headers define them, written out independently.
constexpr int32_t S_OK_ = 0;
constexpr int32_t DROP = 0x00040100;
constexpr int32_t CANCEL = 0x00040101;
constexpr uint32_t LBUTTON = 0x01, RBUTTON = 0x02, SHIFT = 0x04, CONTROL = 0x08, MBUTTON = 0x10,
                   ALT = 0x20;

struct TDragCase {
    int32_t escape;
    uint32_t keys;
    int32_t expected;
};

TEST(DropSourceTest, QueryContinueDragAnswersByFirstMatchingRule) {
    const TDragCase cases[] = {
        {0, LBUTTON, S_OK_},                   // left button held: the drag goes on
        {0, LBUTTON | CONTROL | SHIFT, S_OK_}, // modifiers are not consulted
        {0, LBUTTON | MBUTTON | ALT, S_OK_},   // nor the middle button
        {0, 0, DROP},                          // left button released: drop
        {0, CONTROL | SHIFT | MBUTTON, DROP},  // only other bits: still a drop
        {1, LBUTTON, CANCEL},                  // escape beats the held button
        {-1, 0, CANCEL},                       // any non-zero escape value counts
        {0, RBUTTON, CANCEL},                  // right button cancels
        {0, LBUTTON | RBUTTON, CANCEL},        // even with the left button held
    };
    for (const TDragCase& c : cases)
        EXPECT_EQ(QueryContinueDrag(c.escape, c.keys), c.expected)
            << "escape " << c.escape << " keys 0x" << std::hex << c.keys;
}

TEST(DropSourceTest, GiveFeedbackAlwaysAsksForDefaultCursors) {
    for (uint32_t effect : {0u, 1u, 2u, 4u, 0x80000000u, 0x80000001u})
        EXPECT_EQ(GiveFeedback(effect), 0x00040102) << "effect " << effect;
}

#ifdef _WIN32
// The answers reach the drag loop through the COM interface; the window outlives every drag.
TEST(DropSourceTest, OleInterfaceAnswersForItselfOnlyAndCountsNoReferences) {
    IDropSource& source = MainDropSource();
    void* object = nullptr;
    EXPECT_EQ(source.QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, &source);
    object = nullptr;
    EXPECT_EQ(source.QueryInterface(IID_IDropSource, &object), S_OK);
    EXPECT_EQ(object, &source);
    object = &source;
    EXPECT_EQ(source.QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(source.QueryInterface(IID_IDropSource, nullptr), E_POINTER);
    EXPECT_EQ(source.AddRef(), static_cast<ULONG>(-1));
    EXPECT_EQ(source.Release(), static_cast<ULONG>(-1));
    EXPECT_EQ(&MainDropSource(), &source);

    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON | MK_CONTROL), S_OK);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}
#endif

} // namespace
} // namespace vesk
