#pragma once
// TBatchConverter: converts the files of the main window's list in place, one row at a time,
// and writes what it found into the rows: status text, refreshed date text, cleared check mark.
// The batch lets window messages run between rows; a nested search may replace the list then,
// and the batch stops there instead of walking rows that no longer exist.
#include "CodePage.h"
#include "TextOptions.h"

#include <QObject>

#include <functional>

namespace vesk {

class TFileListModel;
struct TReplaceFaults;

class TBatchConverter : public QObject {
    Q_OBJECT
public:
    explicit TBatchConverter(TFileListModel* list, QObject* parent = nullptr);

    // The keep-backup switch, asked anew for every row at the moment it is converted.
    std::function<bool()> Backup;
    // Lets pending window messages run; called after every converted row of a batch.
    std::function<void()> ProcessMessages;
    // Rows done of the rows checked when the batch began: first (0, total) when there is
    // anything to do, then after every row; OnFinished follows on every path out.
    std::function<void(int done, int total)> OnProgress;
    std::function<void()> OnFinished;
    // The row whose conversion failed, before the failure passes on.
    std::function<void(int row)> OnRowFailed;

    // The 8-bit code page of the forms' strings (the system's unless set), whether it comes
    // from the form's Font.Charset when that names one, and how characters outside ASCII are
    // written.
    TTextOptions Text{SystemCodePage()};
    // What a test makes the replacement of each file meet, when given.
    const TReplaceFaults* ReplaceFaults = nullptr;

    // Converts the row's file and shows the outcome in the row; a status marked with a warning
    // sign, whose note says why and what can be done, when characters will read differently in
    // Unicode IDEs or the form names another code page than the one used. The mark stays while
    // the file is the one it was left as, also when a later conversion finds it text. True when
    // the file was found binary. On a failure the row keeps its texts and check mark and the
    // failure passes on, its message preceded by the file's path.
    bool ConvertListItem(int row);

    // Converts every checked row in list order and returns how many files were binary.
    // A failure ends the batch at its row and passes on. When the list is replaced or rows are
    // removed meanwhile, or Stop is called, the batch ends after the row in hand and returns
    // the count so far.
    int Execute();
    // Ends the running batch once the row in hand is done.
    void Stop();
    bool Running() const { return FRunning; }

    // Whether a double-click opens the row: an unconverted row is converted first (and then
    // opened whatever it was found to be); a converted one opens when its status names text.
    bool PrepareToOpen(int row);

    // Whether the last Execute ended by Stop with checked rows left.
    bool Stopped() const { return FStopped; }

private:
    void ListChanged();

    TFileListModel* FList;
    unsigned FListGeneration = 0; // counts replacements and removals of rows
    bool FRunning = false;
    bool FStopRequested = false;
    bool FStopped = false;
};

} // namespace vesk
