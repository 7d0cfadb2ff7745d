// Unsigned big integers for exact float arithmetic: limbs, least significant first, in base
// 10^9 (decimal digits) or 2^32 (binary shifts). Internal to the float conversions.
#pragma once

#include <cstdint>
#include <vector>

namespace vesk::limbs {

using Limbs = std::vector<std::uint32_t>;
constexpr std::uint64_t kDecimalBase = 1000000000;
constexpr std::uint64_t kBinaryBase = std::uint64_t{1} << 32;

// factor <= 2^32 keeps limb * factor + carry inside 64 bits for both bases.
template <std::uint64_t Base> void Multiply(Limbs& limbs, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t t = limb * factor + carry;
        limb = static_cast<std::uint32_t>(t % Base);
        carry = t / Base;
    }
    for (; carry != 0; carry /= Base)
        limbs.push_back(static_cast<std::uint32_t>(carry % Base));
}

template <std::uint64_t Base> void MultiplyPow2(Limbs& limbs, int count) {
    for (; count >= 32; count -= 32)
        Multiply<Base>(limbs, kBinaryBase);
    if (count > 0) Multiply<Base>(limbs, std::uint64_t{1} << count);
}

template <std::uint64_t Base> void MultiplyPow5(Limbs& limbs, int count) {
    constexpr std::uint64_t kPow5_13 = 1220703125;
    for (; count >= 13; count -= 13)
        Multiply<Base>(limbs, kPow5_13);
    std::uint64_t rest = 1;
    for (; count > 0; --count)
        rest *= 5;
    if (rest > 1) Multiply<Base>(limbs, rest);
}

template <std::uint64_t Base> Limbs FromUint64(std::uint64_t value, std::size_t reserve) {
    Limbs limbs;
    limbs.reserve(reserve);
    for (; value != 0; value /= Base)
        limbs.push_back(static_cast<std::uint32_t>(value % Base));
    return limbs;
}

} // namespace vesk::limbs
