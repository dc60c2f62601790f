/*
 * Runs zlib's inflate over a body that may arrive in pieces cut at any point. The caller passes
 * the pieces to decode in order and calls finish after the last; ended_ carries the state between
 * them, true only while the latest stream has ended and no byte has followed it.
 */
#include "content_decoder.h"

#include "core/failure.h"

#include <zlib.h>

namespace tideglass {
namespace {

constexpr int outputBytes = 256 * 1024;
constexpr int zlibWindowBits = 15;
// Adding 16 makes zlib expect a gzip header and trailer; plain 15 expects the zlib wrapper.
constexpr int gzipWindowBits = 15 + 16;

} // namespace

struct ContentDecoder::Stream {
    // Zeroed fields select zlib's default allocators. zlib's internal state points back to this
    // struct, so it must not move.
    z_stream z{};
    QByteArray output = QByteArray(outputBytes, Qt::Uninitialized);
};

ContentDecoder::ContentDecoder(const QByteArray& encoding)
    : stream_(std::make_unique<Stream>()), name_(encoding.toLower())
{
    gzip_ = name_ == "gzip" || name_ == "x-gzip";
    if (!gzip_ && name_ != "deflate")
        throw PlatformError(
            QStringLiteral("Unsupported content encoding in the response body: %1").arg(QString::fromLatin1(encoding)));
    if (inflateInit2(&stream_->z, gzip_ ? gzipWindowBits : zlibWindowBits) != Z_OK)
        throw PlatformError(QStringLiteral("Cannot decode the response body"));
}

ContentDecoder::~ContentDecoder()
{
    inflateEnd(&stream_->z);
}

void ContentDecoder::decode(const char* data, qsizetype size, const Output& output)
{
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    while (z.avail_in > 0) {
        if (ended_) {
            // A gzip body may hold several members one after the other; after
            // the end of a deflate stream nothing may follow.
            if (!gzip_)
                throw PlatformError(
                    QStringLiteral("Broken deflate encoding in the response body (data after its end)"));
            inflateReset(&z);
            ended_ = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(stream_->output.data());
        z.avail_out = uInt(stream_->output.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, not that the stream is broken.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            throw PlatformError(
                QStringLiteral("Broken %1 encoding in the response body (%2)")
                    .arg(QString::fromLatin1(name_), QString::fromLatin1(z.msg ? z.msg : "unreadable")));
        }
        ended_ = result == Z_STREAM_END;
        const qsizetype produced = stream_->output.size() - qsizetype(z.avail_out);
        // The pointer leads into the buffer that the next pass overwrites, so output must use or
        // copy the bytes before it returns.
        if (produced > 0)
            output(stream_->output.constData(), produced);
    }
}

void ContentDecoder::finish() const
{
    // A body with no bytes fails here too, as ended_ starts false.
    if (!ended_)
        throw PlatformError(
            QStringLiteral("Broken %1 encoding in the response body (cut short)").arg(QString::fromLatin1(name_)));
}

} // namespace tideglass
