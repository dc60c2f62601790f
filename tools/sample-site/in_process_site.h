#pragma once
// The sample catalogue served from inside another program, as the
// application's built-in catalogue: on 127.0.0.1 only (nothing that a
// firewall asks about), on a port that the system picks, from a thread of
// its own.

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace tideglass::sample {

class InProcessSampleSite {
public:
    // Binds at once, so that the origin is known and connections queue from
    // the start; the catalogue and the clips of contentFolder (made earlier
    // with tideglass-sample-site --generate-only) are loaded on the serving
    // thread. Throws std::runtime_error when no port can be bound.
    explicit InProcessSampleSite(const QString& contentFolder);
    // Stops serving and waits for the serving thread.
    ~InProcessSampleSite();

    InProcessSampleSite(const InProcessSampleSite&) = delete;
    InProcessSampleSite& operator=(const InProcessSampleSite&) = delete;

    // "http://127.0.0.1:PORT"
    QString origin() const { return origin_; }

private:
    struct Content;

    void serve(const QString& contentFolder);

    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<Content> content_;
    QString origin_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> serveEnded_ = false;
    std::thread serving_;
};

} // namespace tideglass::sample
