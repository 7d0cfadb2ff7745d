// A counted COM interface reference that releases what it holds when it is emptied or destroyed.
#pragma once

#include <utility>

namespace vesk {

template <class T> class TComPtr {
public:
    TComPtr() = default;
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            FPtr = std::exchange(other.FPtr, nullptr);
        }
        return *this;
    }
    ~TComPtr() { Reset(); }

    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    void Reset() {
        if (FPtr != nullptr) std::exchange(FPtr, nullptr)->Release();
    }
    // Empties the reference and hands out its slot for a call that delivers a new one.
    T** Put() {
        Reset();
        return &FPtr;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    T* FPtr = nullptr;
};

} // namespace vesk
