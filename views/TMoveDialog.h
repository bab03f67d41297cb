#pragma once

#include "editing/TProperties.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class TTavlin;

// "Posunout o...": moves the marked objects of a view by a typed dx, dy, or puts their reference
// point (the corner of their box with the least X and Y) at a typed position, as one step. A
// text that cannot be read keeps the dialog open with the reason, and nothing moves.
class TMoveDialog final : public QDialog {
  Q_OBJECT
public:
  TMoveDialog(QWidget* owner, TTavlin& tavlin, const TPohled& pohled);

  bool IsEmpty() const { return FProperties.IsEmpty(); }
  QRadioButton* ByButton = nullptr;
  QRadioButton* ToButton = nullptr;
  QLineEdit* EditX = nullptr;
  QLineEdit* EditY = nullptr;
  QLabel* MessageLabel = nullptr;

  void accept() override;

private:
  void ShowMode();

  TProperties FProperties;
};
