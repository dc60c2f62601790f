#include "sample_server.h"

#include "sample_pages.h"
#include "sample_routes.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tideglass::sample {
namespace {

constexpr const char* htmlType = "text/html; charset=utf-8";

// Sent through a sized content provider, which the library never compresses:
// with set_content it would compress HTML with Brotli whenever the client
// accepts it, which takes longer than a second for a 1,000-entry listing.
// The provider also saves copying a clip into every response.
void sendBytes(httplib::Response& response, const QByteArray& bytes, const char* contentType)
{
    response.set_content_provider(size_t(bytes.size()), contentType,
                                  [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                      sink.write(bytes.constData() + offset, length);
                                      return true;
                                  });
}

// A clip at no more than bytesPerSecond, in a tenth of a second's pieces.
// The library answers a range request with 206 and the Content-Range itself,
// asking the provider for that range only.
void sendClip(httplib::Response& response, const QByteArray& bytes, qint64 bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return sendBytes(response, bytes, "video/mp4");
    const size_t piece = size_t(std::max<qint64>(1, bytesPerSecond / 10));
    response.set_content_provider(size_t(bytes.size()), "video/mp4",
                                  [bytes, piece](size_t offset, size_t length, httplib::DataSink& sink) {
                                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                      return sink.write(bytes.constData() + offset, std::min(length, piece));
                                  });
}

void sendNotFound(httplib::Response& response)
{
    response.status = 404;
    sendBytes(response, renderNotFoundPage(), htmlType);
}

const SampleWallpaper* wallpaperNamedBy(const SampleCatalogue& catalogue, const std::string& slug)
{
    return catalogue.wallpaperBySlug(QString::fromStdString(slug));
}

SiteRequest siteRequest(const httplib::Request& request, const QString& origin)
{
    SiteRequest site{QString::fromStdString(request.path), {}, origin};
    for (const auto& [name, value] : request.params) {
        const QString key = QString::fromStdString(name);
        if (!site.query.contains(key)) // the first of repeated parameters counts
            site.query.insert(key, QString::fromStdString(value));
    }
    return site;
}

} // namespace

void addSampleSiteHandlers(httplib::Server& server, SampleSiteContent content, const QString& origin)
{
    server.Get(R"(/dl/(hd|4k)/([^/]+)\.mp4)", [content](const httplib::Request& request, httplib::Response& response) {
        const SampleWallpaper* wallpaper = wallpaperNamedBy(content.catalogue, request.matches[2]);
        if (!wallpaper)
            return sendNotFound(response);
        const ClipQuality quality = request.matches[1] == "hd" ? ClipQuality::Hd : ClipQuality::Uhd4k;
        const QByteArray& clip = content.clips.clipFor(*wallpaper, quality);
        if (clip.isEmpty())
            return sendNotFound(response);
        sendClip(response, clip, content.clipBytesPerSecond);
    });
    server.Get(R"(/previews/([^/]+)\.jpg)", [content](const httplib::Request& request, httplib::Response& response) {
        const SampleWallpaper* wallpaper = wallpaperNamedBy(content.catalogue, request.matches[1]);
        if (!wallpaper)
            return sendNotFound(response);
        sendBytes(response, content.previews.jpegFor(*wallpaper), "image/jpeg");
    });
    server.Get(".*", [content, origin](const httplib::Request& request, httplib::Response& response) {
        const SitePage page = respond(content.catalogue, siteRequest(request, origin));
        response.status = page.status;
        sendBytes(response, page.html, htmlType);
    });
}

} // namespace tideglass::sample
