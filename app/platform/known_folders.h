#pragma once

#include <QString>

namespace tideglass {

// The user's Downloads folder, or the Documents folder where the system has no
// Downloads folder. Throws PlatformError when neither can be found or the
// lookup fails.
QString downloadsOrDocumentsFolder();

} // namespace tideglass
