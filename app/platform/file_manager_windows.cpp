#include "file_manager.h"

#include <QDir>
#include <QProcess>

namespace tideglass {

void showInFileManager(const QString& file)
{
    // Explorer reads "/select," and the quoted path as one argument, which
    // QProcess's own quoting would split.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(QStringLiteral("/select,\"%1\"").arg(QDir::toNativeSeparators(file)));
    explorer.startDetached();
}

} // namespace tideglass
