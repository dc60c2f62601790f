#pragma once
// The built-in catalogue: the sample catalogue that ships with the program,
// served by the program itself on 127.0.0.1 whenever it is the catalogue in
// force, so that a new installation has something to show.

#include <QString>

namespace tideglass {

// Starts serving it when the built-in catalogue is in force and it is not
// served yet, and makes its origin the one in force. Call after anything that
// may have changed the catalogue in force. Logs, and serves nothing, when no
// port can be had.
void serveBuiltInCatalogueWhenInForce();

// Serves it, as above, when an address of the catalogue in force is first
// asked for (site_address.h) rather than at once: the first frame does not
// wait for the server to load.
void serveBuiltInCatalogueOnFirstUse();

// Stops serving it (when the window goes; also at exit).
void stopBuiltInCatalogue();

// Where its clips are: data/catalogue beside the program, as installed,
// else the build tree's.
QString builtInCatalogueContentFolder();

} // namespace tideglass
