#include "x_display.h"

#include <X11/Xlib.h> // last: its macros clash with Qt's names

namespace tideglass::test {

XServerConnection::XServerConnection() : display_(XOpenDisplay(nullptr)) {}

XServerConnection::~XServerConnection()
{
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

} // namespace tideglass::test
