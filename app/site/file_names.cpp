#include "file_names.h"

#include "core/text.h"

#include <QRegularExpression>

namespace tideglass {

QString wallpaperFileName(const QString& title, bool is4k)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([<>:"/\\|?*]+)"));
    static const QRegularExpression control(QStringLiteral(R"([\x{00}-\x{1F}\x{7F}-\x{9F}])"));
    // Trimmed before the control characters go, so that a tab or line break
    // at either end is removed rather than turned into an underscore.
    const QString base =
        trimmed(QString(title).replace(forbidden, QStringLiteral("_"))).replace(control, QStringLiteral("_"));
    return base + (is4k ? QStringLiteral("-4K.mp4") : QStringLiteral("-HD.mp4"));
}

} // namespace tideglass
