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

#ifdef _WIN32

namespace {

class TDropSource final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(-1); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(-1); }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        return vesk::QueryContinueDrag(escapePressed, keyState);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        return vesk::GiveFeedback(effect);
    }
};

} // namespace

IDropSource& MainDropSource() {
    static TDropSource source;
    return source;
}

#endif

} // namespace vesk
