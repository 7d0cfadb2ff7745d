/*
 * Writes a made-up form into a TFormStreamBuilder: its properties, then nested components, then
 * large pictures and memos until the wanted sizes are reached. Form starts it; Children and
 * Component call each other through the containers, and Leaf ends a branch. The component budget,
 * the name and tab order counters and the next left position are shared by the whole form. Choices
 * come from one seeded generator, so a draw added, removed or moved changes what is written after
 * it. An object ends with two EndList calls, one for its properties and one for its children.
 */
#include "ComponentWriter.h"

#include "PictureData.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

const char* const Colors[] = {"clWindowText", "clBlack", "clNavy", "clMaroon",    "clRed",
                              "clBlue",       "clGreen", "clGray", "clHighlight", "clBtnText"};
const char* const FontNames[] = {"Tahoma", "MS Sans Serif", "Segoe UI", "Arial", "Verdana"};
const char* const Aligns[] = {"alTop", "alBottom", "alLeft", "alRight", "alClient"};

// The cast matters where char is signed: byte 0xB0 would be -80 there and pass as below 0x80.
bool IsAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// FOptions is a copy, since Component counts its Components down while the form is written.
TComponentWriter::TComponentWriter(TFormStreamBuilder& builder, std::uint64_t seed,
                                   const TOptions& options)
    : B(builder), FRng(seed), FOptions(options), FText(TSampleText::Get()) {}

void TComponentWriter::Form(const std::string& className, const std::string& name, bool inherited) {
    B.BeginObject(className, name, inherited ? TFormStreamBuilder::fInherited : 0);
    const int width = Range(400, 1280), height = Range(300, 900);
    B.IntProp("Left", Range(0, 400));
    B.IntProp("Top", Range(0, 300));
    if (Chance(70)) B.IdentProp("BorderStyle", Chance(50) ? "bsDialog" : "bsSingle");
    Caption();
    B.IntProp("ClientHeight", height);
    B.IntProp("ClientWidth", width);
    B.IdentProp("Color", "clBtnFace");
    Font(true);
    B.BoolProp("OldCreateOrder", false);
    B.IdentProp("Position", "poScreenCenter");
    // On a new writer no Header has run yet, so FLastName is empty and the handler is plain
    // FormCreate.
    Event("OnCreate", "FormCreate");
    if (Chance(60)) Event("OnClose", "FormClose");
    if (Chance(40)) Event("OnKeyDown", "FormKeyDown");
    B.IntProp("PixelsPerInch", 96);
    B.IntProp("TextHeight", 13);
    B.EndList();
    Children(1, width, height);
    // Size covers everything written so far. A picture asks for 1,000,000 to 3,999,999 bytes, so
    // the stream can pass GalleryBytes by about one picture; a target of 0 adds none.
    while (B.Size() < FOptions.GalleryBytes)
        Image(1'000'000 + FRng() % 3'000'000);
    // The pictures count here too: with 2,000,000 bytes already written, a MemoBytes of 1,000,000
    // adds no memo.
    while (B.Size() < FOptions.MemoBytes)
        Memo(Range(1000, 4000));
    B.EndList();
}

// At the top level count is the whole budget, but nested components spend it too: of 100
// components with 30 inside containers, the loop makes 70.
void TComponentWriter::Children(int depth, int width, int height) {
    // Nested calls reset this as well, so whatever follows a container continues from where its
    // last child left off.
    FLeft = 8;
    const int count = depth == 1 ? FOptions.Components : Range(1, 8);
    for (int i = 0; i < count && FOptions.Components > 0; ++i)
        Component(depth, width, height);
}

void TComponentWriter::Component(int depth, int width, int height) {
    --FOptions.Components;
    const int roll = Range(0, 99);
    // Rolls below 8 give a panel, 8 to 11 a group box, 12 and 13 a page control, 14 a scroll box,
    // the rest a leaf. Requiring more than 4 components still to come leaves a container something
    // to hold and a page control at least one sheet.
    if (depth < FOptions.MaxDepth && FOptions.Components > 4) {
        if (roll < 8) return Container("TPanel", depth, width, height);
        if (roll < 12) return Container("TGroupBox", depth, width, height);
        if (roll < 14) return PageControl(depth, width, height);
        if (roll < 15) return Container("TScrollBox", depth, width, height);
    }
    Leaf(width, height);
}

// Numbers run per class over the whole form, whatever the nesting, so names do not repeat. Event
// reads FLastName, so a component's events must be written before the next Header.
void TComponentWriter::Header(const char* className, std::uint8_t flags) {
    std::string base = className + 1; // TButton -> Button1
    FLastName = base + std::to_string(++FCounters[base]);
    B.BeginObject(className, FLastName, flags);
}

void TComponentWriter::Bounds(int width, int height) {
    B.IntProp("Left", FLeft);
    // The floor keeps the range valid in a low parent: a height of 30 would give an upper end of
    // 0, so 9 is used.
    B.IntProp("Top", Range(8, std::max(9, height - 30)));
    B.IntProp("Width", Range(40, std::max(41, width / 2)));
    B.IntProp("Height", Range(17, 200));
    // Steps right by 80 and wraps at the parent's width: in a width of 400 the places are 8, 88,
    // 168, 248, 328 and, as 408 % 400, 8 again.
    FLeft = (FLeft + 80) % std::max(81, width);
    if (Chance(25)) B.SetProp("Anchors", {"akLeft", "akTop", "akRight"});
}

// Only a phrase with non-ASCII characters becomes a wide string, and only when WideStrings is set;
// plain ASCII stays a byte string either way.
void TComponentWriter::Text(const char* property, const TSampleText::TPhrase& phrase) {
    B.Name(property);
    if (FOptions.WideStrings && !IsAscii(phrase.Bytes))
        B.WString(phrase.Units);
    else
        B.String(phrase.Bytes);
}

void TComponentWriter::Caption(const char* property) {
    TSampleText::TPhrase phrase = FText.Caption(FRng, FOptions.CodePage);
    if (Chance(20)) { // an accelerator: Korean menus put it after the word
        // Bytes and Units must change alike, since Text picks which of the two is written.
        if (FOptions.CodePage == 949) {
            phrase.Bytes += "(&S)";
            phrase.Units += u"(&S)";
        } else {
            phrase.Bytes = "&" + phrase.Bytes;
            phrase.Units = u"&" + phrase.Units;
        }
    }
    Text(property, phrase);
}

void TComponentWriter::Hint() {
    Text("Hint", FText.Sentence(FRng, FOptions.CodePage, 1, 6));
    B.BoolProp("ShowHint", true);
}

void TComponentWriter::Font(bool always) {
    if (!always && !Chance(15)) return;
    // In the VCL a true ParentFont makes a control follow its parent's font, so one with its own
    // font says False.
    if (!always) B.BoolProp("ParentFont", false);
    B.IdentProp("Font.Charset", FOptions.CodePage == 949 ? "HANGEUL_CHARSET" : "DEFAULT_CHARSET");
    B.IdentProp("Font.Color", Colors[FRng() % std::size(Colors)]);
    // A negative height leaves out the internal leading: -11 is 8 points at 96 pixels per inch, 8
    // * 96 / 72 = 10.67 rounded.
    B.IntProp("Font.Height", -Range(11, 16));
    if (FOptions.CodePage == 949 && Chance(40))
        Text("Font.Name", FText.Caption(FRng, 949)); // a Korean font name now and then
    else
        B.StringProp("Font.Name", FontNames[FRng() % std::size(FontNames)]);
    if (Chance(30))
        B.SetProp("Font.Style", {"fsBold"});
    else if (Chance(10))
        B.SetProp("Font.Style", {"fsBold", "fsItalic", "fsUnderline"});
    else
        B.SetProp("Font.Style", {});
}

void TComponentWriter::Event(const char* property, const char* suffix) {
    const std::string handler = (FLastName.empty() ? std::string() : FLastName) + suffix;
    B.IdentProp(property, handler);
}

// Chooses between wide and byte strings as Text does, but cannot call it: Text writes a property
// name first, and list entries have none.
void TComponentWriter::Strings(const char* property, int count, int maxPhrases) {
    B.Name(property);
    B.BeginList();
    for (int i = 0; i < count; ++i) {
        const TSampleText::TPhrase p = FText.Sentence(FRng, FOptions.CodePage, 1, maxPhrases);
        if (FOptions.WideStrings && !IsAscii(p.Bytes))
            B.WString(p.Units);
        else
            B.String(p.Bytes);
    }
    B.EndList();
}

// Spreads sizes evenly on a logarithmic scale: between 1,000 and 1,000,000 bytes, about half come
// out below 31,600. MinPicture must be above 0 for the logarithm.
std::size_t TComponentWriter::PictureSize() {
    const double lo = std::log(static_cast<double>(FOptions.MinPicture));
    const double hi = std::log(static_cast<double>(FOptions.MaxPicture));
    // Shifting a 64-bit draw by 11 leaves 53 bits, which a double holds exactly; divided by 2^53,
    // u runs from 0 to just below 1.
    const double u = static_cast<double>(FRng() >> 11) / 9007199254740992.0;
    return static_cast<std::size_t>(std::exp(lo + (hi - lo) * u));
}

// TPicture stores the class name of its graphic before the data, so Picture.Data asks for it;
// Glyph.Data is of a fixed bitmap type and does not.
void TComponentWriter::Picture(const char* property, std::size_t bytes, bool withClassName) {
    B.Name(property);
    B.Binary(MakeBitmapData(FRng, bytes, withClassName));
}

// Leaves the component budget alone: Component has already counted an image that comes from Leaf,
// and those added at the end of Form are extra.
void TComponentWriter::Image(std::size_t pictureBytes) {
    Header("TImage");
    Bounds(1024, 768);
    B.BoolProp("Stretch", true);
    Picture("Picture.Data", pictureBytes, true);
    B.EndList();
    B.EndList();
}

void TComponentWriter::Memo(int lines) {
    Header("TMemo");
    Bounds(1024, 768);
    B.IdentProp("ScrollBars", "ssBoth");
    Strings("Lines.Strings", lines, 1);
    B.IntProp("TabOrder", FTabOrder++);
    B.EndList();
    B.EndList();
}

void TComponentWriter::Container(const char* className, int depth, int width, int height) {
    Header(className);
    Bounds(width, height);
    if (Chance(50)) B.IdentProp("Align", Aligns[FRng() % std::size(Aligns)]);
    // The second letter tells the classes apart: P for TPanel, G for TGroupBox, S for TScrollBox,
    // which has no caption. A new container class starting with one of them would be treated the
    // same.
    if (className[1] == 'P') B.IdentProp("BevelOuter", "bvNone");
    if (className[1] != 'S') Caption();
    Font(false);
    if (Chance(20)) B.IntProp("TabOrder", FTabOrder++);
    B.EndList();
    // Children get half the area, but at least 100 by 60: a width of 150 gives 100, not 75.
    Children(depth + 1, std::max(100, width / 2), std::max(60, height / 2));
    B.EndList();
}

void TComponentWriter::PageControl(int depth, int width, int height) {
    Header("TPageControl");
    Bounds(width, height);
    // Names a sheet before it is written: after three sheets this gives TabSheet4, which the next
    // Header("TTabSheet") makes. No other sheet may come in between.
    B.IdentProp("ActivePage", "TabSheet" + std::to_string(FCounters["TabSheet"] + 1));
    B.EndList();
    const int pages = Range(2, 4);
    for (int p = 0; p < pages && FOptions.Components > 0; ++p) {
        // Sheets do not pass through Component, so they are taken off the budget here.
        --FOptions.Components;
        Header("TTabSheet");
        Caption();
        B.EndList();
        // The sheet is a level of its own: a page control at depth 2 has sheets at 3 and their
        // controls at 4.
        Children(depth + 2, width - 8, height - 24);
        B.EndList();
    }
    B.EndList();
}

void TComponentWriter::Leaf(int width, int height) {
    // Repeats are weights: of the 20 entries TLabel has 3, TEdit and TButton 2 each, the others 1.
    static const char* const Kinds[] = {
        "TButton",      "TLabel",     "TLabel",        "TLabel",  "TEdit",
        "TEdit",        "TCheckBox",  "TComboBox",     "TMemo",   "TBitBtn",
        "TSpeedButton", "TListView",  "TStringGrid",   "TDBGrid", "TDateTimePicker",
        "TRadioGroup",  "TStatusBar", "TCurrencyEdit", "TTimer",  "TButton"};
    // An ImagePerMille of 25 takes the draws 0 to 24 out of 1000.
    if (static_cast<int>(FRng() % 1000) < FOptions.ImagePerMille) return Image(PictureSize());
    const std::size_t roll = FRng() % std::size(Kinds);
    const std::string kind = Kinds[roll];

    if (kind == "TTimer") { // not visual: no bounds
        Header("TTimer");
        B.BoolProp("Enabled", Chance(50));
        B.IntProp("Interval", Range(100, 60000));
        Event("OnTimer", "Timer");
        B.IntProp("Left", Range(0, width));
        B.IntProp("Top", Range(0, height));
        B.EndList();
        B.EndList();
        return;
    }
    if (kind == "TListView") return ListView();
    if (kind == "TDBGrid") return DbGrid();
    if (kind == "TStatusBar") return StatusBar();
    // Either name leads to a fresh choice between the two classes in NumberEdits.
    if (kind == "TCurrencyEdit" || kind == "TDateTimePicker") return NumberEdits();

    Header(kind.c_str());
    Bounds(width, height);
    if (kind == "TButton" || kind == "TBitBtn" || kind == "TSpeedButton") {
        Caption();
        if (kind == "TButton" && Chance(20)) B.BoolProp("Default", true);
        if (kind == "TBitBtn")
            Picture("Glyph.Data", static_cast<std::size_t>(Range(300, 3200)), false);
        if (kind == "TSpeedButton") B.BoolProp("Flat", true);
        if (Chance(50)) Hint();
        Event("OnClick", "Click");
    } else if (kind == "TLabel") {
        B.BoolProp("AutoSize", Chance(30));
        Caption();
        if (Chance(20)) B.IdentProp("Transparent", "True");
    } else if (kind == "TEdit") {
        if (FOptions.CodePage == 949) B.StringProp("ImeName", "Microsoft IME 2010");
        if (Chance(30)) B.IntProp("MaxLength", Range(4, 255));
        if (Chance(60))
            B.StringProp("Text", "");
        else
            Caption("Text");
        if (Chance(30)) Event("OnChange", "Change");
        if (Chance(20)) Event("OnKeyPress", "KeyPress");
    } else if (kind == "TCheckBox") {
        Caption();
        B.BoolProp("Checked", Chance(50));
        B.IdentProp("State", "cbChecked");
    } else if (kind == "TComboBox") {
        B.IdentProp("Style", "csDropDownList");
        B.IntProp("ItemHeight", 13);
        B.IntProp("ItemIndex", Chance(50) ? -1 : 0);
        Strings("Items.Strings", Range(2, 12));
        Event("OnChange", "Change");
    } else if (kind == "TMemo") {
        B.IdentProp("ScrollBars", "ssVertical");
        Strings("Lines.Strings", Range(1, 20));
    } else if (kind == "TRadioGroup") {
        Caption();
        B.IntProp("Columns", Range(1, 3));
        Strings("Items.Strings", Range(2, 5));
    } else if (kind == "TStringGrid") {
        const int cols = Range(3, 12), rows = Range(2, 30);
        B.IntProp("ColCount", cols);
        B.IntProp("RowCount", rows);
        B.SetProp("Options", {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                              "goRangeSelect", "goColSizing"});
        B.Name("ColWidths");
        B.BeginList();
        // One width per column, so the list agrees with ColCount.
        for (int c = 0; c < cols; ++c)
            B.Int(Range(24, 300));
        B.EndList();
    }
    Font(false);
    // One counter serves the whole form; the numbers do not start again inside a container.
    if (kind != "TLabel") B.IntProp("TabOrder", FTabOrder++);
    B.EndList();
    B.EndList();
}

void TComponentWriter::ListView() {
    Header("TListView");
    Bounds(600, 400);
    B.Name("Columns");
    B.BeginCollection();
    const int columns = Range(2, 10);
    for (int c = 0; c < columns; ++c) {
        // Properties go to the item until its EndList. Items do not use Header, so FLastName still
        // names the list view for OnDblClick below.
        B.BeginItem();
        Caption();
        if (Chance(30)) B.IdentProp("Alignment", "taRightJustify");
        B.IntProp("Width", Range(40, 300));
        B.EndList();
    }
    B.EndList();
    B.BoolProp("GridLines", true);
    B.BoolProp("ReadOnly", true);
    B.BoolProp("RowSelect", true);
    B.IntProp("TabOrder", FTabOrder++);
    B.IdentProp("ViewStyle", "vsReport");
    Event("OnDblClick", "DblClick");
    B.EndList();
    B.EndList();
}

void TComponentWriter::DbGrid() {
    Header("TDBGrid");
    Bounds(800, 500);
    B.IdentProp("DataSource", "DataSource1");
    B.SetProp("Options", {"dgTitles", "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines",
                          "dgTabs", "dgRowSelect", "dgConfirmDelete"});
    B.IntProp("TabOrder", FTabOrder++);
    B.IdentProp("TitleFont.Charset",
                FOptions.CodePage == 949 ? "HANGEUL_CHARSET" : "DEFAULT_CHARSET");
    B.IdentProp("TitleFont.Color", "clWindowText");
    B.IntProp("TitleFont.Height", -12);
    B.StringProp("TitleFont.Name", "Tahoma");
    B.SetProp("TitleFont.Style", {});
    B.Name("Columns");
    B.BeginCollection();
    const int columns = Range(3, 15);
    for (int c = 0; c < columns; ++c) {
        B.BeginItem(c); // a designer writes indexes when items were reordered
        B.BoolProp("Expanded", false);
        B.StringProp("FieldName", "FIELD_" + std::to_string(c));
        Caption("Title.Caption");
        B.IntProp("Width", Range(40, 200));
        B.BoolProp("Visible", true);
        B.EndList();
    }
    // These three close the collection, the grid's properties and its empty child list, in that
    // order.
    B.EndList();
    B.EndList();
    B.EndList();
}

// Writes its own position instead of calling Bounds, so FLeft does not move for the next
// component.
void TComponentWriter::StatusBar() {
    Header("TStatusBar");
    B.IntProp("Left", 0);
    B.IntProp("Top", Range(300, 900));
    B.IntProp("Width", Range(400, 1280));
    B.IntProp("Height", 19);
    B.Name("Panels");
    B.BeginCollection();
    const int panels = Range(1, 5);
    for (int p = 0; p < panels; ++p) {
        B.BeginItem();
        Caption("Text");
        B.IntProp("Width", Range(50, 300));
        B.EndList();
    }
    B.EndList();
    B.EndList();
    B.EndList();
}

// Date pickers and a third-party numeric edit: the float, currency and date kinds.
void TComponentWriter::NumberEdits() {
    if (Chance(50)) {
        Header("TDateTimePicker");
        Bounds(200, 100);
        B.Name("Date");
        B.Double(45000.0 + Range(0, 3000));
        B.Name("Time");
        // A time of day is a fraction of a day: 43200 seconds give 0.5, noon.
        B.Extended(Range(0, 86399) / 86400.0);
        if (Chance(30)) {
            B.Name("MaxDate");
            B.Date(2958465.0);
        }
        B.IntProp("TabOrder", FTabOrder++);
        Event("OnChange", "Change");
    } else {
        Header("TCurrencyEdit");
        Bounds(200, 100);
        B.Name("Value");
        // Currency counts in units of 1/10,000, so a multiple of 100 is whole cents: 12345 * 100 =
        // 1234500 is 123.45.
        B.Currency(static_cast<std::int64_t>(Range(0, 10000000)) * 100);
        B.Name("MaxValue");
        B.Extended(999999999.99);
        B.Name("Increment");
        B.Single(0.5f);
        if (Chance(10)) {
            B.Name("Tag64");
            // Any 64-bit pattern can come up, negative values included.
            B.Int64(static_cast<std::int64_t>(FRng()));
        }
        if (Chance(5)) {
            B.Name("DisplayFormatUtf8");
            B.Utf8String("#,##0.00 \xE2\x82\xA9");
        }
        B.StringProp("DisplayFormat", ",0.00;-,0.00");
        B.IntProp("TabOrder", FTabOrder++);
    }
    B.EndList();
    B.EndList();
}

} // namespace vesk
