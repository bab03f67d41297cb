/*
 * Divides the units by 1000 and prints four decimals, then cuts trailing zeros and a bare
 * separator: 2540 gives 2.54, 1000 gives 1.
 */
#include "views/TLengthText.h"

#include <QLocale>

QString LengthText(long double units) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = locale.toString(static_cast<double>(units / 1000), 'f', 4);
  const QChar point = locale.decimalPoint().at(0);
  if (text.contains(point)) {
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(point))
      text.chop(1);
  }
  return text;
}
