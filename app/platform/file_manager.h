#pragma once
// Shows a file in the system's file manager.

#include <QString>

namespace tideglass {

// Windows: Explorer with the file selected. Linux: the file manager that
// offers org.freedesktop.FileManager1 on the session bus, with the file
// selected; else the file's folder, opened as the desktop opens folders.
// GUI thread only.
void showInFileManager(const QString& file);

} // namespace tideglass
