/*
 * Runs an httplib server on a background thread and answers GET requests from a table that tests
 * fill while it is running. Each request is recorded first, then answered as a redirect hop, a 404
 * or the canned response for its path. The server's threads and the test's thread share the table,
 * the recorded targets and the counter, so access to them goes through one mutex. The constructor
 * returns once the server is running, and the destructor stops it before joining its thread.
 */
#include "fixture_server.h"

#include <httplib.h>

#include <QTcpServer>

#include <stdexcept>

namespace tideglass::test {

FixtureServer::FixtureServer() : server_(std::make_unique<httplib::Server>())
{
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& reply) {
        std::unique_lock lock(mutex_);
        // Recorded before the lookup, so redirect hops and 404s count as requests too.
        targets_.push_back(request.target);
        const std::string& path = request.path;
        if (path.starts_with("/redirect/")) {
            // The prefix is 10 characters long, so "/redirect/2" gives 2 and leads on to
            // /redirect/1. A chain entered at N therefore takes N + 1 requests.
            const int remaining = std::stoi(path.substr(10));
            if (remaining == 0) {
                reply.set_content(redirectTarget_, "text/html; charset=utf-8");
            } else {
                reply.status = 302;
                reply.set_header("Location", "/redirect/" + std::to_string(remaining - 1));
            }
            return;
        }
        const auto found = responses_.find(path);
        if (found == responses_.end()) {
            reply.status = 404;
            reply.set_content("not found", "text/plain");
            return;
        }
        // A copy, because serve() may replace the entry while this request sleeps without the
        // lock.
        const CannedResponse canned = found->second;
        if (canned.delayMs > 0) {
            lock.unlock(); // other requests go on meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMs));
        }
        reply.status = canned.status;
        if (!canned.location.empty())
            reply.set_header("Location", canned.location);
        // A 204 response has no body by the HTTP standard.
        if (canned.status != 204)
            reply.set_content(canned.body, canned.contentType.c_str());
    });
    // The logger runs once the response has been written.
    server_->set_logger([this](const httplib::Request&, const httplib::Response&) {
        std::lock_guard lock(mutex_);
        ++answered_;
    });
    // One request per connection: an idle kept-alive connection would hold
    // up stop() for the keep-alive time.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, so unwinding never destroys a joinable std::thread, which
    // would end the process.
    if (port_ <= 0)
        throw std::runtime_error("fixture server cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored by a server that is not running yet, so wait for it.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer()
{
    // stop() makes listen_after_bind() return; joining first would wait forever.
    server_->stop();
    thread_.join();
}

QString FixtureServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FixtureServer::serve(const std::string& path, CannedResponse response)
{
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

void FixtureServer::serveHtml(const std::string& path, std::string html, int status)
{
    CannedResponse response;
    response.status = status;
    response.body = std::move(html);
    // Called without holding the lock, since serve() takes it and std::mutex is not recursive.
    serve(path, std::move(response));
}

void FixtureServer::serveRedirectChain(std::string html)
{
    std::lock_guard lock(mutex_);
    redirectTarget_ = std::move(html);
}

std::vector<std::string> FixtureServer::targets() const
{
    std::lock_guard lock(mutex_);
    return targets_;
}

int FixtureServer::requestCount() const
{
    std::lock_guard lock(mutex_);
    // Counts requests on arrival, so it runs ahead of answeredCount() while a delayed response is
    // pending.
    return int(targets_.size());
}

int FixtureServer::answeredCount() const
{
    std::lock_guard lock(mutex_);
    return answered_;
}

QString refusingOrigin()
{
    // Bind a free port, then release it: nothing listens there afterwards.
    QTcpServer probe;
    // Without a port argument the system picks a free one.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace tideglass::test
