#pragma once
// The catalogue records as QML value types: views read their fields and hand
// them back unchanged.

#include "site/records.h"

#include <QtQml/qqml.h>

namespace tideglass::ui {

struct CategoryForeign {
    Q_GADGET
    QML_FOREIGN(tideglass::Category)
    QML_VALUE_TYPE(category)
};

struct WallpaperForeign {
    Q_GADGET
    QML_FOREIGN(tideglass::Wallpaper)
    QML_VALUE_TYPE(wallpaper)
};

// A list of records as the views iterate it.
template <typename Record>
QVariantList toVariantList(const QList<Record>& records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record& record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

} // namespace tideglass::ui
