#pragma once

#include <QString>

#include <string>
#include <string_view>

// Names in a document (file name, group names) are 8-bit texts in the Central European Windows
// code page (1250), which holds the Czech letters. These two convert them for the Qt widgets.
// The bytes the code page leaves undefined map to the control characters of the same value, so
// any name read from a file survives a round trip through a widget unchanged.

QString NameToQString(std::string_view name);

// Characters the code page cannot hold become '?'.
std::string QStringToName(const QString& text);
