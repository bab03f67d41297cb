#pragma once

#include "drawing/TPrintSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSettings;

// The print settings: scale (1:1, 2:1, 5:1 or fit to the page), mirror, what to print, pads
// with their hole open, colours, what happens to a board larger than the page, the size of a
// board unit, the copper fill (its clearance and the group of the board edge) and the etch
// compensation. The paper and its orientation come from the printer dialog. The settings are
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
  QDoubleSpinBox* FillBox = nullptr;         // 0: no fill
  QLineEdit* ProfileEdit = nullptr;          // empty: the rectangle round the board
  QDoubleSpinBox* CompensationBox = nullptr; // 0: none

private:
  void CreateControls();
};
