#pragma once
// TFinally: runs the rest of a scope on every path out of it, exceptions included.

namespace vesk {

template <class F> struct TFinally {
    F Action;
    ~TFinally() { Action(); }
};
template <class F> TFinally(F) -> TFinally<F>;

} // namespace vesk
