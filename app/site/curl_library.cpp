/*
 * Loads libcurl at run time and fills a table of function pointers, which curlLibrary() builds on
 * its first call and then shares. A failed load throws and leaves the static unset, so the next
 * call tries again.
 */
#include "curl_library.h"

#include "core/failure.h"

#include <QLibrary>

#include <type_traits>

namespace tideglass {
namespace {

CurlLibrary openCurlLibrary()
{
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("libcurl-4"));
#else
    QLibrary library(QStringLiteral("curl"), 4);
#endif
    if (!library.load())
        throw PlatformError(QStringLiteral("Cannot load libcurl: ") + library.errorString());
    const auto resolve = [&library](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        // Throwing here means that a returned table has no null entry among the functions resolved
        // below.
        if (!function)
            throw PlatformError(QStringLiteral("libcurl has no %1").arg(QLatin1String(name)));
    };
    CurlLibrary curl;
    resolve(curl.easyInit, "curl_easy_init");
    resolve(curl.easySetopt, "curl_easy_setopt");
    resolve(curl.easyPerform, "curl_easy_perform");
    resolve(curl.easyGetinfo, "curl_easy_getinfo");
    resolve(curl.easyCleanup, "curl_easy_cleanup");
    resolve(curl.easyStrerror, "curl_easy_strerror");
    resolve(curl.slistAppend, "curl_slist_append");
    resolve(curl.slistFreeAll, "curl_slist_free_all");
    decltype(&curl_global_init) globalInit = nullptr;
    resolve(globalInit, "curl_global_init");
    // Comes after easyStrerror is resolved, which the failure message needs.
    const CURLcode initialised = globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw PlatformError(QString::fromUtf8(curl.easyStrerror(initialised)));
    // QLibrary's destructor does not unload the library, so the pointers stay valid after the
    // local object is gone.
    return curl;
}

} // namespace

const CurlLibrary& curlLibrary()
{
    // curl's global set-up is not safe to run on two threads at once; a
    // function-local static is initialised exactly once.
    static const CurlLibrary library = openCurlLibrary();
    return library;
}

} // namespace tideglass
