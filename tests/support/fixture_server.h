#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a thread of its own, serving
// canned responses by path and recording the raw request targets it got.

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tideglass::test {

struct CannedResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::string location; // for redirects
    int delayMs = 0;      // answer this much later
};

class FixtureServer {
public:
    FixtureServer();
    ~FixtureServer();

    // "http://127.0.0.1:PORT"
    QString origin() const;

    // Serves the response for GET path (the path without its query).
    void serve(const std::string& path, CannedResponse response);
    void serveHtml(const std::string& path, std::string html, int status = 200);
    // /redirect/N answers 302 to /redirect/N-1, and /redirect/0 with html.
    void serveRedirectChain(std::string html);

    // The raw request targets received, in order (path and query as sent).
    std::vector<std::string> targets() const;
    int requestCount() const;
    // The responses written out in full so far: a request made after this
    // count has grown is answered after those responses.
    int answeredCount() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, CannedResponse> responses_;
    std::vector<std::string> targets_;
    int answered_ = 0;
    std::string redirectTarget_;
};

// An origin on which nothing listens (connections are refused).
QString refusingOrigin();

} // namespace tideglass::test
