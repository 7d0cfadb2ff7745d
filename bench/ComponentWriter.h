// Writes the components of one generated form.
#pragma once

#include "FormStreamBuilder.h"
#include "SampleText.h"

#include <map>
#include <random>
#include <string>

namespace vesk {

// The state of one generated form: its builder, random source, code page, how strings are
// stored and how many components are left to place.
class TComponentWriter {
public:
    struct TOptions {
        unsigned CodePage = 949;
        bool WideStrings = false;      // non-ASCII text as UTF-16, as newer designers store it
        int Components = 50;           // components to place below the form
        std::size_t MinPicture = 1024; // embedded picture sizes, log-uniform
        std::size_t MaxPicture = 200 * 1024;
        int ImagePerMille = 15; // images among the other components
        int MaxDepth = 4;
        std::size_t GalleryBytes = 0; // images of 1 to 4 MB follow until the form is this big
        std::size_t MemoBytes = 0;    // memos of a few thousand lines follow until this big
    };

    TComponentWriter(TFormStreamBuilder& builder, std::uint64_t seed, const TOptions& options);

    // The root form with all its components.
    void Form(const std::string& className, const std::string& name, bool inherited);
    // An image with a picture of exactly this many data bytes (for the large form).
    void Image(std::size_t pictureBytes);
    // A memo of this many short lines of text.
    void Memo(int lines);

private:
    void Children(int depth, int width, int height);
    void Component(int depth, int width, int height);
    void Container(const char* className, int depth, int width, int height);
    void PageControl(int depth, int width, int height);
    void Leaf(int width, int height);

    void Header(const char* className, std::uint8_t flags = 0);
    void Bounds(int width, int height);
    void Text(const char* property, const TSampleText::TPhrase& phrase);
    void Caption(const char* property = "Caption");
    void Hint();
    void Font(bool always);
    void Event(const char* property, const char* suffix);
    void Strings(const char* property, int count, int maxPhrases = 3);
    void Picture(const char* property, std::size_t bytes, bool withClassName);
    std::size_t PictureSize();

    void ListView();
    void DbGrid();
    void StatusBar();
    void NumberEdits();

    int Range(int lo, int hi) {
        return lo + static_cast<int>(FRng() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return static_cast<int>(FRng() % 100) < percent; }

    TFormStreamBuilder& B;
    std::mt19937_64 FRng;
    TOptions FOptions;
    const TSampleText& FText;
    std::map<std::string, int> FCounters;
    std::string FLastName;
    int FLeft = 0;
    int FTabOrder = 0;
};

} // namespace vesk
