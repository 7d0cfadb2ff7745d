#include "ReadBackCheck.h"

#include "BinaryFormReader.h"
#include "FormWalker.h"

namespace vesk {

namespace {

// Hands the items read so far to the comparer before a property or a value of a list begins,
// where no item is half built, once they are enough to be worth a call. Runs before the reader
// in each call of the walk.
struct TBatches : TFormVisitor {
    TFormValues& Batch;
    TFormComparer& Comparer;
    std::optional<TFormDifference>& Difference;

    void BeginProperty(std::string_view, int) { Drain(false); }
    void ListItem() { Drain(false); }
    void Drain(bool all) {
        if (!all && Batch.Items.size() < 256 && Batch.Pool.size() < 65536) return;
        // After a difference the rest is only walked, for the reader's errors.
        if (!Difference) Difference = Comparer.Feed(Batch);
        Batch.Items.clear();
        Batch.Pool.clear();
    }
};

} // namespace

std::optional<TFormDifference> TReadBackCheck::Compare(const TFormValues& expected,
                                                       TStream& input) {
    SkipResourceHeader(input);
    TFormStreamReader reader(input);
    TFormValues batch;
    batch.Origin = TFormOrigin::Binary;
    batch.CodePage = expected.CodePage;
    TFormComparer comparer(expected);
    std::optional<TFormDifference> difference;
    TBatches batches{{}, batch, comparer, difference};
    TBinaryFormReader values(batch, true);
    TVisitorPair<TBatches, TBinaryFormReader> both{batches, values};
    TFormWalker<TVisitorPair<TBatches, TBinaryFormReader>>(reader, both).WalkForm();
    batches.Drain(true);
    if (!difference) difference = comparer.Finish();
    return difference;
}

} // namespace vesk
