// A loopback server for the download benchmark:
//   GET /wall/          a detail page with HD and 4K download links
//   GET /dl/clip.mp4    a generated body of SIZE bytes with its Content-Length:
//                       an ftyp box, then an mdat box that runs to the end
// Usage: clip_server SIZE. Prints the port it listens on, then serves until killed.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The download counts only a whole MP4: its first box is ftyp, and an
    // mdat box whose size field is 0 takes the rest, however long.
    static const std::string boxes("\0\0\0\x18"
                                   "ftypisom\0\0\x02\0isommp41"
                                   "\0\0\0\0"
                                   "mdat",
                                   32);
    const size_t bodySize = std::strtoull(argv[1], nullptr, 10);
    if (bodySize < boxes.size())
        return 2;

    // One generated 1 MiB block, sent over and over: the server stays small,
    // whatever the body size.
    std::string block(1 << 20, '\0');
    unsigned state = 2463534242u;
    for (char& c : block) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = char(state);
    }

    httplib::Server server;
    server.Get("/wall/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!doctype html><html><body><h1>Clip</h1>"
                             "<a href=\"/dl/clip.mp4?q=4k\">Download 4K</a>"
                             "<a href=\"/dl/clip.mp4?q=hd\">Download HD</a></body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/dl/clip.mp4", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(bodySize, "video/mp4",
                                      [&block](size_t offset, size_t length, httplib::DataSink& sink) {
                                          if (offset < boxes.size())
                                              return sink.write(boxes.data() + offset,
                                                                std::min(length, boxes.size() - offset));
                                          const size_t start = offset % block.size();
                                          const size_t count = std::min(length, block.size() - start);
                                          return sink.write(block.data() + start, count);
                                      });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0)
        return 1;
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
