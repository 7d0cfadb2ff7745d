/*
 * Checks the drag data object that GetFilesDataObject makes from a list of paths: the files it
 * presents and their order, the formats it offers, and what becomes of an object the reference
 * already held. The fixture first puts real files on disk, a test then fills a TFilesDataObject,
 * and the result is read back through PresentedFiles or the object itself. The empty-list and
 * vanished-file tests exist twice, because the holder carries a COM reference on Windows and a
 * QMimeData elsewhere.
 */
#include "PresentedFiles.h"
#include "ShellExceptions.h"
#include "uShellFunc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <atomic>
#endif

namespace vesk {
namespace {

using test::OffersFileList;
using test::PresentedFiles;

class DataObjectTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works on a folder that
        // was not made.
        ASSERT_TRUE(FDir.isValid());
        // The names cover a space, a Latin umlaut and Cyrillic letters, so a path that loses its
        // encoding on the way shows up as a wrong URL.
        for (const char* name : {"Unit2.dfm", "Main Form.dfm", "\xC3\x84.dfm",
                                 "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0.dfm"}) {
            QFile file(FDir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            FPaths << QDir::toNativeSeparators(file.fileName());
        }
    }
    QTemporaryDir FDir;
    QStringList FPaths; // deliberately not in name order
};

TEST_F(DataObjectTest, PresentsExactlyTheFilesInListOrder) {
    TFilesDataObject data;
    GetFilesDataObject(FPaths, data);
    // Fatal, because the lines below dereference the object.
    ASSERT_TRUE(data);
    EXPECT_TRUE(OffersFileList(data));
    QList<QUrl> expected;
    for (const QString& path : FPaths)
        expected << QUrl::fromLocalFile(path);
    EXPECT_EQ(PresentedFiles(data), expected);
#ifndef _WIN32
    // The encoded list a drop target reads has the space and the umlaut escaped.
    const QByteArray raw = data->data(QStringLiteral("text/uri-list"));
    // The space is byte 20 in hexadecimal and becomes %20; the umlaut is the two UTF-8 bytes C3 84
    // and becomes %C3%84.
    EXPECT_TRUE(raw.contains("Main%20Form.dfm")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("%C3%84.dfm")) << raw.toStdString();
#endif
}

#ifdef _WIN32

// An object that counts its references, to see the data object's holder release it.
class TCountedDataObject final : public IDataObject {
public:
    // Starts at one, standing for the reference that a holder takes over when the pointer is
    // stored through Put. Release only counts down and deletes nothing, so the object can live on
    // the stack and be inspected afterwards.
    std::atomic<ULONG> Refs{1};
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

TEST_F(DataObjectTest, EmptySetEmptiesWhatTheReferenceHeld) {
    // Declared before the holder and so destroyed after it: a holder that still had the pointer
    // would call Release from its destructor.
    TCountedDataObject held;
    TFilesDataObject data;
    *data.Put() = &held;
    GetFilesDataObject({}, data);
    EXPECT_FALSE(data);
    // One reference given up leaves 0. A forgotten release would leave 1, and a second one would
    // wrap the unsigned count round to its maximum.
    EXPECT_EQ(held.Refs, 0u);
}

// The formats a drop target finds: the file list, the shell's item list and the file names.
TEST_F(DataObjectTest, OffersTheShellsFormatsForTheWholeSet) {
    TFilesDataObject data;
    GetFilesDataObject(FPaths, data);
    ASSERT_TRUE(data);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    QStringList names;
    FORMATETC format;
    // Asking for one format at a time allows the null count argument; the loop ends when Next has
    // no further format and returns something other than S_OK.
    while (formats->Next(1, &format, nullptr) == S_OK) {
        wchar_t name[128] = {};
        // CF_HDROP is a predefined format without a registered name, so it is told by its number
        // before the name lookup.
        if (format.cfFormat == CF_HDROP)
            names << QStringLiteral("CF_HDROP");
        else if (GetClipboardFormatNameW(format.cfFormat, name, 128) > 0)
            names << QString::fromWCharArray(name);
        // The target device block belongs to the caller once Next has returned it.
        if (format.ptd != nullptr) CoTaskMemFree(format.ptd);
    }
    formats->Release();
    for (const char* expected : {"CF_HDROP", "Shell IDList Array"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << names.join(", ").toStdString();
}

// The missing file stands between two present ones, so the call has to fail for the whole list and
// not return a partial set.
TEST_F(DataObjectTest, VanishedFileRaisesTheNotFoundCodeAndLeavesReferenceEmpty) {
    const QString gone = QDir::toNativeSeparators(FDir.filePath(QStringLiteral("Gone.dfm")));
    TCountedDataObject held;
    TFilesDataObject data;
    *data.Put() = &held;
    try {
        GetFilesDataObject({FPaths[0], gone, FPaths[1]}, data);
        // FAIL leaves the test at once, so the checks after the try block run only when the
        // expected exception was caught.
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(static_cast<HRESULT>(e.ErrorCode()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
        // The expected text is built from the code, since the system's wording depends on its
        // language.
        EXPECT_EQ(e.Message(), EOleSysError::MessageFor(
                                   e.ErrorCode(), EOleSysError::SystemDescription(e.ErrorCode())));
    }
    EXPECT_FALSE(data);
    EXPECT_EQ(held.Refs, 0u);
}

#else

TEST_F(DataObjectTest, EmptySetEmptiesWhatTheReferenceHeld) {
    TFilesDataObject data = std::make_unique<QMimeData>();
    GetFilesDataObject({}, data);
    EXPECT_FALSE(data);
}

// Here the error carries no system code to compare; the message must contain the full path of the
// missing file.
TEST_F(DataObjectTest, VanishedFileRaisesNamingItAndLeavesReferenceEmpty) {
    const QString gone = FDir.filePath(QStringLiteral("Gone.dfm"));
    TFilesDataObject data = std::make_unique<QMimeData>();
    try {
        GetFilesDataObject({FPaths[0], gone, FPaths[1]}, data);
        FAIL() << "no error";
    } catch (const EShellError& e) {
        EXPECT_NE(e.Message().find(gone.toStdString()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(data);
}

#endif

} // namespace
} // namespace vesk
