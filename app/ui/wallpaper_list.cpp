/*
 * Serves wallpaper records to QML as a flat list model. append() and clear() wrap their change of
 * the rows in the model's begin and end calls, which views rely on to follow it, and announce the
 * count afterwards.
 */
#include "wallpaper_list.h"

namespace tideglass::ui {

WallpaperList::WallpaperList(QObject* parent) : QAbstractListModel(parent) {}

int WallpaperList::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> WallpaperList::roleNames() const
{
    return {
        {TitleRole, "title"},     {TagsRole, "tags"},           {PreviewRole, "preview"},
        {PageUrlRole, "pageUrl"}, {WallpaperRole, "wallpaper"},
    };
}

QVariant WallpaperList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Wallpaper& wallpaper = rows_[index.row()];
    switch (role) {
    case TitleRole:
        return wallpaper.title();
    case TagsRole:
        return wallpaper.tags();
    case PreviewRole:
        return wallpaper.thumbnailUrl();
    case PageUrlRole:
        return wallpaper.pageUrl();
    case WallpaperRole:
        return QVariant::fromValue(wallpaper);
    default:
        return {};
    }
}

void WallpaperList::append(const QList<Wallpaper>& page)
{
    if (page.isEmpty())
        return;
    // The last row is inclusive: with 20 rows shown, a page of 10 takes rows 20 to 29. An empty
    // page would put the last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), count(), count() + int(page.size()) - 1);
    rows_.append(page);
    endInsertRows();
    emit countChanged();
}

void WallpaperList::clear()
{
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
    emit countChanged();
}

} // namespace tideglass::ui
