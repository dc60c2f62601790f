#pragma once
// The Downloaded pane's state: its latest listing of the downloads folder,
// the rows made from it (sorted and filtered as the user chooses, kept
// current as files come and go), and the rows' actions: Set, Show in folder
// and Delete with its Undo.

#include "downloaded_library.h"
#include "pending_result.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class DownloadedPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tideglass::ui::PendingResult* files READ files NOTIFY filesChanged)
    Q_PROPERTY(tideglass::ui::DownloadedLibrary* library READ library CONSTANT)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    enum SortOrder { Newest, Name, Size };
    Q_ENUM(SortOrder)

    static constexpr int setFailureDurationMs = 5000;
    static constexpr int undoDurationMs = 10000;
    // Changes in the folder come in bursts (a download renames its partial
    // file into place): the folder is listed again once they settle.
    static constexpr int folderSettleMs = 250;

    explicit DownloadedPaneState(QObject* parent = nullptr);

    PendingResult* files() const { return files_; }
    DownloadedLibrary* library() { return &library_; }
    QAbstractItemModel* rows() { return &rows_; }
    SortOrder sortOrder() const { return sortOrder_; }
    void setSortOrder(SortOrder order);
    QString filterText() const { return filterText_; }
    void setFilterText(const QString& text);

    // Lists the folder again; only the latest listing counts.
    Q_INVOKABLE void refresh();
    // Makes the file the desktop wallpaper through Lively, with its messages.
    Q_INVOKABLE void setAsWallpaper(const QString& file);
    // Shows the file in the system's file manager.
    Q_INVOKABLE void showInFolder(const QString& file);
    // Moves the file to the Recycle Bin or the trash and offers to undo that
    // for a while; where there is no trash, asks through
    // deletionNeedsConfirmation whether to delete it for good.
    Q_INVOKABLE void deleteFile(const QString& file);
    // Deletes the file for good: the answer to deletionNeedsConfirmation.
    Q_INVOKABLE void deleteForGood(const QString& file);

    // The last component of a path: the file's name with its extension.
    Q_INVOKABLE static QString fileNameOf(const QString& path);
    // "Moved to the Recycle Bin: NAME" (Windows), "Moved to the trash: NAME".
    static QString movedToTrashText(const QString& name);

    // Lists the folder again without showing the wait; the rows follow.
    void relistQuietly();

signals:
    void filesChanged();
    void sortOrderChanged();
    void filterTextChanged();
    void deletionNeedsConfirmation(const QString& file);

private:
    void takeListing();
    void takeQuietListing(quint64 listing, PendingResult* result);
    void watchFolder();

    QPointer<PendingResult> files_;
    DownloadedLibrary library_;
    QSortFilterProxyModel rows_;
    SortOrder sortOrder_ = Newest;
    QString filterText_;
    QFileSystemWatcher folderWatcher_;
    QTimer folderSettled_;
    quint64 quietListings_ = 0; // only the latest quiet listing counts
};

} // namespace tideglass::ui
