#pragma once
// libcurl, opened when the first transfer starts rather than with the
// program: it and the libraries it loads in turn (TLS, HTTP/2, IDN, LDAP and
// more) take tens of milliseconds to load, which the first frame should not
// wait for.

#include <curl/curl.h>

namespace tideglass {

// The functions of libcurl that transfers use.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// Opens libcurl and runs its global set-up, once for the process; it stays
// loaded. Throws PlatformError when it cannot be opened or set up (and tries
// again at the next call).
const CurlLibrary& curlLibrary();

} // namespace tideglass
