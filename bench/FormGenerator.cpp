/*
 * Turns a seed, and for two of the methods an index, into a complete binary form file in memory.
 * Each method seeds its own random generator, fills in the writer's options, lets the component
 * writer put one form into a stream builder, and calls Finish last. The seed is the only state the
 * methods share and is never changed, so calls do not affect one another. The order of the random
 * draws is part of the result: an added, dropped or moved draw changes the bytes for a given seed.
 */
#include "FormGenerator.h"

#include "ComponentWriter.h"
#include "FormStreamBuilder.h"

#include <cstdio>
#include <random>

namespace vesk {

namespace {

// The index is padded to five digits but not cut, so 100000 takes six and names no longer sort in
// index order.
std::string FileName(const char* stem, int index, unsigned codePage) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%05d-%u.dfm", stem, index, codePage);
    return name;
}

// Changes ASCII letters only and leaves other bytes as they are: "Tfrm12" becomes "TFRM12".
std::string ToUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

TGeneratedForm TFormGenerator::Realistic(int index) const {
    std::mt19937_64 rng(FSeed * 1000003 + static_cast<std::uint64_t>(index));
    TComponentWriter::TOptions options;
    options.CodePage = rng() % 3 == 0 ? 1252 : 949;
    options.WideStrings = rng() % 10 < 3;
    // The remainder is 0 to 180, which gives 20 to 200 components.
    options.Components = 20 + static_cast<int>(rng() % 181);

    const std::string name = "frm" + std::to_string(index);
    TFormStreamBuilder builder(ToUpper("T" + name));
    TComponentWriter writer(builder, rng(), options);
    writer.Form("T" + name, name, rng() % 10 == 0);
    return {FileName("form", index, options.CodePage), builder.Finish(), options.CodePage};
}

TGeneratedForm TFormGenerator::Small(int index) const {
    std::mt19937_64 rng(FSeed * 7919 + static_cast<std::uint64_t>(index));
    TComponentWriter::TOptions options;
    // The index, not the generator, picks the variant, so twelve indexes in a row cover the full
    // pattern. Index 3, for example, gives code page 1252, wide strings and true as the last
    // argument of Form.
    options.CodePage = index % 2 ? 1252 : 949;
    options.WideStrings = index % 3 == 0;
    options.Components = 2 + static_cast<int>(rng() % 5);
    options.MinPicture = 16;
    options.MaxPicture = 200;
    options.MaxDepth = 2;

    const std::string name = "Seed" + std::to_string(index);
    TFormStreamBuilder builder(ToUpper("T" + name));
    TComponentWriter writer(builder, rng(), options);
    writer.Form("T" + name, name, index % 4 == 3);
    return {FileName("seed", index, options.CodePage), builder.Finish(), options.CodePage};
}

TGeneratedForm TFormGenerator::Large(std::size_t minBytes) const {
    std::mt19937_64 rng(FSeed ^ 0x5A5A5A5A);
    TComponentWriter::TOptions options;
    options.CodePage = 949;
    options.Components = 200;

    options.GalleryBytes = minBytes;
    TFormStreamBuilder builder("TFRMGALLERY");
    TComponentWriter writer(builder, rng(), options);
    writer.Form("TfrmGallery", "frmGallery", false);
    std::string bytes = builder.Finish();
    // The name does not depend on minBytes: two sizes both give "large-00000-949.dfm", so a caller
    // that stores both must rename one.
    return {FileName("large", 0, 949), std::move(bytes), 949};
}

TGeneratedForm TFormGenerator::Wordy(std::size_t minBytes) const {
    std::mt19937_64 rng(FSeed ^ 0x3C3C3C3C);
    TComponentWriter::TOptions options;
    options.CodePage = 949;
    options.Components = 100;
    // No images here, so the size asked for has to come from the memo text.
    options.ImagePerMille = 0;
    options.MemoBytes = minBytes;
    TFormStreamBuilder builder("TFRMNOTES");
    TComponentWriter writer(builder, rng(), options);
    writer.Form("TfrmNotes", "frmNotes", false);
    return {FileName("wordy", 0, 949), builder.Finish(), 949};
}

} // namespace vesk
