/*
 * Reads the file list back out of a drag's data object, so that tests can compare it with the
 * paths they put in. Both functions accept an empty holder, answering false or an empty list.
 */
#include "PresentedFiles.h"

#include <QMimeData>

#ifdef _WIN32
#include <shellapi.h>
#endif

namespace vesk::test {

#ifdef _WIN32

namespace {

FORMATETC FileListFormat() {
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

bool OffersFileList(const TFilesDataObject& data) {
    FORMATETC format = FileListFormat();
    return data && data->QueryGetData(&format) == S_OK;
}

QList<QUrl> PresentedFiles(const TFilesDataObject& data) {
    QList<QUrl> files;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium))) return files;
    auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (drop != nullptr) {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The length excludes the terminator, so one is added for it and the resize drops it
            // again: "a.dfm" gives 5, a buffer of 6, then 5.
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
            files << QUrl::fromLocalFile(QString::fromStdWString(name));
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return files;
}

#else

bool OffersFileList(const TFilesDataObject& data) {
    return data && data->hasFormat(QStringLiteral("text/uri-list"));
}

QList<QUrl> PresentedFiles(const TFilesDataObject& data) {
    return data ? data->urls() : QList<QUrl>();
}

#endif

} // namespace vesk::test
