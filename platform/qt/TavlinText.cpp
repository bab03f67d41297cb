/*
 * Converts unit by unit, so a name of five bytes becomes five UTF-16 units and back.
 */
#include "platform/qt/TavlinText.h"

#include "platform/CodePage1250.h"

#include <cstdint>

QString NameToQString(std::string_view name) {
  QString text;
  text.reserve(static_cast<qsizetype>(name.size()));
  for (char ch : name) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative.
    const auto b = static_cast<uint8_t>(ch);
    text.append(QChar(CodePage1250ToUnicode(b)));
  }
  return text;
}

std::string QStringToName(const QString& text) {
  std::string name;
  name.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text)
    name.push_back(static_cast<char>(UnicodeToCodePage1250(c.unicode()).value_or('?')));
  return name;
}
