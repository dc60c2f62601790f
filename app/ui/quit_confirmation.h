#pragma once
// Closing the window stops the downloads that run, so a close asked for while
// any runs waits for the user's answer: one question, however often the close
// is asked for meanwhile. The window closes once they agree, or by itself
// once no download runs any more; it stays open if they cancel.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tideglass::ui {

class DownloadList;

class QuitConfirmation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    explicit QuitConfirmation(QObject* parent = nullptr);

    // Whether the user is being asked.
    bool asking() const { return bool(approve_); }

    // The user asks to close the window whose list is downloads. True when
    // it may close now. Otherwise the user is asked, and `approve` runs once
    // if the window may close after all; a later request's `approve`
    // replaces this one's.
    bool requestClose(DownloadList* downloads, std::function<void()> approve);

    // The user's answers: close and stop the downloads, or keep the window.
    Q_INVOKABLE void quit();
    Q_INVOKABLE void cancel();

    // The confirmation of the window that shows object.
    static QPointer<QuitConfirmation> of(const QObject* object);

signals:
    void askingChanged();

private:
    void onActivityChanged();

    QPointer<DownloadList> downloads_;
    std::function<void()> approve_;
};

} // namespace tideglass::ui
