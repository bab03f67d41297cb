#pragma once

#include "editing/TPartFamily.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Vložit součástku...": a built-in family and its parameters, with a drawing of the part as
// they make it; parameters the family does not take say why and leave OK disabled.
class TPartDialog : public QDialog {
  Q_OBJECT
public:
  explicit TPartDialog(QWidget* parent);

  // The part of the parameters shown; valid while OK is enabled.
  const TPart& Part() const { return FPart; }
  bool IsValid() const { return FValid; }

  QComboBox* FamilyBox = nullptr;
  QSpinBox* PinsBox = nullptr;
  QComboBox* PitchBox = nullptr;
  QComboBox* RowBox = nullptr;
  QDoubleSpinBox* PadBox = nullptr;
  QDoubleSpinBox* HoleBox = nullptr;
  QLabel* Preview = nullptr;
  QLabel* ErrorLabel = nullptr;
  QPushButton* OkButton = nullptr;

private:
  const TPartFamily& Family() const;
  void FamilyChanged();
  void Rebuild();
  void DrawPreview();

  TPart FPart;
  bool FValid = false;
  bool FFilling = false; // the boxes are being set for a family
};
