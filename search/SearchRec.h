#pragma once
// The finder's data types: entry attributes, the one-byte attribute set and the record that
// describes one directory entry.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vesk {

enum TFileAttr : std::uint8_t {
    ftReadOnly,
    ftHidden,
    ftSystem,
    ftVolumeID,
    ftDirectory,
    ftArchive,
    ftNormal
};

// A set of TFileAttr held in one byte: bit n stands for the kind of ordinal n.
class TFileType {
public:
    constexpr TFileType() = default;
    constexpr TFileType(std::initializer_list<TFileAttr> kinds) {
        for (TFileAttr k : kinds)
            Include(k);
    }
    static constexpr TFileType FromByte(std::uint8_t bits) {
        TFileType t;
        t.FBits = bits;
        return t;
    }

    constexpr std::uint8_t Byte() const { return FBits; }
    constexpr bool Contains(TFileAttr k) const { return (FBits >> k) & 1u; }
    constexpr TFileType& Include(TFileAttr k) {
        FBits = static_cast<std::uint8_t>(FBits | (1u << k));
        return *this;
    }
    constexpr TFileType& Exclude(TFileAttr k) {
        FBits = static_cast<std::uint8_t>(FBits & ~(1u << k));
        return *this;
    }
    friend constexpr bool operator==(TFileType, TFileType) = default;

private:
    std::uint8_t FBits = 0;
};
static_assert(sizeof(TFileType) == 1);

// Attribute bits of a directory entry.
inline constexpr std::int32_t faReadOnly = 0x01;
inline constexpr std::int32_t faHidden = 0x02;
inline constexpr std::int32_t faSysFile = 0x04;
inline constexpr std::int32_t faVolumeID = 0x08;
inline constexpr std::int32_t faDirectory = 0x10;
inline constexpr std::int32_t faArchive = 0x20;

// The attribute bit of each kind, in the order of TFileAttr; ftNormal has none.
inline constexpr std::int32_t FileAttrValues[7] = {faReadOnly,  faHidden,  faSysFile, faVolumeID,
                                                   faDirectory, faArchive, 0};

// Entry data of the platform's own record that users of the finder read.
struct TFindData {
    // Last-write time as a Windows file time: 100 ns units since 1601-01-01, UTC.
    std::uint64_t ftLastWriteTime = 0;
};

struct TSearchRec {
    std::int32_t Time = 0; // packed date (high half) and time (low half), local time
    std::int64_t Size = 0;
    std::int32_t Attr = 0;
    std::string Name;                 // without any folder
    std::int32_t ExcludeAttr = 0;     // exclusion mask of the enumeration that produced the record
    const void* FindHandle = nullptr; // the enumeration that produced the record
    TFindData FindData;
};

} // namespace vesk
