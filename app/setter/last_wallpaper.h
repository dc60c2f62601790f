#pragma once
// The wallpaper last set through this application, remembered in the user's
// settings ("wallpaper/lastSet") from run to run.

#include <QString>

namespace tideglass::setter {

void rememberLastWallpaper(const QString& file);
// Empty before the first wallpaper is set.
QString lastWallpaper();

} // namespace tideglass::setter
