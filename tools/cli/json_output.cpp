/*
 * Joins JSON objects by hand from fixed keys and values; jsonString leaves the quoting and
 * escaping of each value to Qt.
 */
#include "json_output.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tideglass::cli {

QByteArray jsonString(const QString& text)
{
    // A document holds an array or object, so the text is wrapped: ["a"] is 5 bytes, and the
    // middle 3 are kept.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2); // drop the brackets around ["..."]
}

QByteArray toJson(const QString& text)
{
    return jsonString(text);
}

QByteArray toJson(const Category& category)
{
    return "{\"name\":" + jsonString(category.name()) + ",\"slug\":" + jsonString(category.slug()) + "}";
}

QByteArray toJson(const Wallpaper& wallpaper)
{
    QByteArray tags;
    // Even an empty tag adds two quotes, so only the first goes without a comma.
    for (const QString& tag : wallpaper.tags())
        tags += (tags.isEmpty() ? "" : ",") + jsonString(tag);
    return "{\"title\":" + jsonString(wallpaper.title()) + ",\"pageUrl\":" + jsonString(wallpaper.pageUrl()) +
           ",\"thumbnailUrl\":" + jsonString(wallpaper.thumbnailUrl()) + ",\"tags\":[" + tags + "]}";
}

} // namespace tideglass::cli
