/*
 * Answers HTTP requests over plain sockets, so that a handler controls each byte sent, including
 * replies a proper server library would not produce. One thread accepts connections and gives each
 * a thread of its own, which reads the request head, records it, runs the handler found for the
 * path and closes the socket. A mutex guards the handlers, the recorded requests and the list of
 * threads. The loops for accepting, slow sending and stalling watch a shared stop flag, which the
 * destructor sets before it joins the threads. Helpers build response heads and compressed bodies.
 */
#include "hostile_server.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace tideglass::test {
namespace {

// Bounds how long a waiting loop takes to notice that the server is stopping.
constexpr int pollIntervalMs = 50;

std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmedText(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Reads up to the end of the request's head; nothing when the peer went.
std::optional<RawRequest> readRequest(int socket)
{
    std::string head;
    char buffer[4096];
    // A head may arrive in several pieces, so the whole text is searched again after each one.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return std::nullopt;
        head.append(buffer, size_t(got));
    }
    RawRequest request;
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives the 6 characters "/a?x=1".
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t at = lineEnd + 2;
    while (at < head.size()) {
        const size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        const size_t colon = line.find(':');
        // Names are stored in lower case, as rangeFrom() looks them up. The split is at the first
        // colon, so a value such as host:port stays whole, and a repeated header keeps its last
        // value.
        if (colon != std::string::npos)
            request.headers[lowerCase(line.substr(0, colon))] = trimmedText(line.substr(colon + 1));
    }
    return request;
}

} // namespace

std::optional<long long> RawRequest::rangeFrom() const
{
    const auto range = headers.find("range");
    if (range == headers.end() || range->second.rfind("bytes=", 0) != 0)
        return std::nullopt;
    // Skips the 6 characters of "bytes="; stoll then stops at the dash, so "bytes=500000-" gives
    // 500000.
    return std::stoll(range->second.substr(6));
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // The system may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // vanished peer into a false result instead of a SIGPIPE that would end the test process.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

bool RawConnection::sendSlowly(std::string_view bytes, int bytesPerSecond)
{
    // One piece goes out every 50 ms, 20 a second: 1000 bytes per second makes pieces of 50. Rates
    // under 20 still send one byte each time.
    const size_t piece = std::max(1, bytesPerSecond / 20);
    while (!bytes.empty() && !stopping_) {
        const std::string_view next = bytes.substr(0, piece);
        if (!send(next))
            return false;
        bytes.remove_prefix(next.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return bytes.empty();
}

void RawConnection::stall()
{
    pollfd peer{socket_, POLLIN, 0};
    char buffer[256];
    while (!stopping_) {
        // recv() is called only when poll() reports something to read, so it doesn't block past a
        // stop. What the peer sends is dropped.
        if (poll(&peer, 1, pollIntervalMs) > 0 && recv(socket_, buffer, sizeof buffer, 0) <= 0)
            return; // the peer closed
    }
}

HostileServer::HostileServer()
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, so bind() picks a free one and getsockname() reads it back.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the hostile server cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

HostileServer::~HostileServer()
{
    stopping_ = true;
    // The acceptor ends first, so nothing can add to connections_ during the loop below, which
    // therefore needs no lock. The listener is closed last because the acceptor polls it.
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    close(listener_);
}

QString HostileServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void HostileServer::handle(const std::string& path, RawHandler handler)
{
    const std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void HostileServer::serve(const std::string& path, std::string body, std::string contentType)
{
    handle(path, [body = std::move(body), contentType = std::move(contentType)](const RawRequest&,
                                                                                RawConnection& connection) {
        connection.send(
            responseHead(200, {{"Content-Type", contentType}, {"Content-Length", std::to_string(body.size())}}));
        connection.send(body);
    });
}

std::vector<RawRequest> HostileServer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HostileServer::acceptConnections()
{
    pollfd listening{listener_, POLLIN, 0};
    while (!stopping_) {
        // Waiting with a timeout instead of in accept() lets the loop see the stop flag.
        if (poll(&listening, 1, pollIntervalMs) <= 0)
            continue;
        const int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0)
            continue;
        const std::lock_guard lock(mutex_);
        connections_.emplace_back([this, socket] { answer(socket); });
    }
}

void HostileServer::answer(int socket)
{
    if (const std::optional<RawRequest> request = readRequest(socket)) {
        RawHandler handler;
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(*request);
            // Handlers are keyed by path without query. With no question mark find() gives npos,
            // and substr() then keeps the whole target.
            const auto found = handlers_.find(request->target.substr(0, request->target.find('?')));
            if (found != handlers_.end())
                handler = found->second;
        }
        // The lock is released by now and the handler is a copy, so a slow or stalled reply holds
        // up no other connection.
        RawConnection connection(socket, stopping_);
        if (handler)
            handler(*request, connection);
        else
            connection.send(responseHead(404, {{"Content-Length", "0"}}));
    }
    // For a reply sent without a length, this close is what marks the end of its body.
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

std::string responseHead(int status, const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Status\r\nConnection: close\r\n";
    // Headers are written in the given order with repeats kept, which the rows with two
    // Content-Length lines depend on.
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

std::string compressed(const std::string& bytes, bool gzip)
{
    z_stream stream{};
    // Adding 16 to the window bits selects the gzip wrapper; 15 alone gives the zlib wrapper,
    // which HTTP calls deflate.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() needs the initialised stream. Its upper bound lets the single Z_FINISH call
    // below complete.
    std::string output(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes actually written.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

} // namespace tideglass::test
