/*
 * Checks GetFilesDataObject against real files in a temporary folder. A list of paths becomes a
 * QMimeData whose URLs keep the list's order, an empty list leaves the reference empty, and a path
 * that does not exist ends in EShellError. The last two tests pass in a reference that already
 * holds an object, so a call that left it alone would be caught.
 */
#include "ShellExceptions.h"
#include "uShellFunc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace vesk {
namespace {

class DataObjectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"Unit2.dfm", "Main Form.dfm", "Ä.dfm"}) {
            QFile file(FDir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            FPaths << file.fileName();
        }
    }
    QTemporaryDir FDir;
    QStringList FPaths; // deliberately not in name order
};

TEST_F(DataObjectTest, CarriesExactlyTheFilesUrlsInListOrder) {
    TFilesDataObject data;
    GetFilesDataObject(FPaths, data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    QStringList urls;
    for (const QUrl& url : data->urls())
        urls << url.toString();
    QStringList expected;
    // toString gives the readable form, with space and umlaut unescaped, so plain concatenation
    // matches it.
    for (const QString& path : FPaths)
        expected << QStringLiteral("file://") + path;
    EXPECT_EQ(urls, expected);
    // The encoded list a drop target reads has the space and the umlaut escaped.
    const QByteArray raw = data->data(QStringLiteral("text/uri-list"));
    EXPECT_TRUE(raw.contains("Main%20Form.dfm")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("%C3%84.dfm")) << raw.toStdString();
}

TEST_F(DataObjectTest, EmptySetEmptiesWhatTheReferenceHeld) {
    TFilesDataObject data = std::make_unique<QMimeData>();
    GetFilesDataObject({}, data);
    EXPECT_FALSE(data);
}

TEST_F(DataObjectTest, VanishedFileRaisesNamingItAndLeavesReferenceEmpty) {
    const QString gone = FDir.filePath(QStringLiteral("Gone.dfm"));
    TFilesDataObject data = std::make_unique<QMimeData>();
    try {
        // The missing path stands between two existing ones, so checking just the first or last
        // entry would not find it.
        GetFilesDataObject({FPaths[0], gone, FPaths[1]}, data);
        FAIL() << "no error";
    } catch (const EShellError& e) {
        EXPECT_NE(e.Message().find(gone.toStdString()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(data);
}

} // namespace
} // namespace vesk
