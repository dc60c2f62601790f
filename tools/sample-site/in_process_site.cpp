#include "in_process_site.h"

#include "preview_image.h"
#include "sample_catalogue.h"
#include "sample_clips.h"
#include "sample_server.h"

#include <httplib.h>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace tideglass::sample {

// Filled on the serving thread before it accepts the first connection, so
// the handlers, which run on the server's worker threads, see it whole.
struct InProcessSampleSite::Content {
    std::optional<SampleCatalogue> catalogue;
    std::optional<SampleClips> clips;
    PreviewCache previews;
};

InProcessSampleSite::InProcessSampleSite(const QString& contentFolder)
    : server_(std::make_unique<httplib::Server>()), content_(std::make_unique<Content>())
{
    // A port of the system's choosing needs no address reuse, and without
    // it no other program can bind the same port beside this one.
    server_->set_socket_options([](socket_t) {});
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port < 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    // An idle kept-alive connection would hold up stopping until it times out.
    server_->set_keep_alive_timeout(1);
    origin_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
    serving_ = std::thread([this, contentFolder] { serve(contentFolder); });
}

// The server ignores a stop before its accept loop runs, so this waits for
// the loop (or for a serving thread that never got that far) before asking.
InProcessSampleSite::~InProcessSampleSite()
{
    stopping_ = true;
    while (!server_->is_running() && !serveEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    serving_.join();
}

void InProcessSampleSite::serve(const QString& contentFolder)
{
    content_->catalogue.emplace();
    content_->clips = SampleClips::load(contentFolder);
    addSampleSiteHandlers(*server_, {*content_->catalogue, *content_->clips, content_->previews}, origin_);
    if (!stopping_)
        server_->listen_after_bind();
    serveEnded_ = true;
}

} // namespace tideglass::sample
