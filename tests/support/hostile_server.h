#pragma once
// A raw HTTP server on 127.0.0.1 for tests, answering the way broken proxies,
// CDNs and flaky networks do: each path has a handler that writes whatever
// bytes it likes to the connection, right or wrong, then the connection is
// closed. Every connection runs on a thread of its own.

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tideglass::test {

struct RawRequest {
    std::string target;                         // path and query as sent
    std::map<std::string, std::string> headers; // names in lower case
    // The start of a "Range: bytes=N-" header.
    std::optional<long long> rangeFrom() const;
};

class RawConnection {
public:
    RawConnection(int socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}
    // False once the peer has gone.
    bool send(std::string_view bytes);
    // Sends at about bytesPerSecond, in small pieces.
    bool sendSlowly(std::string_view bytes, int bytesPerSecond);
    // Sends nothing more until the peer closes or the server stops.
    void stall();

private:
    int socket_;
    const std::atomic<bool>& stopping_;
};

using RawHandler = std::function<void(const RawRequest&, RawConnection&)>;

class HostileServer {
public:
    HostileServer();
    ~HostileServer();

    // "http://127.0.0.1:PORT"
    QString origin() const;

    // Answers GET path (without its query) through handler; anything else 404.
    void handle(const std::string& path, RawHandler handler);
    // A well-formed 200 with the body and its length.
    void serve(const std::string& path, std::string body, std::string contentType = "text/html; charset=utf-8");

    std::vector<RawRequest> requests() const;

private:
    void acceptConnections();
    void answer(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, RawHandler> handlers_;
    std::vector<RawRequest> requests_;
    std::vector<std::thread> connections_;
};

// "HTTP/1.1 200 OK\r\n" and the headers, ending with the empty line.
std::string responseHead(int status, const std::vector<std::pair<std::string, std::string>>& headers);
// The bytes compressed as gzip (withHeader) or as a zlib stream ("deflate").
std::string compressed(const std::string& bytes, bool gzip);

} // namespace tideglass::test
