#pragma once
// A temporary user cache folder ($XDG_CACHE_HOME) for tests whose previews
// would otherwise be kept in the real user's, restored when the object goes.

#include <QByteArray>
#include <QTemporaryDir>

namespace tideglass::test {

class TemporaryCache {
public:
    TemporaryCache() : previous_(qgetenv("XDG_CACHE_HOME")), wasSet_(qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", folder_.path().toUtf8());
    }

    ~TemporaryCache()
    {
        if (wasSet_)
            qputenv("XDG_CACHE_HOME", previous_);
        else
            qunsetenv("XDG_CACHE_HOME");
    }

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool wasSet_;
};

} // namespace tideglass::test
