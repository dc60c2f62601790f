/*
 * Turns the Qt-free lookup's result into a QString, and either of its runtime_error types into
 * PlatformError with the same text.
 */
#include "known_folders.h"

#include "core/failure.h"
#include "windows_known_folder.h"

namespace tideglass {

QString downloadsOrDocumentsFolder()
{
    try {
        return QString::fromStdWString(platform::windowsDownloadsOrDocumentsFolder());
    } catch (const std::runtime_error& failure) {
        throw PlatformError(QString::fromLocal8Bit(failure.what()));
    }
}

} // namespace tideglass
