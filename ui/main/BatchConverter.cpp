/*
 * Converts listed DFM files to text in place and records each outcome in its row. A batch walks
 * the checked rows; what a conversion finds becomes a note, kept with the file's stamp so that it
 * lasts only while the file stays unchanged. Between rows the batch reports progress and lets
 * messages run, during which the list may change or a stop may be requested; a generation counter
 * and a flag carry that back to the loop. A failure leaves the row checked and ends the batch.
 */
#include "BatchConverter.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileListModel.h"
#include "FileReplacement.h"
#include "FileText.h"
#include "Finally.h"
#include "VeskApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace vesk {

namespace {

std::filesystem::path ToPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    // encodeName gives the bytes the file system uses for the name, which is what a narrow path
    // takes here.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

TFileStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

// Why a converted row's status is marked and what can be done about it; empty when nothing is
// to be said. The file is text now: converting it again changes nothing, so the advice is to
// choose before converting, and to redo a file from its binary form.
QString FindingsNote(const TTextFindings& findings, const QString& path, bool backupKept) {
    QStringList lines;
    if (const std::size_t n = findings.DifferingCharacters)
        lines << QString("%1 %2 will read differently in Unicode IDEs (Unicode values in the "
                         "Convert Now menu keep %3).")
                     .arg(n)
                     .arg(n == 1 ? "character" : "characters", n == 1 ? "it" : "them");
    if (const std::size_t n = findings.ByteReadCharacters)
        lines << QString("%1 %2 will read differently in IDEs before Unicode and when converted "
                         "back to binary (Unicode values in the Convert Now menu keep %3).")
                     .arg(n)
                     .arg(n == 1 ? "character" : "characters", n == 1 ? "it" : "them");
    for (const TNamedCharset& named : findings.MismatchedCharsets()) {
        if (named.Object.empty())
            lines << QString("The form names %1 (%2) but was read as %3 (the code page the form "
                             "names, in the Convert Now menu, reads it as %2).")
                         .arg(QString::fromLatin1(named.Charset->Name))
                         .arg(named.Charset->CodePage)
                         .arg(findings.CodePage);
        else
            lines << QString("The form names %1 (%2) for %3 but was read as %4.")
                         .arg(QString::fromLatin1(named.Charset->Name))
                         .arg(named.Charset->CodePage)
                         .arg(QString::fromStdString(named.Object))
                         .arg(findings.CodePage);
    }
    // Taken before the lines on a leftover file and hard links are added: those alone are no
    // reason to redo the conversion with other options.
    const bool chooseBefore = !lines.isEmpty();
    if (!findings.OldFileLeft.empty())
        lines << QString("The old form stays in %1, which could not be removed (%2); remove it.")
                     .arg(QFileInfo(path).fileName() + QString::fromLatin1(TemporarySuffix),
                          QString::fromStdString(findings.OldFileLeft));
    // One link gives 0 and no line; 3 links give "the other 2 names keep".
    if (const std::uint64_t others = findings.HardLinks - 1)
        lines << QString("The file has %1 hard links; only this name was converted, %2 the "
                         "binary form.")
                     .arg(findings.HardLinks)
                     .arg(others == 1 ? QString("the other name keeps")
                                      : QString("the other %1 names keep").arg(others));
    if (chooseBefore) {
        const QString backup = QFileInfo(path).fileName() + QString::fromLatin1(BackupSuffix);
        lines << QString("Choose in the Convert Now menu before converting: converting this "
                         "file again changes nothing, as it is text now. To redo it, %1 and "
                         "convert it again.")
                     .arg(backupKept ? QString("put %1 back in its place").arg(backup)
                                     : QString("put its binary form back from a copy of your "
                                               "own (no backup was kept)"));
    }
    return lines.join('\n');
}

} // namespace

TBatchConverter::TBatchConverter(TFileListModel* list, QObject* parent)
    : QObject(parent), FList(list) {
    // Both signals come before the rows go, so the counter has moved by the time old indexes stop
    // being valid. Added rows do not count.
    connect(FList, &QAbstractItemModel::modelAboutToBeReset, this, &TBatchConverter::ListChanged);
    connect(FList, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TBatchConverter::ListChanged);
}

void TBatchConverter::ListChanged() {
    ++FListGeneration;
}

bool TBatchConverter::ConvertListItem(int row) {
    const QString path = FList->FullPath(row);
    const bool backup = Backup && Backup();
    TTextFindings findings;
    TDfmFormat format;
    try {
        TConvertFileOptions options;
        options.Backup = backup;
        options.Text = Text;
        options.Findings = &findings;
        options.Faults = ReplaceFaults;
        format = ConvertDfmFile(ToPath(path), options);
    } catch (...) {
        // Not every message names the file (a damaged form names its object).
        throw Exception((path + '\n' + TVeskApplication::CurrentExceptionText()).toStdString());
    }
    FList->SetDateText(row, DateTimeText(GetFileDate(path)));
    QString note;
    TFileStamp stamp;
    // Findings matter only when this run converted the file. A marked row converted a second time
    // is found to be text; if size and modification time still equal the stored stamp, its old
    // note and mark carry over, otherwise they are dropped.
    if (format == dfBinary) {
        // The backup counts as kept only if it was asked for and is there, as the note tells the
        // user to put it back.
        note = FindingsNote(findings, path,
                            backup && QFile::exists(path + QString::fromLatin1(BackupSuffix)));
        if (!note.isEmpty()) stamp = StampOf(path);
    } else if (const TFileRow& was = FList->Row(row);
               !was.StatusNote.isEmpty() && was.NoteStamp == StampOf(path)) {
        // Still the text the marked conversion wrote: what it found still holds.
        note = was.StatusNote;
        stamp = was.NoteStamp;
    }
    FList->SetStatusText(row,
                         QString::fromLatin1(DfmStatusText(format)) +
                             (note.isEmpty() ? QString() : QString::fromUtf8(" \u26A0")),
                         note, stamp);
    FList->SetChecked(row, false);
    return format == dfBinary;
}

int TBatchConverter::Execute() {
    FStopped = false;
    FStopRequested = false;
    FRunning = true;
    const unsigned generation = FListGeneration;
    // Rows appended while messages run lie past this count and are not walked by this batch.
    const int count = FList->RowCount();
    int total = 0;
    for (int row = 0; row < count; ++row)
        if (FList->Row(row).Checked) ++total;

    // Runs on return and on a throw alike. Running is already false when OnFinished is called, and
    // FStopped is kept for the caller to ask.
    TFinally finished{[this] {
        FRunning = false;
        FStopRequested = false;
        if (OnFinished) OnFinished();
    }};
    if (total > 0 && OnProgress) OnProgress(0, total);

    int converted = 0;
    int done = 0;
    for (int row = 0; row < count; ++row) {
        if (!FList->Row(row).Checked) continue;
        // Tested only at a checked row: a stop requested during the last one ends the loop with
        // FStopped still false.
        if (FStopRequested) {
            FStopped = true;
            break;
        }
        try {
            if (ConvertListItem(row)) ++converted;
        } catch (...) {
            // Called before the exception leaves the loop, so it comes before OnFinished and
            // Running is still true.
            if (OnRowFailed) OnRowFailed(row);
            throw;
        }
        // Rows checked by the user meanwhile may take the count past the first total.
        ++done;
        // With 3 rows checked at the start and one more checked further down meanwhile, progress
        // ends at 4 of 4.
        if (done > total) total = done;
        if (OnProgress) OnProgress(done, total);
        if (ProcessMessages) ProcessMessages();
        // Must come after ProcessMessages and before the next pass, which reads FList->Row(row):
        // after a reset or removal that row may not exist.
        if (generation != FListGeneration) break;
    }
    return converted;
}

void TBatchConverter::Stop() {
    if (FRunning) FStopRequested = true;
}

bool TBatchConverter::PrepareToOpen(int row) {
    const QString& status = FList->Row(row).SubItems[2];
    if (status.isEmpty()) {
        ConvertListItem(row);
        return true;
    }
    // A search within the text, not equality, since the status may end in the warning sign.
    return status.contains(QLatin1String("Text"));
}

} // namespace vesk
