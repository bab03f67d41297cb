#pragma once

#include "fabrication/TMillingOptions.h"
#include "shell/TOutputFields.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class TTavlin;

// "Frézování (G-kód)": where the G-code of a document goes, under what name, which group's
// outlines are the board edge, and how the mill cuts (dialect, tools, depths, feeds, passes,
// mirror, tabs); then writes the three files. The cutting settings are remembered in the
// settings given (`[milling]`), the folder and name come from the board. A failure is told in a
// message box and the dialog stays open.
class TMillingDialog : public QDialog {
  Q_OBJECT

public:
  TMillingDialog(const TTavlin& tavlin, QSettings& settings, QWidget* parent = nullptr);

  // What the fields ask for.
  TMillingOptions Options() const;
  // Puts the cutting settings (not the folder, name or edge) into the fields.
  void SetCutting(const TMillingOptions& options);

  // The cutting settings as the user left them last time; the defaults without any, and for
  // a value out of range.
  static TMillingOptions Load(const QSettings& settings);
  static void Store(QSettings& settings, const TMillingOptions& options);

  QLineEdit* FolderEdit = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QLineEdit* NameEdit = nullptr;
  QComboBox* ProfileBox = nullptr; // item 0 is none: the rectangle round the board
  QComboBox* DialectBox = nullptr; // GRBL, LinuxCNC
  QDoubleSpinBox* ToolBox = nullptr;
  QSpinBox* PassesBox = nullptr;
  QDoubleSpinBox* OverlapBox = nullptr;
  QDoubleSpinBox* DepthBox = nullptr;
  QDoubleSpinBox* SafeZBox = nullptr;
  QDoubleSpinBox* FeedBox = nullptr;
  QDoubleSpinBox* PlungeBox = nullptr;
  QSpinBox* SpindleBox = nullptr;
  QCheckBox* MirrorCheck = nullptr;
  QDoubleSpinBox* DrillDepthBox = nullptr;
  QDoubleSpinBox* OutlineToolBox = nullptr;
  QDoubleSpinBox* OutlineDepthBox = nullptr;
  QDoubleSpinBox* StepDownBox = nullptr;
  QSpinBox* TabsBox = nullptr;
  QDoubleSpinBox* TabWidthBox = nullptr;
  QPushButton* WriteBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

private:
  void CreateCuttingControls();
  void BrowseBtnClick();
  void WriteBtnClick();
  void UpdateWriteBtn();

  const TTavlin& FTavlin;
  QSettings& FSettings;
  TOutputFields FFields;
};
