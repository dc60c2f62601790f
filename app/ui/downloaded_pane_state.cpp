/*
 * Lists the downloads folder, feeds the listing to the library and shows its rows through a
 * sorting and filtering proxy. A listing reaches the rows through files_: refresh() puts a new
 * result there, while a quiet listing, started by the folder watcher or an Undo, finishes the
 * existing one again with newer data. The file actions are detached coroutines that outlive the
 * call that started them, so they hold the pane and the message host by QPointer and test these
 * before each use.
 */
#include "downloaded_pane_state.h"

#include "core/paths.h"
#include "message_host.h"
#include "pending_task.h"
#include "platform/file_manager.h"
#include "repository/clipvale_repository.h"
#include "site/downloads_store.h"
#include "ui_logging.h"

namespace tideglass::ui {
namespace {

// The parameters are taken by value because the coroutine goes on after its caller has returned; a
// reference to the caller's string could dangle after the co_await.
Task<void> setAndReport(QPointer<MessageHost> messages, QPointer<DownloadedPaneState> pane, QString file)
{
    try {
        if (messages)
            messages->show(QStringLiteral("Setting wallpaper with Lively..."));
        const ClipvaleRepository repository;
        co_await repository.setAsWallpaperWithLively(file);
        // The pane may have been destroyed during the wait. The mark moves only after success, so
        // a failure leaves the previous wallpaper marked.
        if (pane)
            pane->library()->setCurrentWallpaper(file);
        if (messages)
            messages->show(QStringLiteral("Wallpaper applied."));
    } catch (...) {
        // The failure's own text, with no words of ours in front of it.
        if (messages)
            messages->show(displayTextOf(std::current_exception()), true, DownloadedPaneState::setFailureDurationMs);
    }
}

Task<void> restoreAndReport(QPointer<MessageHost> messages, QPointer<DownloadedPaneState> pane, QString pathInTrash,
                            QString file)
{
    try {
        const ClipvaleRepository repository;
        co_await repository.restoreFromTrash(pathInTrash, file);
        // The row was taken away when the file was moved to the trash; listing the folder again
        // brings it back at its proper rank.
        if (pane)
            pane->relistQuietly();
    } catch (...) {
        if (messages)
            messages->show(displayTextOf(std::current_exception()), true, DownloadedPaneState::setFailureDurationMs);
    }
}

// Tries the trash first. A failure there shows no error message but asks the view, through
// deletionNeedsConfirmation, whether to delete for good; the row stays until a deletion succeeds.
Task<void> trashAndOfferUndo(QPointer<MessageHost> messages, QPointer<DownloadedPaneState> pane, QString file)
{
    QString pathInTrash;
    try {
        const ClipvaleRepository repository;
        pathInTrash = co_await repository.moveToTrash(file);
    } catch (...) {
        qCInfo(lcUi).noquote() << "Could not move" << file
                               << "to the trash:" << displayTextOf(std::current_exception());
        if (pane)
            emit pane->deletionNeedsConfirmation(file);
        co_return;
    }
    // The row goes at once instead of waiting for the watcher, whose listing comes only after the
    // folder has settled.
    if (pane)
        pane->library()->removeFile(file);
    if (!messages)
        co_return;
    // The Undo can be clicked long after this coroutine has ended, so the lambda keeps its own
    // copies of the paths and pointers.
    auto undo = [messages, pane, pathInTrash, file] { restoreAndReport(messages, pane, pathInTrash, file).detach(); };
    const MessageHost::Action action{QStringLiteral("Undo"), std::move(undo)};
    messages->show(DownloadedPaneState::movedToTrashText(lastPathComponent(file)), action,
                   DownloadedPaneState::undoDurationMs);
}

// On failure the row stays, since the file may still be there, and the error is shown for 5
// seconds.
Task<void> deleteAndReport(QPointer<MessageHost> messages, QPointer<DownloadedPaneState> pane, QString file)
{
    try {
        const ClipvaleRepository repository;
        co_await repository.deleteForGood(file);
        if (pane)
            pane->library()->removeFile(file);
    } catch (...) {
        if (messages)
            messages->show(displayTextOf(std::current_exception()), true, DownloadedPaneState::setFailureDurationMs);
    }
}

} // namespace

DownloadedPaneState::DownloadedPaneState(QObject* parent) : QObject(parent)
{
    rows_.setSourceModel(&library_);
    rows_.setFilterRole(DownloadedLibrary::NameRole);
    rows_.setFilterCaseSensitivity(Qt::CaseInsensitive);
    rows_.setSortCaseSensitivity(Qt::CaseInsensitive);
    // Newest is already the value of sortOrder_, so this call emits nothing, but it gives the
    // proxy its first sort role and direction.
    setSortOrder(Newest);
    library_.setCurrentWallpaper(ClipvaleRepository().lastSetWallpaper());
    folderSettled_.setSingleShot(true);
    folderSettled_.setInterval(folderSettleMs);
    connect(&folderSettled_, &QTimer::timeout, this, &DownloadedPaneState::relistQuietly);
    // Each change starts the timer afresh, so a burst leads to one listing, 250 ms after its last
    // change.
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, &folderSettled_, qOverload<>(&QTimer::start));
}

void DownloadedPaneState::setSortOrder(SortOrder order)
{
    // Indexed by the SortOrder value, so the entries must stay in the order of that enum.
    static const struct {
        int role;
        Qt::SortOrder direction;
    } sortings[] = {
        {DownloadedLibrary::NewestRankRole, Qt::AscendingOrder}, // Newest
        {DownloadedLibrary::NameRole, Qt::AscendingOrder},       // Name
        {DownloadedLibrary::SizeRole, Qt::DescendingOrder},      // Size: the largest first
    };
    const bool changed = order != sortOrder_;
    sortOrder_ = order;
    rows_.setSortRole(sortings[order].role);
    rows_.sort(0, sortings[order].direction);
    if (changed)
        emit sortOrderChanged();
}

void DownloadedPaneState::setFilterText(const QString& text)
{
    if (text == filterText_)
        return;
    filterText_ = text;
    // The text is matched literally, so characters such as "*" or "(" in a name need no escaping;
    // an empty text lets every row through.
    rows_.setFilterFixedString(text);
    emit filterTextChanged();
}

void DownloadedPaneState::refresh()
{
    const ClipvaleRepository repository;
    PendingResult* next = followTask([&repository](std::stop_token) { return repository.listDownloadedWallpapers(); },
                                     [](const QStringList& files) { return QVariant(files); }, this);
    replacePendingResult(files_, next);
    connect(next, &PendingResult::changed, this, &DownloadedPaneState::takeListing);
    emit filesChanged();
}

void DownloadedPaneState::relistQuietly()
{
    const ClipvaleRepository repository;
    PendingResult* listing =
        followTask([&repository](std::stop_token) { return repository.listDownloadedWallpapers(); },
                   [](const QStringList& files) { return QVariant(files); }, this);
    // Numbers the listings so that a slow, older one cannot overwrite a newer one: with 1 and 2
    // under way the counter is 2, and listing 1 is dropped even if it ends last.
    const quint64 number = ++quietListings_;
    connect(listing, &PendingResult::changed, this, [this, number, listing] { takeQuietListing(number, listing); });
}

void DownloadedPaneState::takeQuietListing(quint64 listing, PendingResult* result)
{
    result->deleteLater();
    // A later listing, or a Refresh still running, brings newer news.
    if (listing != quietListings_ || result->status() != PendingResult::Done || !files_ ||
        files_->status() != PendingResult::Done)
        return;
    // Finishing the result that is already shown, rather than replacing it, updates the rows
    // without a return to the waiting state. Before the first refresh(), or after a failed one,
    // there is no finished result to update and the quiet listing is dropped.
    files_->finish(result->data());
}

void DownloadedPaneState::takeListing()
{
    // While a listing runs or after it failed, the rows stay as they were.
    if (!files_ || files_->status() != PendingResult::Done)
        return;
    library_.setFiles(files_->data().toStringList());
    watchFolder();
}

void DownloadedPaneState::watchFolder()
{
    try {
        const QString folder = downloadsFolderPath();
        // Checked after every listing, because QFileSystemWatcher stops watching a directory that
        // was removed; one made again later needs to be added again.
        if (!folderWatcher_.directories().contains(folder) && !folderWatcher_.addPath(folder))
            qCInfo(lcUi).noquote() << "Cannot watch" << folder << "for changes; Refresh lists it again";
    } catch (...) {
        // The listing that just ended found the folder; one that cannot be
        // named now is listed again only by Refresh.
    }
}

void DownloadedPaneState::setAsWallpaper(const QString& file)
{
    setAndReport(MessageHost::of(this), this, file).detach();
}

void DownloadedPaneState::showInFolder(const QString& file)
{
    showInFileManager(file);
}

void DownloadedPaneState::deleteFile(const QString& file)
{
    trashAndOfferUndo(MessageHost::of(this), this, file).detach();
}

void DownloadedPaneState::deleteForGood(const QString& file)
{
    deleteAndReport(MessageHost::of(this), this, file).detach();
}

QString DownloadedPaneState::fileNameOf(const QString& path)
{
    return lastPathComponent(path);
}

QString DownloadedPaneState::movedToTrashText(const QString& name)
{
#ifdef Q_OS_WIN
    return QStringLiteral("Moved to the Recycle Bin: ") + name;
#else
    return QStringLiteral("Moved to the trash: ") + name;
#endif
}

} // namespace tideglass::ui
