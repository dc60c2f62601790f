/*
 * Joins and splits paths purely as text.
 */
#include "paths.h"

#include <QDir>

#include <algorithm>

namespace tideglass {

QString joinPath(const QString& a, const QString& b)
{
    const QChar separator = QDir::separator();
    return a.endsWith(separator) ? a + b : a + separator + b;
}

QString lastPathComponent(const QString& path)
{
    // With no separator both searches give -1, so mid(0) keeps the whole path.
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

} // namespace tideglass
