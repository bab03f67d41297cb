#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QSpinBox;

// "Opakovat...": how many copies of the marked objects across and down, and how far apart
// (in millimetres, as the view's units panel shows them), a row of pin-header pads or four
// channels. The marked objects are the first copy.
class TArrayDialog : public QDialog {
  Q_OBJECT
public:
  explicit TArrayDialog(QWidget* parent);

  int Columns() const;
  int Rows() const;
  // In board units (micrometres).
  double DX() const;
  double DY() const;

  QSpinBox* ColumnsBox = nullptr;
  QSpinBox* RowsBox = nullptr;
  QDoubleSpinBox* DXBox = nullptr;
  QDoubleSpinBox* DYBox = nullptr;
};
