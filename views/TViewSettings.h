#pragma once

#include "drawing/TPohled.h"

#include <cstdint>

class QSettings;

// What a new view takes over from the view the user set up last: the grid, the snapping, the
// edit mode and the point mode, remembered per user.
struct TViewSettings {
  bool Grid = false;
  bool Catch = false;
  uint8_t EditMode = EditView;
  TPointMode PointMode = PointNo;

  // Values missing or out of range in the settings are left at their defaults.
  static TViewSettings Load(const QSettings& settings);
  void Store(QSettings& settings) const;
};
