#pragma once
// A file's whole contents, for tests that compare what was saved.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tideglass::test {

// Empty when the file cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tideglass::test
