#pragma once
// The wallpapers of a listing or of search results as the grid shows them,
// one row per record, growing page by page. A page is only ever appended:
// the rows already shown, and the cards made for them, stay as they are.

#include "site/records.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class WallpaperList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Wallpapers pane's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        TagsRole,
        PreviewRole,
        PageUrlRole,
        WallpaperRole, // the whole record, for the actions that take one
    };

    explicit WallpaperList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<Wallpaper>& wallpapers() const { return rows_; }

    // Adds the page's records after the last row.
    void append(const QList<Wallpaper>& page);
    // Starts over with no rows, for another listing.
    void clear();

signals:
    void countChanged();

private:
    QList<Wallpaper> rows_;
};

} // namespace tideglass::ui
