#pragma once
// The sample site's HTTP handlers: pages from the routes, previews from the
// cache, clips from memory.

#include "preview_image.h"
#include "sample_catalogue.h"
#include "sample_clips.h"

#include <QString>

namespace httplib {
class Server;
}

namespace tideglass::sample {

struct SampleSiteContent {
    const SampleCatalogue& catalogue;
    const SampleClips& clips;
    PreviewCache& previews;
    // Bytes per second at most for each clip download; 0 for no limit.
    qint64 clipBytesPerSecond = 0;
};

// The content must outlive the server.
void addSampleSiteHandlers(httplib::Server& server, SampleSiteContent content, const QString& origin);

} // namespace tideglass::sample
