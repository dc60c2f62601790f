/*
 * Runs at most one server for the built-in catalogue and publishes its origin to the site address
 * code. The build decides whether the server comes from a module loaded at run time or is linked
 * in; both sit behind one small interface, so starting and stopping do not differ. Start and stop
 * share one locked state and may follow each other repeatedly. The first-use route only registers
 * the start function, which then runs when an address is asked for.
 */
#include "built_in_catalogue.h"

#include "site/site_address.h"
#include "site/site_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <stdexcept>

#ifdef TIDEGLASS_BUILT_IN_SITE_MODULE
#  include "built_in_site_module.h"

#  include <QLibrary>
#else
#  include "in_process_site.h"
#endif

namespace tideglass {
namespace {

// The built-in catalogue's server while it runs.
class BuiltInServer {
public:
    virtual ~BuiltInServer() = default;
    virtual QString origin() const = 0;
};

#ifdef TIDEGLASS_BUILT_IN_SITE_MODULE

// The server in its module, opened at the first start and kept open.
class ModuleServer : public BuiltInServer {
public:
    explicit ModuleServer(const QString& contentFolder)
    {
        // QLibrary's destructor does not unload the module, so stop_ stays callable after this
        // local object is gone.
        QLibrary module(modulePath());
        const auto start =
            reinterpret_cast<decltype(&tideglassBuiltInSiteStart)>(module.resolve("tideglassBuiltInSiteStart"));
        stop_ = reinterpret_cast<decltype(&tideglassBuiltInSiteStop)>(module.resolve("tideglassBuiltInSiteStop"));
        if (!start || !stop_)
            throw std::runtime_error(module.errorString().toStdString());
        // One buffer serves both outcomes: the origin when start returns a site, the error text
        // when it returns null.
        char text[512] = {};
        site_ = start(contentFolder.toUtf8().constData(), text, int(sizeof text));
        if (!site_)
            throw std::runtime_error(text);
        origin_ = QString::fromUtf8(text);
    }

    // Runs only after a constructor that finished, so stop_ and site_ are both set here; a failed
    // start throws and never reaches it.
    ~ModuleServer() override { stop_(site_); }

    QString origin() const override { return origin_; }

private:
    // Beside the application module, as built and installed; else the build
    // tree's, for programs run away from bin/.
    static QString modulePath()
    {
        const QString besideProgram =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/libtideglass_built_in_site.so"));
        return QFileInfo::exists(besideProgram) ? besideProgram : QStringLiteral(TIDEGLASS_BUILT_IN_SITE_MODULE);
    }

    decltype(&tideglassBuiltInSiteStop) stop_ = nullptr;
    void* site_ = nullptr;
    QString origin_;
};

std::unique_ptr<BuiltInServer> startBuiltInServer(const QString& contentFolder)
{
    return std::make_unique<ModuleServer>(contentFolder);
}

#else

class LinkedServer : public BuiltInServer {
public:
    explicit LinkedServer(const QString& contentFolder) : site_(contentFolder) {}
    QString origin() const override { return site_.origin(); }

private:
    sample::InProcessSampleSite site_;
};

std::unique_ptr<BuiltInServer> startBuiltInServer(const QString& contentFolder)
{
    return std::make_unique<LinkedServer>(contentFolder);
}

#endif

// The mutex covers the server together with the published origin, so a start and a stop cannot
// interleave and leave the origin of a server that is gone.
struct Served {
    std::mutex mutex;
    std::unique_ptr<BuiltInServer> server;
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
    // Checked before served() is touched, so nothing is created while another catalogue is in
    // force.
    if (!builtInCatalogueInForce())
        return;
    Served& state = served();
    const std::lock_guard lock(state.mutex);
    if (state.server)
        return;
    try {
        QElapsedTimer started;
        started.start();
        // A failed start throws before the assignment: server stays null, the origin is left as it
        // was, and the next call tries again.
        state.server = startBuiltInServer(builtInCatalogueContentFolder());
        setBuiltInCatalogueOrigin(state.server->origin());
        qCDebug(lcSite).noquote() << "The built-in catalogue is served at" << state.server->origin() << "after"
                                  << started.nsecsElapsed() / 1000 << "µs";
    } catch (const std::runtime_error& error) {
        qCWarning(lcSite) << "The built-in catalogue cannot be served:" << error.what();
    }
}

void serveBuiltInCatalogueOnFirstUse()
{
    whenBuiltInCatalogueFirstUsed(&serveBuiltInCatalogueWhenInForce);
}

void stopBuiltInCatalogue()
{
    Served& state = served();
    const std::lock_guard lock(state.mutex);
    // Clearing the pointer lets a later start create a new server; with none running, the reset
    // does nothing.
    state.server.reset();
    setBuiltInCatalogueOrigin(QString());
}

} // namespace tideglass
