/*
 * Asks for a grid of copies by column and row counts and two spacings, with the buttons wired to
 * accept and reject. The boxes hold millimetres; DX and DY convert to micrometres only when they
 * are read.
 */
#include "shell/TArrayDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr double MicrometresPerMillimetre = 1000.0;

QSpinBox* CountBox(QWidget* parent, int value) {
  auto* box = new QSpinBox(parent);
  // The marked objects count as the first copy, so 1 adds nothing in that direction.
  box->setRange(1, 1000);
  box->setValue(value);
  return box;
}

QDoubleSpinBox* DistanceBox(QWidget* parent, double millimetres) {
  auto* box = new QDoubleSpinBox(parent);
  // Range and decimals come before the value, because a spin box clamps and rounds what it is
  // given by the limits it has at that moment. Negative distances are accepted and reach the
  // caller with their sign.
  box->setRange(-10000, 10000);
  box->setDecimals(3);
  box->setSingleStep(0.1);
  box->setSuffix(QStringLiteral(" mm"));
  box->setValue(millimetres);
  return box;
}

} // namespace

TArrayDialog::TArrayDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Opakovat"));
  ColumnsBox = CountBox(this, 2);
  RowsBox = CountBox(this, 1);
  DXBox = DistanceBox(this, 2.54);
  DYBox = DistanceBox(this, 2.54);
  auto* layout = new QFormLayout(this);
  layout->addRow(QString::fromUtf8("Počet vedle sebe:"), ColumnsBox);
  layout->addRow(QString::fromUtf8("Počet pod sebou:"), RowsBox);
  layout->addRow(QString::fromUtf8("Rozteč vodorovně (dx):"), DXBox);
  layout->addRow(QString::fromUtf8("Rozteč svisle (dy):"), DYBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(buttons);
}

int TArrayDialog::Columns() const {
  return ColumnsBox->value();
}

int TArrayDialog::Rows() const {
  return RowsBox->value();
}

double TArrayDialog::DX() const {
  // The preset 2.54 mm is returned as 2540.
  return DXBox->value() * MicrometresPerMillimetre;
}

double TArrayDialog::DY() const {
  return DYBox->value() * MicrometresPerMillimetre;
}
