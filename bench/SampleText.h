// Captions and hints of real wording for generated forms, encoded as a form stores them.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace vesk {

// Korean and Western phrases, each held as code-page bytes (949 or 1252) and as UTF-16.
// Encoded once through ICU's Windows tables, independently of the converter's own layer.
class TSampleText {
public:
    struct TPhrase {
        std::string Bytes;    // in the phrase's code page
        std::u16string Units; // UTF-16
    };

    // The shared instance; building it opens the ICU converters once.
    static const TSampleText& Get();

    // A short caption: one phrase, sometimes with an accelerator.
    const TPhrase& Caption(std::mt19937_64& rng, unsigned codePage) const;
    // A hint or memo line: a few phrases joined, sometimes beyond one output line.
    TPhrase Sentence(std::mt19937_64& rng, unsigned codePage, int minPhrases, int maxPhrases) const;

private:
    TSampleText();
    const std::vector<TPhrase>& Pool(unsigned codePage) const;

    std::vector<TPhrase> FKorean;
    std::vector<TPhrase> FWestern;
};

} // namespace vesk
