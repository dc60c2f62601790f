/*
 * Builds two tables of broken or unusual HTTP replies, one for the video file and one for a
 * listing page, each row paired with the failure text or the body a client may end with. Small
 * helpers turn a status, headers and bytes into a handler that sends them exactly as given, so a
 * row can announce one thing and send another. The bodies derive from one shared clip or a short
 * page, then are cut, corrupted, compressed or padded. The tables are built anew on each call,
 * while the clip is made once and kept.
 */
#include "hostile_replies.h"

#include "mp4_bytes.h"

#include <QRegularExpression>

#include <cstdio>

namespace tideglass::test {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Gives the same bytes on each run. With seed 'g' (103) they start 103, 116, 129, and the i / 251
// term shifts the sequence by one every 251 bytes, so it doesn't simply repeat after 256.
std::string patterned(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 13 + i / 251);
    return bytes;
}

// A reply of a fixed head and body, then the connection closed.
RawHandler rawReply(int status, Headers headers, std::string body)
{
    // The handler owns its head and body, so it can answer repeated requests after this function
    // has returned. No length is added: a mismatch, or no length at all, comes from the caller's
    // headers.
    return
        [head = responseHead(status, headers), body = std::move(body)](const RawRequest&, RawConnection& connection) {
            connection.send(head);
            connection.send(body);
        };
}

// An HTTP/1.0 answer without a length: the closed connection ends its body.
RawHandler http10UntilClosed(std::string body)
{
    return [body = std::move(body)](const RawRequest&, RawConnection& connection) {
        // Written by hand because responseHead() always writes HTTP/1.1.
        connection.send("HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\n\r\n");
        connection.send(body);
    };
}

RawHandler encodedReply(const std::string& encoding, std::string body)
{
    // Taken in a statement of its own: the order in which call arguments are evaluated isn't
    // fixed, so the size might otherwise be read after the body had been moved away.
    const std::string length = std::to_string(body.size());
    return rawReply(200, {{"Content-Encoding", encoding}, {"Content-Length", length}}, std::move(body));
}

RawHandler encodedUntilClosed(const std::string& encoding, std::string body)
{
    // With no length, the close looks like a normal end of the body, so a cut shows up only in the
    // compressed stream itself.
    return rawReply(200, {{"Content-Encoding", encoding}}, std::move(body));
}

RawHandler chunkedReply(std::string chunks)
{
    // The chunk framing is the caller's text, sent unchecked, which lets a row carry malformed
    // chunk sizes.
    return rawReply(200, {{"Transfer-Encoding", "chunked"}}, std::move(chunks));
}

RawHandler announcedButShort(const std::string& announced, size_t sent)
{
    // The announced length is text, so it can be far larger than what is sent. Announcing 1000001
    // and sending 1,000,000 bytes leaves the client exactly one byte short.
    return rawReply(200, {{"Content-Length", announced}}, hostileClip().substr(0, sent));
}

std::string withBadCrc(std::string gzip)
{
    // A gzip stream ends with a 4-byte CRC-32 and a 4-byte length, so this hits the first CRC
    // byte. XOR with a non-zero value always changes it, while the compressed data stays intact.
    gzip[gzip.size() - 8] ^= 0x5A; // the trailer's CRC-32
    return gzip;
}

std::string halfOf(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

const QString decodingFailure = QStringLiteral(R"(Broken (gzip|deflate) encoding in the response body \(.+\))");
// Narrower than decodingFailure: a truncated stream must be reported as cut short, not merely as
// broken.
const QString cutStream = QStringLiteral(R"(Broken (gzip|deflate) encoding in the response body \(cut short\))");
const QString badChunk = QRegularExpression::escape("Illegal or missing hexadecimal sequence in chunked-encoding");
const QString closedEarly = QStringLiteral(R"(transfer closed with \d+ bytes remaining to read)");
const QString notAVideo = QRegularExpression::escape("The downloaded file is not a complete MP4 video");
const QString refused = QRegularExpression::escape("Exception: Failed to download file");

// An MP4 of an ftyp box and an mdat box of zeros whose size field, 0, runs it
// to the end of the file.
std::string mp4OfZeros(size_t size)
{
    const std::string ftyp = wholeMp4(32).substr(0, 24);
    // The explicit length 8 keeps the four leading zero bytes, at which a plain C string would
    // end. The size must be at least 32, 24 for ftyp and 8 for the mdat header, or the subtraction
    // wraps around.
    return ftyp + std::string("\0\0\0\0mdat", 8) + std::string(size - ftyp.size() - 8, '\0');
}

// The bytes as one chunk, then the last chunk.
std::string chunked(const std::string& bytes)
{
    char size[32];
    // Chunk sizes are hexadecimal: 16 bytes are announced as "10". The buffer has room for the 16
    // digits of a 64-bit size.
    std::snprintf(size, sizeof size, "%zx", bytes.size());
    return size + std::string("\r\n") + bytes + "\r\n0\r\n\r\n";
}

} // namespace

const std::string& hostileClip()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string clip = wholeMp4(1'000'000, 'v');
    return clip;
}

RawHandler shortBodyReply()
{
    return announcedButShort("1000000", 500'000);
}

std::vector<HostileReply> hostileFileReplies()
{
    const std::string gzip = compressed(hostileClip(), true);
    const std::string deflate = compressed(hostileClip(), false);
    const std::string garbage = "\x1f\x8b\x08\x00" + patterned(5000, 'g');
    // Compresses to a small fraction of its 64 MiB, so a short transfer must unpack into a large
    // and still complete file.
    const std::string zeros = mp4OfZeros(64 * 1024 * 1024);
    const std::string& clip = hostileClip();
    const std::string length = std::to_string(clip.size());
    const std::string halfLength = std::to_string(clip.size() / 2);
    // For the 1,000,000-byte clip this is "bytes 0-999999/1000000", as the last position is
    // inclusive.
    const std::string wholeRange = "bytes 0-" + std::to_string(clip.size() - 1) + "/" + length;
    // A row with an empty failure text must succeed with exactly wholeBody, as the zeros and "gzip
    // whole" rows do. A row with both set, gzip over gzip, may be refused with that text or yield
    // the clip. In the others the failure text is the one accepted end. "The video and a byte
    // more" has a correct length, so the transfer itself succeeds and the check of the MP4 has to
    // catch the extra byte.
    return {
        {"gzip garbage", encodedReply("gzip", garbage), decodingFailure, {}},
        {"gzip cut short", encodedReply("gzip", halfOf(gzip)), cutStream, {}},
        {"gzip cut by a close", encodedUntilClosed("gzip", halfOf(gzip)), cutStream, {}},
        {"gzip with a bad crc", encodedReply("gzip", withBadCrc(gzip)), decodingFailure, {}},
        {"deflate garbage", encodedReply("deflate", patterned(5000, 'd')), decodingFailure, {}},
        {"deflate cut short", encodedReply("deflate", halfOf(deflate)), cutStream, {}},
        {"unknown encoding",
         encodedReply("x-unheard-of", hostileClip()),
         QRegularExpression::escape("Unsupported content encoding in the response body: x-unheard-of"),
         {}},
        {"gzip of 64 MiB of zeros", encodedReply("gzip", compressed(zeros, true)), {}, zeros},
        {"short body", shortBodyReply(), closedEarly, {}},
        {"longer body than sent, unencoded", announcedButShort("1000001", 1'000'000), closedEarly, {}},
        {"chunk size zz", chunkedReply("10\r\n0123456789abcdef\r\nzz\r\nxx\r\n0\r\n\r\n"), badChunk, {}},
        {"chunk size -1", chunkedReply("10\r\n0123456789abcdef\r\n-1\r\nxx\r\n0\r\n\r\n"), badChunk, {}},
        {"chunk size empty", chunkedReply("10\r\n0123456789abcdef\r\n\r\nxx\r\n0\r\n\r\n"), badChunk, {}},
        {"chunks cut before the last",
         chunkedReply("10\r\n0123456789abcdef\r\n"),
         QRegularExpression::escape("transfer closed with outstanding read data remaining"),
         {}},
        {"length of 1e11", announcedButShort("100000000000", 1000), closedEarly, {}},
        {"length of 2^63-1", announcedButShort("9223372036854775807", 1000), closedEarly, {}},
        {"status 407", rawReply(407, {{"Proxy-Authenticate", "Basic"}, {"Content-Length", "2"}}, "no"), refused, {}},
        {"status 201 with the file", rawReply(201, {{"Content-Length", length}}, clip), refused, {}},
        {"status 204", rawReply(204, {}, {}), refused, {}},
        {"status 206 not asked for",
         rawReply(206, {{"Content-Length", length}, {"Content-Range", wholeRange}, {"ETag", "\"a\""}}, clip),
         refused,
         {}},
        {"gzip in two lines over gzip twice",
         rawReply(200,
                  {{"Content-Encoding", "gzip"},
                   {"Content-Encoding", "gzip"},
                   {"Content-Length", std::to_string(compressed(gzip, true).size())}},
                  compressed(gzip, true)),
         QRegularExpression::escape("Unsupported content encoding in the response body: gzip, gzip"), clip},
        {"gzip as a transfer coding",
         rawReply(200, {{"Transfer-Encoding", "gzip, chunked"}}, chunked(gzip)),
         QRegularExpression::escape("Unsupported transfer encoding in the response: gzip, chunked"),
         {}},
        {"two lengths in two lines",
         rawReply(200, {{"Content-Length", halfLength}, {"Content-Length", length}}, clip),
         QRegularExpression::escape("The response has conflicting Content-Length headers"),
         {}},
        {"two lengths in one line",
         rawReply(200, {{"Content-Length", halfLength + ", " + length}}, clip),
         QRegularExpression::escape("The response has conflicting Content-Length headers"),
         {}},
        {"length 0", rawReply(200, {{"Content-Length", "0"}}, {}), notAVideo, {}},
        {"HTTP/1.0 cut half-way without a length", http10UntilClosed(halfOf(clip)), notAVideo, {}},
        {"a page instead of the video", rawReply(200, {{"Content-Length", "15"}}, "<html>no</html>"), notAVideo, {}},
        {"the video and a byte more",
         rawReply(200, {{"Content-Length", std::to_string(clip.size() + 1)}}, clip + "x"),
         notAVideo,
         {}},
        {"gzip whole", encodedReply("gzip", gzip), {}, hostileClip()},
    };
}

std::vector<HostileReply> hostilePageReplies()
{
    const std::string page = "<a href='/w/'><img src='/w.jpg'>W</a>";
    const QString tooLarge = QRegularExpression::escape("The page is larger than 32 MiB");
    // 50 MiB of spaces behind valid markup: 52,428,800 bytes against the limit of 33,554,432.
    const std::string fiftyMegabytes = page + std::string(50 * 1024 * 1024, ' ');
    // Each row here must fail. The huge lengths come with a tiny body, yet the expected text is
    // the size limit and not an early close, so the client has to refuse on the header alone. "50
    // MB until closed" announces nothing, so there it must count the bytes as they arrive.
    return {
        {"gzip garbage", encodedReply("gzip", "\x1f\x8b\x08\x00" + patterned(500, 'g')), decodingFailure, {}},
        {"gzip cut short", encodedReply("gzip", halfOf(compressed(page + patterned(2000, 'p'), true))), cutStream, {}},
        {"deflate with a bad stream", encodedReply("deflate", patterned(500, 'd')), decodingFailure, {}},
        {"length of 1e11", rawReply(200, {{"Content-Length", "100000000000"}}, page), tooLarge, {}},
        {"length of 2^63-1", rawReply(200, {{"Content-Length", "9223372036854775807"}}, page), tooLarge, {}},
        {"status 407",
         rawReply(407, {{"Content-Length", "2"}}, "no"),
         QRegularExpression::escape("Exception: Failed to load wallpapers"),
         {}},
        {"50 MB announced",
         rawReply(200, {{"Content-Length", std::to_string(fiftyMegabytes.size())}}, fiftyMegabytes),
         tooLarge,
         {}},
        {"50 MB until closed", rawReply(200, {}, fiftyMegabytes), tooLarge, {}},
    };
}

} // namespace tideglass::test
