#pragma once

#include <QString>

namespace tideglass {

// a, the native separator and b; no separator is doubled where a ends with one.
QString joinPath(const QString& a, const QString& b);

} // namespace tideglass
