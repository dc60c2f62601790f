#pragma once
// JSON text for the records, with their fields in declaration order
// (QJsonObject would sort the keys).

#include "site/records.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace tideglass::cli {

QByteArray jsonString(const QString& text);
QByteArray toJson(const Category& category);
QByteArray toJson(const Wallpaper& wallpaper);
QByteArray toJson(const QString& text);

// A JSON array with one element per line.
template <typename T>
QByteArray jsonArray(const QList<T>& items)
{
    if (items.isEmpty())
        return "[]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < items.size(); ++i)
        out += "  " + toJson(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "]";
}

} // namespace tideglass::cli
