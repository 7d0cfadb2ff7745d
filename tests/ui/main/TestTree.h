#pragma once
// A scratch folder tree for one test, removed with everything in it.
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace vesk::test {

class TTestTree {
public:
    TTestTree();

    // The root in the platform's own form, ending with its separator.
    QString Root() const;
    // A path below the root, rel written with "/".
    QString Path(const QString& rel) const;
    // rel is relative to the root; parent folders are made as needed. The file gets size
    // bytes and, when given, that last-write time.
    void File(const QString& rel, qint64 size = 1, const QDateTime& written = {}) const;
    void Folder(const QString& rel) const;

private:
    QTemporaryDir FDir;
};

} // namespace vesk::test
