#pragma once
// Stands in for the system's file manager and browser in tests: records the
// addresses QDesktopServices::openUrl is given for one scheme.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace tideglass::test {

class OpenedUrls : public QObject {
    Q_OBJECT

public:
    explicit OpenedUrls(QString scheme) : scheme_(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(scheme_); }

    QList<QUrl> urls;

    Q_INVOKABLE void open(const QUrl& url) { urls << url; }

private:
    QString scheme_;
};

} // namespace tideglass::test
