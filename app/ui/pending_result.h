#pragma once
// The result of an asynchronous operation as a screen holds it: waiting,
// failed with its display text, or done with its data. A screen replaces the
// object to start over; the operation of a replaced (or deleted) one is
// asked to stop, and its completion is ignored.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <stop_token>

namespace tideglass::ui {

class PendingResult : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the state objects")
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QVariant data READ data NOTIFY changed)

public:
    enum Status { Waiting, Failed, Done };
    Q_ENUM(Status)

    explicit PendingResult(QObject* parent = nullptr) : QObject(parent) {}
    ~PendingResult() override { abandon(); }

    Status status() const { return status_; }
    QString failureText() const { return failureText_; }
    QVariant data() const { return data_; }

    void finish(QVariant data);
    void fail(QString failureText);

    // Requested once the result no longer counts; the operation that
    // produces it stops when it is.
    std::stop_token stopToken() const { return stop_.get_token(); }
    void abandon() { stop_.request_stop(); }

signals:
    void changed();

private:
    Status status_ = Waiting;
    QString failureText_;
    QVariant data_;
    std::stop_source stop_;
};

// Puts next in current's place, stops the replaced result's operation and
// deletes the result once control is back in the event loop, so views still
// bound to it let go first; its completion, when it comes, is dropped.
void replacePendingResult(QPointer<PendingResult>& current, PendingResult* next);

} // namespace tideglass::ui
