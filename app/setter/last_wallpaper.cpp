/*
 * Keeps one string in the user's native settings store through a QSettings object made afresh for
 * each call, whose destruction at the end of the statement writes pending changes out.
 */
#include "last_wallpaper.h"

#include <QSettings>

namespace tideglass::setter {
namespace {

const QString lastWallpaperKey = QStringLiteral("wallpaper/lastSet");

// QSettings cannot be copied; returning it by value relies on the object being built directly in
// the caller.
QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tideglass"),
                     QStringLiteral("Tideglass"));
}

} // namespace

void rememberLastWallpaper(const QString& file)
{
    userSettings().setValue(lastWallpaperKey, file);
}

QString lastWallpaper()
{
    return userSettings().value(lastWallpaperKey).toString();
}

} // namespace tideglass::setter
