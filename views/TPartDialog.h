#pragma once

#include "editing/TPartFamily.h"
#include "editing/TPartLibrary.h"

#include <vector>

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Vložit součástku...": a built-in family and its parameters, or a part of the user's library
// (listed after the families, an unreadable one with the reason), with a drawing of the part;
// parameters the family does not take, or a part that cannot be read, say why and leave OK
// disabled.
class TPartDialog : public QDialog {
  Q_OBJECT
public:
  TPartDialog(QWidget* parent, std::vector<TLibraryPart> library);

  // The part of the parameters shown; valid while OK is enabled.
  const TPart& Part() const { return FPart; }
  bool IsValid() const { return FValid; }
  // The part of the library chosen, or nil for a family.
  const TLibraryPart* LibraryPart() const;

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
  const TPartFamily* Family() const;
  void FamilyChanged();
  void Rebuild();
  void DrawPreview();

  std::vector<TLibraryPart> FLibrary;
  TPart FPart;
  bool FValid = false;
  bool FFilling = false; // the boxes are being set for a family
};
