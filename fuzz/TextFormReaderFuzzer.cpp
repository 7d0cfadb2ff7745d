// libFuzzer target: the text form reader over arbitrary bytes. The first byte picks the code
// page (1252, 949 or 932 by its value modulo 3), the string mode of convert --to-binary (bytes,
// unicode or utf8 by its value divided by 3, modulo 3), whether component names are checked
// (its value divided by 9, modulo 2) and whether the values are lent the text (divided by 18,
// modulo 2; they must then equal the values read without); the rest is the text. Only the
// reader's own error (ETextFormError) is expected. What reads must compare equal to itself and
// its strings must decode; its binary form, where the binary form can hold it, must read back
// as the same form, whole and as the read-back check compares it. The reader that hands its
// items over in batches (as the conversion check reads) must give the same items or the same
// error, and the comparison fed with those batches must find them equal to the whole sequence.
// Anything else (a crash, a sanitizer report, another exception, a hang or a memory blow-up)
// is a finding.
#include "BinaryFormReader.h"
#include "BinaryFormWriter.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "ReadBackCheck.h"
#include "TextFormReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The kinds of item that a text gives bytes: the others keep their value in Int.
bool HasBytes(vesk::TFormItemKind kind) {
    using Kind = vesk::TFormItemKind;
    return kind == Kind::Object || kind == Kind::Property || kind == Kind::Ident ||
           kind == Kind::Member || kind == Kind::String || kind == Kind::Binary ||
           kind == Kind::Float;
}

// Puts the batches back together into one sequence and feeds them to a comparison with the
// whole sequence as they come.
class TGathering final : public vesk::TTextFormReader::TConsumer {
public:
    explicit TGathering(const vesk::TFormValues* whole) {
        if (whole) FComparer.emplace(*whole);
    }
    vesk::TFormValues All;
    bool Differs = false;

    void Take(vesk::TFormValues& values, std::size_t done) override {
        if (done < FDone || (FBatches++ == 0 && !values.Items.empty() &&
                             values.Items.front().Kind != vesk::TFormItemKind::Object))
            __builtin_trap();
        FDone = done;
        All.Utf8 = values.Utf8;
        if (FComparer && !Differs && FComparer->Feed(values)) Differs = true;
        for (std::size_t k = 0; k < values.Items.size(); ++k) {
            const vesk::TFormItem& x = values.Items[k];
            std::string block;
            if (x.Kind == vesk::TFormItemKind::Binary) {
                if (!values.Bytes(x).empty()) __builtin_trap(); // its bytes come as pieces only
                for (const auto& [of, bytes] : FPieces)
                    if (of == k) block += bytes;
            }
            if (!HasBytes(x.Kind)) {
                All.Items.push_back(x);
                continue;
            }
            vesk::TFormItem& y =
                All.Add(x.Kind, x.Kind == vesk::TFormItemKind::Binary ? block : values.Bytes(x));
            y.ValueType = x.ValueType;
            y.Sub = x.Sub;
            if (x.Kind == vesk::TFormItemKind::Object) {
                All.SetName2(y, values.Name2(x));
                All.SetChildPos(y, values.ChildPos(x));
            }
        }
        FPieces.clear();
    }
    void BlockBytes(std::size_t item, std::string_view bytes, std::size_t done) override {
        if (bytes.empty() || bytes.size() > 4096 || done < FDone) __builtin_trap();
        FDone = done;
        if (FComparer) FComparer->BlockBytes(item, bytes);
        FPieces.emplace_back(item, std::string(bytes));
    }
    bool DiffersAtTheEnd() { return Differs || (FComparer && FComparer->Finish()); }

private:
    std::optional<vesk::TFormComparer> FComparer;
    std::vector<std::pair<std::size_t, std::string>> FPieces;
    std::size_t FDone = 0;
    int FBatches = 0;
};

bool SameItems(const vesk::TFormValues& a, const vesk::TFormValues& b) {
    if (a.Items.size() != b.Items.size() || a.Utf8 != b.Utf8) return false;
    for (std::size_t k = 0; k < a.Items.size(); ++k) {
        const vesk::TFormItem &x = a.Items[k], &y = b.Items[k];
        if (x.Kind != y.Kind || x.ValueType != y.ValueType || x.Sub != y.Sub ||
            (!HasBytes(x.Kind) && x.Int != y.Int) || a.ChildPos(x) != b.ChildPos(y) ||
            a.Bytes(x) != b.Bytes(y) || a.Name2(x) != b.Name2(y))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr unsigned CodePages[] = {1252, 949, 932};
    static constexpr vesk::TStringMode Modes[] = {
        vesk::TStringMode::Bytes, vesk::TStringMode::Unicode, vesk::TStringMode::Utf8};
    const vesk::TCodePage& codePage = vesk::TCodePage::Get(CodePages[data[0] % 3]);
    const vesk::TStringMode mode = Modes[data[0] / 3 % 3];
    vesk::TTextFormReader::TOptions options;
    options.Utf8SetMembers = mode != vesk::TStringMode::Bytes;
    options.UniqueComponentNames = data[0] / 9 % 2 != 0;
    options.LendText = data[0] / 18 % 2 != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    vesk::TFormValues values;
    std::string error;
    try {
        values = vesk::TTextFormReader::Read(text, codePage, "fuzz", options);
    } catch (const vesk::ETextFormError& e) {
        error = e.Message();
    }
    TGathering batches(error.empty() ? &values : nullptr);
    try {
        vesk::TTextFormReader::Read(text, codePage, "fuzz", options, batches);
        if (!error.empty()) __builtin_trap();
    } catch (const vesk::ETextFormError& e) {
        if (e.Message() != error) __builtin_trap();
    }
    if (!error.empty()) return 0;
    if (!SameItems(values, batches.All) || batches.DiffersAtTheEnd()) __builtin_trap();
    if (vesk::TFormComparer::Compare(values, values)) __builtin_trap();
    if (options.LendText) {
        vesk::TTextFormReader::TOptions copying = options;
        copying.LendText = false;
        const vesk::TFormValues copied =
            vesk::TTextFormReader::Read(text, codePage, "fuzz", copying);
        if (vesk::TFormComparer::Compare(values, copied)) __builtin_trap();
    }
    for (const vesk::TFormItem& item : values.Items)
        if (item.Kind == vesk::TFormItemKind::String) values.StringUnits(item);
    // As convert --to-binary does it: what the binary form can hold reads back the same.
    vesk::TBinaryFormWriter::ResolveStrings(values, mode);
    std::string binary;
    try {
        binary = vesk::TBinaryFormWriter::Write(values);
    } catch (const vesk::Exception&) {
        return 0;
    }
    // Read back whole and compared, and compared as it is read: the two must agree.
    vesk::TMemoryStream written(binary);
    const vesk::TFormValues back =
        vesk::TBinaryFormReader::Read(written, codePage, options.LendText);
    if (vesk::TFormComparer::Compare(values, back)) __builtin_trap();
    vesk::TMemoryStream again(std::move(binary));
    if (vesk::TReadBackCheck::Compare(values, again)) __builtin_trap();
    return 0;
}
