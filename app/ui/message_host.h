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
#include <optional>

namespace tideglass::ui {

class MessageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool failure READ failure NOTIFY currentChanged)

public:
    static constexpr int defaultDurationMs = 4000;

    explicit MessageHost(QObject* parent = nullptr);

    bool showing() const { return current_.has_value(); }
    QString text() const { return current_ ? current_->text : QString(); }
    bool failure() const { return current_ && current_->failure; }
    int queuedCount() const { return int(queue_.size()); }

    Q_INVOKABLE void show(const QString& text, bool failure = false, int durationMs = defaultDurationMs);
    // Ends the current message early; the next one follows.
    Q_INVOKABLE void dismiss();

    // The message host of the window that shows object.
    static QPointer<MessageHost> of(const QObject* object);

signals:
    void currentChanged();

private:
    struct Message {
        QString text;
        bool failure;
        int durationMs;
    };

    void showNext();

    std::deque<Message> queue_;
    std::optional<Message> current_;
    QTimer timer_;
};

} // namespace tideglass::ui
