#include "BatchConverter.h"

#include "ConvertDfmToText.h"
#include "FileListModel.h"
#include "FileText.h"

#include <QFile>
#include <QStringList>

#include <filesystem>

namespace vesk {

namespace {

std::filesystem::path ToPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Runs the rest of a scope on every path out of it, exceptions included.
template <class F> struct TFinally {
    F Action;
    ~TFinally() { Action(); }
};
template <class F> TFinally(F) -> TFinally<F>;

// Why a converted row's status is marked; empty when nothing is to be said.
QString FindingsNote(const TTextFindings& findings) {
    QStringList lines;
    if (const std::size_t n = findings.DifferingCharacters)
        lines << QString("%1 %2 will read differently in Unicode IDEs; the Unicode values of "
                         "the Convert Now menu (right-click) keep %3.")
                     .arg(n)
                     .arg(n == 1 ? "character" : "characters", n == 1 ? "it" : "them");
    for (const TNamedCharset& named : findings.MismatchedCharsets()) {
        if (named.Object.empty())
            lines << QString("The form names %1 (%2) but was read as %3; the code page the form "
                             "names (Convert Now menu) reads it as %2.")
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
    if (const std::uint64_t others = findings.HardLinks - 1)
        lines << QString("The file has %1 hard links; only this name was converted, %2 the "
                         "binary form.")
                     .arg(findings.HardLinks)
                     .arg(others == 1 ? QString("the other name keeps")
                                      : QString("the other %1 names keep").arg(others));
    return lines.join('\n');
}

} // namespace

TBatchConverter::TBatchConverter(TFileListModel* list, QObject* parent)
    : QObject(parent), FList(list) {
    connect(FList, &QAbstractItemModel::modelAboutToBeReset, this, &TBatchConverter::ListChanged);
    connect(FList, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TBatchConverter::ListChanged);
}

void TBatchConverter::ListChanged() {
    ++FListGeneration;
}

bool TBatchConverter::ConvertListItem(int row) {
    const QString path = FList->FullPath(row);
    TTextFindings findings;
    const TDfmFormat format = ConvertDfmFile(ToPath(path), Backup && Backup(),
                                             {CodePage, CodePageFromForm, Strings}, &findings);
    FList->SetDateText(row, DateTimeText(GetFileDate(path)));
    const QString note = format == dfBinary ? FindingsNote(findings) : QString();
    FList->SetStatusText(row,
                         QString::fromLatin1(DfmStatusText(format)) +
                             (note.isEmpty() ? QString() : QString::fromUtf8(" \u26A0")),
                         note);
    FList->SetChecked(row, false);
    return format == dfBinary;
}

int TBatchConverter::Execute() {
    FInterrupted = false;
    const unsigned generation = FListGeneration;
    const int count = FList->RowCount();
    int total = 0;
    for (int row = 0; row < count; ++row)
        if (FList->Row(row).Checked) ++total;

    TFinally finished{[this] {
        if (OnFinished) OnFinished();
    }};
    if (total > 0 && OnProgress) OnProgress(0, total);

    int converted = 0;
    int done = 0;
    for (int row = 0; row < count; ++row) {
        if (!FList->Row(row).Checked) continue;
        if (ConvertListItem(row)) ++converted;
        // Rows checked by the user meanwhile may take the count past the first total.
        ++done;
        if (done > total) total = done;
        if (OnProgress) OnProgress(done, total);
        if (ProcessMessages) ProcessMessages();
        if (generation != FListGeneration) {
            FInterrupted = true;
            break;
        }
    }
    return converted;
}

bool TBatchConverter::PrepareToOpen(int row) {
    const QString& status = FList->Row(row).SubItems[2];
    if (status.isEmpty()) {
        ConvertListItem(row);
        return true;
    }
    return status.contains(QLatin1String("Text"));
}

} // namespace vesk
