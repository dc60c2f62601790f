#pragma once
// Whether a wallpaper is downloaded already, for its card and detail screen:
// the qualities of its files in the downloads folder, kept current.

#include "downloaded_names.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class DownloadedMark : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString qualities READ qualities NOTIFY qualitiesChanged)

public:
    explicit DownloadedMark(QObject* parent = nullptr) : QObject(parent) {}

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // "HD", "4K", "HD · 4K", or "" when nothing of it is downloaded.
    QString qualities() const { return qualities_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void titleChanged();
    void qualitiesChanged();

private:
    void update();

    QString title_;
    QString qualities_;
    QPointer<DownloadedNames> names_;
};

} // namespace tideglass::ui
