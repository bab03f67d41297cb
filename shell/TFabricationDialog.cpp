/*
 * Asks for a folder, a base name and the group of the board edge, then writes the fabrication
 * files of one document. The input widgets belong to FFields; the dialog lays them out, keeps its
 * own pointers to them and follows their text to enable the write button. Options gathers their
 * contents, and WriteBtnClick passes these to TFabricationOutput::Write and reports the outcome.
 * Only a successful write closes the dialog as accepted.
 */
#include "shell/TFabricationDialog.h"

#include "fabrication/TFabricationOutput.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

} // namespace

// The document is kept by reference and must outlive the dialog. The four pointers copied from
// FFields name the same widgets, so a change made through either is seen by both.
TFabricationDialog::TFabricationDialog(const TTavlin& tavlin, QWidget* parent)
    : QDialog(parent), FTavlin(tavlin), FFields(tavlin, QString::fromUtf8("-vyroba"), this) {
  setWindowTitle(U("Podklady pro výrobu"));
  FolderEdit = FFields.FolderEdit;
  BrowseBtn = FFields.BrowseBtn;
  NameEdit = FFields.NameEdit;
  ProfileBox = FFields.ProfileBox;
  WriteBtn = new QPushButton(U("Zapsat"));
  WriteBtn->setDefault(true);
  CancelBtn = new QPushButton(U("Storno"));

  auto* form = new QFormLayout;
  FFields.AddRows(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(WriteBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(460);

  connect(BrowseBtn, &QPushButton::clicked, this, &TFabricationDialog::BrowseBtnClick);
  connect(WriteBtn, &QPushButton::clicked, this, &TFabricationDialog::WriteBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(FolderEdit, &QLineEdit::textChanged, this, &TFabricationDialog::UpdateWriteBtn);
  connect(NameEdit, &QLineEdit::textChanged, this, &TFabricationDialog::UpdateWriteBtn);
}

TFabricationOptions TFabricationDialog::Options() const {
  TFabricationOptions options;
  options.OutDir = FFields.OutDir();
  options.BaseName = FFields.BaseName();
  options.ProfileGroup = FFields.ProfileGroup();
  return options;
}

void TFabricationDialog::UpdateWriteBtn() {
  WriteBtn->setEnabled(FFields.Complete());
}

void TFabricationDialog::BrowseBtnClick() {
  FFields.Browse(U("Složka pro podklady"));
}

void TFabricationDialog::WriteBtnClick() {
  const TFabricationOptions options = Options();
  // A big board takes a few seconds.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TFabricationOutput::TResult result = TFabricationOutput::Write(FTavlin, options);
  // The cursor is restored before either message box opens, so that the user does not answer it
  // under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (!result.Written) {
    MessageDlg(result.Error, TMsgDlgType::mtError, Buttons(mbOK));
    return;
  }
  // The last argument limits how many warnings are told; the full count leaves none out.
  const std::string text =
      TOutputFields::Written("Podklady pro výrobu byly zapsány do složky " + options.OutDir + ":",
                             result.Files, result.Warnings, result.Warnings.size());
  MessageDlg(text, result.Warnings.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning,
             Buttons(mbOK));
  accept();
}
