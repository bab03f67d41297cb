/*
 * Carries the view settings to and from QSettings under four fixed keys, checking the two mode
 * numbers on loading so that a bad one leaves just its own field at the default.
 */
#include "views/TViewSettings.h"

#include <QSettings>

namespace {
const char* const GridKey = "pohled/mrizka";
const char* const CatchKey = "pohled/prichytavani";
const char* const EditModeKey = "pohled/rezim";
const char* const PointModeKey = "pohled/body";

// A whole number 0..2 stored under the key, or -1.
int SmallNumber(const QSettings& settings, const char* key) {
  bool ok = false;
  const int value = settings.value(QString::fromLatin1(key)).toInt(&ok);
  // A stored 2 comes back as 2, while 3, -5 or a missing key gives -1, before any cast to a mode.
  return ok && value >= 0 && value <= 2 ? value : -1;
}
} // namespace

TViewSettings TViewSettings::Load(const QSettings& settings) {
  TViewSettings v;
  v.Grid = settings.value(QString::fromLatin1(GridKey), false).toBool();
  v.Catch = settings.value(QString::fromLatin1(CatchKey), false).toBool();
  if (const int mode = SmallNumber(settings, EditModeKey); mode >= 0)
    v.EditMode = static_cast<uint8_t>(mode);
  if (const int mode = SmallNumber(settings, PointModeKey); mode >= 0)
    v.PointMode = static_cast<TPointMode>(mode);
  return v;
}

void TViewSettings::Store(QSettings& settings) const {
  settings.setValue(QString::fromLatin1(GridKey), Grid);
  settings.setValue(QString::fromLatin1(CatchKey), Catch);
  // The range is checked on loading only: a mode of 3 is stored as 3, and the next Load passes
  // over it.
  settings.setValue(QString::fromLatin1(EditModeKey), int{EditMode});
  settings.setValue(QString::fromLatin1(PointModeKey), static_cast<int>(PointMode));
}
