#pragma once
// Text helpers with the exact white-space set the site client relies on.

#include <QString>

namespace tideglass {

// True for the code points that trimming removes: 9-13, 32, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
bool isTrimmedSpace(char32_t codePoint);

// The text without leading and trailing white space; inner white space stays.
QString trimmed(const QString& text);

} // namespace tideglass
