/*
 * Feeds one message bar from a queue. Both show() overloads append, and start a message only when
 * none is current; otherwise it waits its turn. The single-shot timer, a caller or triggerAction()
 * ends a message through dismiss(), which moves on to the next.
 */
#include "message_host.h"

#include "ui_logging.h"
#include "window_singleton.h"

#include <utility>

namespace tideglass::ui {

MessageHost::MessageHost(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageHost::dismiss);
}

void MessageHost::show(const QString& text, bool failure, int durationMs)
{
    queue_.push_back({text, failure, durationMs, {}});
    if (!current_)
        showNext();
}

void MessageHost::show(const QString& text, Action action, int durationMs)
{
    queue_.push_back({text, false, durationMs, std::move(action)});
    if (!current_)
        showNext();
}

void MessageHost::triggerAction()
{
    if (!current_)
        return;
    // Taken first: the action may show messages of its own.
    const std::function<void()> run = std::exchange(current_->action.run, nullptr);
    dismiss();
    if (run)
        run();
}

void MessageHost::dismiss()
{
    // An early end must not leave the old timeout pending, or it would fire on an empty bar.
    timer_.stop();
    current_.reset();
    showNext();
    // showNext() signals when it finds a message; this covers the bar going empty.
    if (!current_)
        emit currentChanged();
}

void MessageHost::showNext()
{
    if (queue_.empty())
        return;
    current_ = queue_.front();
    queue_.pop_front();
    qCDebug(lcUi).noquote() << (current_->failure ? "Failure message:" : "Message:") << current_->text;
    timer_.start(current_->durationMs);
    emit currentChanged();
}

QPointer<MessageHost> MessageHost::of(const QObject* object)
{
    return windowSingleton<MessageHost>(object, "MessageHost");
}

} // namespace tideglass::ui
