#pragma once

#include "fabrication/TFabricationOptions.h"
#include "shell/TOutputFields.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TTavlin;

// "Podklady pro výrobu": asks where the fabrication files of a document go, under what name
// and which group's outlines are the board edge, then writes them. A failure is told in a
// message box and the dialog stays open, so the user can choose another folder.
class TFabricationDialog : public QDialog {
  Q_OBJECT

public:
  TFabricationDialog(const TTavlin& tavlin, QWidget* parent = nullptr);

  // What the fields ask for.
  TFabricationOptions Options() const;

  QLineEdit* FolderEdit = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QLineEdit* NameEdit = nullptr;
  QComboBox* ProfileBox = nullptr; // item 0 is none: the rectangle round the board
  QPushButton* WriteBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

private:
  void BrowseBtnClick();
  void WriteBtnClick();
  void UpdateWriteBtn();

  const TTavlin& FTavlin;
  TOutputFields FFields;
};
