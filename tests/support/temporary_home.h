#pragma once
// A temporary HOME for tests that touch the downloads folder, restored when
// the object goes away.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace tideglass::test {

class TemporaryHome {
public:
    enum class Downloads { Present, Absent };

    explicit TemporaryHome(Downloads downloads = Downloads::Present)
        : previousHome_(qgetenv("HOME")), previousConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME"); // no user-dirs.dirs of the real user
        if (downloads == Downloads::Present)
            QDir(home_.path()).mkdir(QStringLiteral("Downloads"));
    }

    ~TemporaryHome()
    {
        qputenv("HOME", previousHome_);
        if (previousConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig_);
    }

    QString path() const { return home_.path(); }
    QString downloadsFolder() const { return home_.path() + QStringLiteral("/Downloads/Orvik4kWallpaper"); }
    QString documentsFolder() const { return home_.path() + QStringLiteral("/Documents/Orvik4kWallpaper"); }

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    QByteArray previousConfig_;
};

} // namespace tideglass::test
