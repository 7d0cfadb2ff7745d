// libFuzzer target: the text form reader over arbitrary bytes. The first byte picks the code
// page (1252, 949 or 932 by its value modulo 3), the string mode of convert --to-binary (bytes,
// unicode or utf8 by its value divided by 3, modulo 3) and whether component names are checked
// (its value divided by 9, modulo 2); the rest is the text. Only the reader's own error
// (ETextFormError) is expected. What reads must compare equal to itself and its strings must
// decode; its binary form, where the binary form can hold it, must read back as the same form.
// The reader that hands its items over in batches (as the conversion check reads) must give the
// same items or the same error, and the comparison fed with those batches must find them equal
// to the whole sequence. Anything else (a crash, a sanitizer report, another exception, a hang or a
// memory blow-up) is a finding.
#include "BinaryFormReader.h"
#include "BinaryFormWriter.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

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
        const std::size_t base = All.Pool.size();
        All.Pool += values.Pool;
        for (std::size_t k = 0; k < values.Items.size(); ++k) {
            vesk::TFormItem item = values.Items[k];
            item.Offset += base;
            item.Offset2 += base;
            if (item.Kind == vesk::TFormItemKind::Binary) {
                if (item.Length != 0) __builtin_trap(); // its bytes come as pieces only
                item.Offset = All.Pool.size();
                for (const auto& [of, bytes] : FPieces)
                    if (of == k) All.Pool += bytes;
                item.Length = All.Pool.size() - item.Offset;
            }
            All.Items.push_back(item);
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
            x.Exponent != y.Exponent || x.ChildPos != y.ChildPos || x.Int != y.Int ||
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
    vesk::TMemoryStream written(binary);
    const vesk::TFormValues back = vesk::TBinaryFormReader::Read(written, codePage);
    if (vesk::TFormComparer::Compare(values, back)) __builtin_trap();
    return 0;
}
