/*
 * Builds the move dialog, refills its two fields when the mode changes, and hands the typed texts
 * to FProperties on OK. Reading the texts and moving the objects is left to FProperties, which
 * answers with an error text that is empty on success. ShowMode replaces whatever was typed for
 * the other mode.
 */
#include "views/TMoveDialog.h"

#include "views/TLengthText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TMoveDialog::TMoveDialog(QWidget* owner, TTavlin& tavlin, const TPohled& pohled)
    : QDialog(owner), FProperties(tavlin, pohled) {
  setWindowTitle(QString::fromUtf8("Posunout o..."));
  auto* layout = new QVBoxLayout(this);
  ByButton = new QRadioButton(QString::fromUtf8("Posunout o"), this);
  ToButton = new QRadioButton(QString::fromUtf8("Přesunout levý horní roh na polohu"), this);
  ByButton->setChecked(true);
  layout->addWidget(ByButton);
  layout->addWidget(ToButton);
  auto* form = new QFormLayout;
  EditX = new QLineEdit(QStringLiteral("0"), this);
  EditY = new QLineEdit(QStringLiteral("0"), this);
  form->addRow(QStringLiteral("X:"), EditX);
  form->addRow(QStringLiteral("Y:"), EditY);
  layout->addLayout(form);
  MessageLabel = new QLabel(this);
  MessageLabel->setStyleSheet(QStringLiteral("color: #c00000"));
  MessageLabel->setWordWrap(true);
  layout->addWidget(MessageLabel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Posunout"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Zrušit"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TMoveDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // ToButton toggles both when it is chosen and when ByButton takes over, so this one connection
  // covers both directions.
  connect(ToButton, &QRadioButton::toggled, this, &TMoveDialog::ShowMode);
}

// The position fields start at where the reference point is; the offsets at nothing.
void TMoveDialog::ShowMode() {
  long double x = 0, y = 0;
  // Without a reference point the fields fall back to 0, as for an offset.
  if (ToButton->isChecked() && FProperties.ReferencePoint(x, y)) {
    EditX->setText(LengthText(x));
    EditY->setText(LengthText(y));
  } else {
    EditX->setText(QStringLiteral("0"));
    EditY->setText(QStringLiteral("0"));
  }
  MessageLabel->clear();
}

void TMoveDialog::accept() {
  const std::string x = EditX->text().toStdString(), y = EditY->text().toStdString();
  const std::string error =
      ToButton->isChecked() ? FProperties.MoveTo(x, y) : FProperties.MoveBy(x, y);
  // Returning before QDialog::accept, the call that closes the dialog, keeps both texts for
  // correction.
  if (!error.empty()) {
    MessageLabel->setText(QString::fromStdString(error));
    return;
  }
  QDialog::accept();
}
