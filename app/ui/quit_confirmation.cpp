/*
 * Holds back a close while downloads run. requestClose() returns true, without calling approve,
 * when the caller may close at once; otherwise it stores approve for quit() to run or cancel() to
 * drop. The downloads' activity signal leads to quit() once none is running.
 */
#include "quit_confirmation.h"

#include "download_list.h"
#include "window_singleton.h"

namespace tideglass::ui {

QuitConfirmation::QuitConfirmation(QObject* parent) : QObject(parent) {}

bool QuitConfirmation::requestClose(DownloadList* downloads, std::function<void()> approve)
{
    if (!downloads || downloads->runningCount() == 0)
        return true;
    // Connected once per list, so repeated requests do not stack up handlers.
    if (downloads_ != downloads) {
        if (downloads_)
            disconnect(downloads_, nullptr, this, nullptr);
        downloads_ = downloads;
        connect(downloads, &DownloadList::activityChanged, this, &QuitConfirmation::onActivityChanged);
    }
    const bool wasAsking = asking();
    // A repeated request replaces the earlier approval.
    approve_ = std::move(approve);
    if (!wasAsking)
        emit askingChanged();
    return false;
}

void QuitConfirmation::quit()
{
    if (!asking())
        return;
    // Emptied before the signal and the call, so neither runs with the old approval still stored.
    const std::function<void()> approve = std::exchange(approve_, nullptr);
    emit askingChanged();
    approve();
}

void QuitConfirmation::cancel()
{
    if (!asking())
        return;
    approve_ = nullptr;
    emit askingChanged();
}

// Nothing is left to stop: the close the user asked for goes ahead.
void QuitConfirmation::onActivityChanged()
{
    if (asking() && downloads_ && downloads_->runningCount() == 0)
        quit();
}

QPointer<QuitConfirmation> QuitConfirmation::of(const QObject* object)
{
    return windowSingleton<QuitConfirmation>(object, "QuitConfirmation");
}

} // namespace tideglass::ui
