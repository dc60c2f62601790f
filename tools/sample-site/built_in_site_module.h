#pragma once
// The built-in catalogue's server as a module of its own, which the Linux
// application opens only when it first serves the catalogue: the server's
// libraries (cpp-httplib with OpenSSL and brotli) take some 15 ms to load,
// which the first frame should not wait for.

extern "C" {

// Serves the catalogue of contentFolder (UTF-8) as InProcessSampleSite does.
// Yields the site, with its origin ("http://127.0.0.1:PORT") in text; or
// null, with the failure's description in text. text is always ended by a
// NUL within textCapacity bytes.
void* tideglassBuiltInSiteStart(const char* contentFolder, char* text, int textCapacity);
// Stops serving and waits for the serving thread.
void tideglassBuiltInSiteStop(void* site);
}
