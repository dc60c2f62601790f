#include "paths.h"

#include <QDir>

namespace tideglass {

QString joinPath(const QString& a, const QString& b)
{
    const QChar separator = QDir::separator();
    return a.endsWith(separator) ? a + b : a + separator + b;
}

} // namespace tideglass
