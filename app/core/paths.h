#pragma once

#include <QString>

namespace tideglass {

// a, the native separator and b; no separator is doubled where a ends with one.
QString joinPath(const QString& a, const QString& b);

// The last component of a path, extension included; either separator counts,
// since downloads are Windows paths on Windows.
QString lastPathComponent(const QString& path);

} // namespace tideglass
