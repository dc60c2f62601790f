#pragma once
// Decodes a response body sent with a Content-Encoding of gzip or deflate, and
// tells a whole encoded stream from a broken or cut one: a body counts only
// once its stream has ended properly.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tideglass {

class ContentDecoder {
public:
    using Output = std::function<void(const char* data, qsizetype size)>;

    // Throws PlatformError for an encoding other than gzip or deflate.
    explicit ContentDecoder(const QByteArray& encoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Decodes the next encoded bytes, passing what they decode to on to output.
    // Throws PlatformError when the stream is broken.
    void decode(const char* data, qsizetype size, const Output& output);
    // Throws PlatformError unless the stream has ended.
    void finish() const;

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    QByteArray name_;
    bool gzip_ = false;
    bool ended_ = false;
};

} // namespace tideglass
