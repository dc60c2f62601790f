#pragma once
// The window's one message bar: messages are shown one at a time, in the
// order requested, each for its duration (4 s unless asked otherwise).
// Actions take the host before their first wait, so their later messages show
// even after the page that started them has closed.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <optional>

namespace tideglass::ui {

class MessageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool failure READ failure NOTIFY currentChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY currentChanged)

public:
    static constexpr int defaultDurationMs = 4000;

    explicit MessageHost(QObject* parent = nullptr);

    bool showing() const { return current_.has_value(); }
    QString text() const { return current_ ? current_->text : QString(); }
    bool failure() const { return current_ && current_->failure; }
    // The label of the current message's action ("Undo"); empty without one.
    QString actionText() const { return current_ ? current_->action.text : QString(); }
    int queuedCount() const { return int(queue_.size()); }

    Q_INVOKABLE void show(const QString& text, bool failure = false, int durationMs = defaultDurationMs);
    // A message with a button that runs action.run once, then ends it.
    struct Action {
        QString text;
        std::function<void()> run;
    };
    void show(const QString& text, Action action, int durationMs);
    // Ends the current message early; the next one follows.
    Q_INVOKABLE void dismiss();
    // Runs the current message's action and ends the message.
    Q_INVOKABLE void triggerAction();

    // The message host of the window that shows object.
    static QPointer<MessageHost> of(const QObject* object);

signals:
    void currentChanged();

private:
    struct Message {
        QString text;
        bool failure;
        int durationMs;
        Action action;
    };

    void showNext();

    std::deque<Message> queue_;
    std::optional<Message> current_;
    QTimer timer_;
};

} // namespace tideglass::ui
