#include "file_names.h"

#include "core/text.h"

#include <QRegularExpression>

namespace tideglass {

QString wallpaperFileName(const QString& title, bool is4k)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([<>:"/\\|?*\x{00}-\x{1F}\x{7F}]+)"));
    const QString base = trimmed(QString(title).replace(forbidden, QStringLiteral("_")));
    return base + (is4k ? QStringLiteral("-4K.mp4") : QStringLiteral("-HD.mp4"));
}

} // namespace tideglass
