// Realistic binary form files for benchmarks and fuzz seeds, from a fixed seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk {

// One generated form file.
struct TGeneratedForm {
    std::string Name;      // file name, e.g. "form-00042-949.dfm"
    std::string Bytes;     // the binary form file
    unsigned CodePage = 0; // code page of its 8-bit strings (949 or 1252)
};

// Writes forms the way a form designer stores them: a form with nested panels, buttons,
// labels, edits, list views, grids and images; Korean (949) or Western (1252) captions and
// hints, fonts, event handlers, sets, collections, floats and embedded pictures.
// The same seed and index always give the same bytes.
class TFormGenerator {
public:
    explicit TFormGenerator(std::uint64_t seed = 20240611) : FSeed(seed) {}

    // A form of 20 to 200 components; about two in three are Korean.
    TGeneratedForm Realistic(int index) const;
    // A form of a few components and small binary blocks, under 4 KB.
    TGeneratedForm Small(int index) const;
    // A form of at least minBytes, mostly embedded pictures of one to a few MB.
    TGeneratedForm Large(std::size_t minBytes) const;
    // A Korean form of at least minBytes, mostly memos full of text (code page 949).
    TGeneratedForm Wordy(std::size_t minBytes) const;

private:
    std::uint64_t FSeed;
};

} // namespace vesk
