/*
 * Wraps InProcessSampleSite in two C functions: start allocates a site and passes its ownership
 * out as an opaque pointer, stop deletes it, and one buffer carries back either the origin or the
 * error text.
 */
#include "built_in_site_module.h"

#include "in_process_site.h"

#include <QString>
#include <QtGlobal>

#include <cstring>
#include <exception>

namespace {

void copyText(const QByteArray& text, char* destination, int capacity)
{
    if (capacity <= 0)
        return;
    // One byte is kept for the NUL, so a capacity of 8 holds at most 7 bytes of text.
    const qsizetype length = qMin(text.size(), qsizetype(capacity - 1));
    std::memcpy(destination, text.constData(), size_t(length));
    destination[length] = '\0';
}

} // namespace

extern "C" Q_DECL_EXPORT void* tideglassBuiltInSiteStart(const char* contentFolder, char* text, int textCapacity)
{
    try {
        auto* site = new tideglass::sample::InProcessSampleSite(QString::fromUtf8(contentFolder));
        copyText(site->origin().toUtf8(), text, textCapacity);
        return site;
    } catch (const std::exception& error) {
        copyText(error.what(), text, textCapacity);
        return nullptr;
    }
}

extern "C" Q_DECL_EXPORT void tideglassBuiltInSiteStop(void* site)
{
    delete static_cast<tideglass::sample::InProcessSampleSite*>(site);
}
