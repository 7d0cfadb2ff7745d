// The answers the main window gives the drag loop as its drop source. Plain functions so the
// Windows drag loop's IDropSource can forward to them and tests can call them anywhere.
#pragma once

#include <cstdint>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <ole2.h>
#endif

namespace vesk {

// Result codes and key-state bits of the OLE drag loop, spelled out so the answers can be
// checked on every platform (the Windows headers define the same values as macros).
inline constexpr int32_t kDragContinue = 0;                // S_OK
inline constexpr int32_t kDragDrop = 0x40100;              // DRAGDROP_S_DROP
inline constexpr int32_t kDragCancel = 0x40101;            // DRAGDROP_S_CANCEL
inline constexpr int32_t kDragUseDefaultCursors = 0x40102; // DRAGDROP_S_USEDEFAULTCURSORS
inline constexpr uint32_t kKeyLeftButton = 0x1;            // MK_LBUTTON
inline constexpr uint32_t kKeyRightButton = 0x2;           // MK_RBUTTON

// Escape or the right button cancels; the left button still held goes on; otherwise the drop
// happens where the pointer is. Other keys and buttons are not looked at.
int32_t QueryContinueDrag(int32_t escapePressed, uint32_t keyState);

// The drag loop shows its standard cursors for every effect.
int32_t GiveFeedback(uint32_t effect);

#ifdef _WIN32
// The main window's IDropSource for the OLE drag loop, answering as the functions above. It
// lives as long as the program, not as long as a drag: AddRef and Release count nothing and
// answer -1.
IDropSource& MainDropSource();
#endif

} // namespace vesk
