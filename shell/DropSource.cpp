/*
 * Answers the drag loop with fixed codes, testing for a cancel first, so both buttons held (0x3)
 * cancels.
 */
#include "DropSource.h"

namespace vesk {

int32_t QueryContinueDrag(int32_t escapePressed, uint32_t keyState) {
    if (escapePressed != 0 || (keyState & kKeyRightButton) != 0) return kDragCancel;
    if ((keyState & kKeyLeftButton) != 0) return kDragContinue;
    return kDragDrop;
}

int32_t GiveFeedback(uint32_t) {
    return kDragUseDefaultCursors;
}

} // namespace vesk
