#pragma once
// Replies that broken proxies, CDNs and flaky networks give, as a table for
// the tests of the repository and of the command line alike: none may end in
// a wrong file or a failure reported as success.

#include "hostile_server.h"

#include <QString>

#include <string>
#include <vector>

namespace tideglass::test {

struct HostileReply {
    const char* name;
    RawHandler reply;
    // The failure text, as a regular expression matching all of it.
    QString failure;
    // Empty when the reply must fail; otherwise the body it may yield instead,
    // whole (a valid body that a client may also refuse).
    std::string wholeBody;
};

// The clip's original bytes, a whole MP4 of 1,000,000 bytes, of which most
// replies send a broken form.
const std::string& hostileClip();

// Replies to the video file's request.
std::vector<HostileReply> hostileFileReplies();
// Replies to a listing page's request ("Failed to load wallpapers").
std::vector<HostileReply> hostilePageReplies();

// Content-Length 1000000, then 500000 bytes and the connection closed.
RawHandler shortBodyReply();

} // namespace tideglass::test
