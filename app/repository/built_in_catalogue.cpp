#include "built_in_catalogue.h"

#include "in_process_site.h"
#include "site/site_address.h"
#include "site/site_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tideglass {
namespace {

struct Served {
    std::mutex mutex;
    std::unique_ptr<sample::InProcessSampleSite> site;
};

// Destroyed at exit, which stops the serving thread if nobody did before.
Served& served()
{
    static Served instance;
    return instance;
}

} // namespace

QString builtInCatalogueContentFolder()
{
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/catalogue"));
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    return QStringLiteral(TIDEGLASS_BUILT_IN_CONTENT_DIR);
}

void serveBuiltInCatalogueWhenInForce()
{
    if (!builtInCatalogueInForce())
        return;
    Served& state = served();
    const std::lock_guard lock(state.mutex);
    if (state.site)
        return;
    try {
        QElapsedTimer started;
        started.start();
        state.site = std::make_unique<sample::InProcessSampleSite>(builtInCatalogueContentFolder());
        setBuiltInCatalogueOrigin(state.site->origin());
        qCDebug(lcSite).noquote() << "The built-in catalogue is served at" << state.site->origin() << "after"
                                  << started.nsecsElapsed() / 1000 << "µs";
    } catch (const std::runtime_error& error) {
        qCWarning(lcSite) << "The built-in catalogue cannot be served:" << error.what();
    }
}

void stopBuiltInCatalogue()
{
    Served& state = served();
    const std::lock_guard lock(state.mutex);
    state.site.reset();
    setBuiltInCatalogueOrigin(QString());
}

} // namespace tideglass
