#include "shell/TFabricationDialog.h"

#include "fabrication/TFabricationOutput.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "platform/qt/TavlinText.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The groups in the order of the document window's tree, each indented by its depth.
void AddGroups(QComboBox* box, const TSkupina* first) {
  for (TConstSkupinaWalker w(first); w.Next();)
    if (w.Entering()) {
      const QString name = NameToQString(w.Group()->Name.View());
      box->addItem(QString(qsizetype(w.Depth()) * 2, QLatin1Char(' ')) + name, name);
    }
}

} // namespace

TFabricationDialog::TFabricationDialog(const TTavlin& tavlin, QWidget* parent)
    : QDialog(parent), FTavlin(tavlin) {
  setWindowTitle(U("Podklady pro výrobu"));
  const QString boardFile = QFile::decodeName(QByteArray::fromStdString(tavlin.GetFileName()));
  const QString base = QString::fromStdString(TFabricationOutput::BaseNameOf(tavlin.GetFileName()));

  FolderEdit = new QLineEdit(QFileInfo(boardFile).absoluteDir().filePath(base + U("-vyroba")));
  BrowseBtn = new QPushButton(U("Procházet..."));
  NameEdit = new QLineEdit(base);
  ProfileBox = new QComboBox;
  FillProfileBox();
  WriteBtn = new QPushButton(U("Zapsat"));
  WriteBtn->setDefault(true);
  CancelBtn = new QPushButton(U("Storno"));

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(BrowseBtn);
  auto* form = new QFormLayout;
  auto* folderLabel = new QLabel(U("&Složka:"));
  folderLabel->setBuddy(FolderEdit); // a row of a layout gets no buddy of its own
  form->addRow(folderLabel, folderRow);
  form->addRow(U("&Název souborů:"), NameEdit);
  form->addRow(U("&Okraj desky:"), ProfileBox);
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

void TFabricationDialog::FillProfileBox() {
  ProfileBox->addItem(U("(žádná, obdélník kolem desky)"), QString());
  AddGroups(ProfileBox, FTavlin.GetSkupiny());
}

TFabricationOptions TFabricationDialog::Options() const {
  TFabricationOptions options;
  options.OutDir = QFile::encodeName(FolderEdit->text().trimmed()).toStdString();
  options.BaseName = NameEdit->text().trimmed().toStdString();
  options.ProfileGroup = ProfileBox->currentData().toString().toStdString();
  return options;
}

void TFabricationDialog::UpdateWriteBtn() {
  WriteBtn->setEnabled(!FolderEdit->text().trimmed().isEmpty() &&
                       !NameEdit->text().trimmed().isEmpty());
}

void TFabricationDialog::BrowseBtnClick() {
  QFileDialog dialog(this, U("Složka pro podklady"), FolderEdit->text());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic)); // its dates
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FolderEdit->setText(dialog.selectedFiles().first());
}

void TFabricationDialog::WriteBtnClick() {
  const TFabricationOptions options = Options();
  // A big board takes a few seconds.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TFabricationOutput::TResult result = TFabricationOutput::Write(FTavlin, options);
  QApplication::restoreOverrideCursor();
  if (!result.Written) {
    MessageDlg(result.Error, TMsgDlgType::mtError, Buttons(mbOK));
    return;
  }
  std::string text = "Podklady pro výrobu byly zapsány do složky " + options.OutDir + ":";
  for (const std::string& f : result.Files)
    text += "\r" + f;
  for (const std::string& w : result.Warnings)
    text += "\r\r" + w;
  MessageDlg(text, result.Warnings.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning,
             Buttons(mbOK));
  accept();
}
