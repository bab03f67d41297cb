#pragma once

#include "drawing/TPrintSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSettings;

// The print settings: scale (1:1, 2:1, 5:1 or fit to the page), mirror, what to print, pads
// with their hole open, colours, what happens to a board larger than the page, and the size of
// a board unit. The paper and its orientation come from the printer dialog. The settings are
// kept per user.
class TTavlinPrintLayoutForm : public QDialog {
  Q_OBJECT
public:
  explicit TTavlinPrintLayoutForm(QWidget* parent = nullptr);

  void SetSettings(const TPrintSettings& settings);
  TPrintSettings Settings() const;

  // The settings as the user left them last time; the defaults without any.
  static TPrintSettings Load(const QSettings& settings);
  static void Store(QSettings& settings, const TPrintSettings& print);

  QComboBox* ScaleBox = nullptr;
  QCheckBox* MirrorCheck = nullptr;
  QComboBox* LayersBox = nullptr;
  QCheckBox* HolesCheck = nullptr;
  QComboBox* ColorsBox = nullptr;
  QComboBox* OversizeBox = nullptr;
  QDoubleSpinBox* UnitBox = nullptr;

private:
  void CreateControls();
};
