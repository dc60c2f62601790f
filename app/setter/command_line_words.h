#pragma once
// The launcher's Qt strings as the UTF-8 words the command lines are built
// from (command_lines.h stays Qt-free for the Windows build).

#include <QStringList>

#include <string>
#include <vector>

namespace tideglass::setter {

inline std::vector<std::string> utf8Words(const QStringList& words)
{
    std::vector<std::string> converted;
    converted.reserve(words.size());
    for (const QString& word : words)
        converted.push_back(word.toStdString());
    return converted;
}

} // namespace tideglass::setter
