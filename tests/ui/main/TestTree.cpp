/*
 * Builds real folders and files below a temporary directory, turning each relative name into a
 * native path through Root() and Path(), and throws when a step fails so that a test never runs on
 * a half-made tree.
 */
#include "TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vesk::test {

TTestTree::TTestTree() {
    if (!FDir.isValid()) throw std::runtime_error("no temporary folder");
}

QString TTestTree::Root() const {
    return QDir::toNativeSeparators(FDir.path()) + QDir::separator();
}

QString TTestTree::Path(const QString& rel) const {
    return Root() + QDir::toNativeSeparators(rel);
}

void TTestTree::Folder(const QString& rel) const {
    if (!QDir().mkpath(Path(rel))) throw std::runtime_error("cannot make a folder");
}

void TTestTree::File(const QString& rel, qint64 size, const QDateTime& written) const {
    const QString path = Path(rel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, 'x')) != size)
        throw std::runtime_error("cannot write a file");
    // The buffered bytes must reach the disk before the time is set; written later, on close, they
    // would replace it with the current time.
    f.flush();
    if (written.isValid() && !f.setFileTime(written, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set a file time");
}

} // namespace vesk::test
