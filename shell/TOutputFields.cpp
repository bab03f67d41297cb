/*
 * Fills the folder, name and board-edge inputs from a board's path and group tree, and hands the
 * user's choices back as std::string. The constructor makes the widgets without a parent; AddRows
 * then places them in a form, whose layout gives them their owner. The getters read the widgets at
 * the moment of the call, so they work only while those widgets exist.
 */
#include "shell/TOutputFields.h"

#include "fabrication/TFabricationOutput.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "platform/qt/TavlinText.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The groups in the order of the document window's tree, each indented by its depth.
void AddGroups(QComboBox* box, const TSkupina* first) {
  // The walk stops at a group on leaving it too; taking only the entering stops lists a group
  // once, ahead of its children.
  for (TConstSkupinaWalker w(first); w.Next();)
    if (w.Entering()) {
      const QString name = NameToQString(w.Group()->Name.View());
      // The indented text is for the eye only; the bare name travels as item data. At depth 2 the
      // text gets four leading spaces, and ProfileGroup still returns the name without them.
      box->addItem(QString(qsizetype(w.Depth()) * 2, QLatin1Char(' ')) + name, name);
    }
}

} // namespace

TOutputFields::TOutputFields(const TTavlin& tavlin, const QString& folderSuffix, QWidget* dialog)
    : FDialog(dialog) {
  const QString boardFile = QFile::decodeName(QByteArray::fromStdString(tavlin.GetFileName()));
  const QString base = QString::fromStdString(TFabricationOutput::BaseNameOf(tavlin.GetFileName()));
  FolderEdit = new QLineEdit(QFileInfo(boardFile).absoluteDir().filePath(base + folderSuffix));
  BrowseBtn = new QPushButton(U("Procházet..."));
  NameEdit = new QLineEdit(base);
  ProfileBox = new QComboBox;
  // The empty data of this first item is what ProfileGroup returns as "none".
  ProfileBox->addItem(U("(žádná, obdélník kolem desky)"), QString());
  AddGroups(ProfileBox, tavlin.GetSkupiny());
}

void TOutputFields::AddRows(QFormLayout* form) {
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(BrowseBtn);
  auto* folderLabel = new QLabel(U("&Složka:"));
  folderLabel->setBuddy(FolderEdit); // a row of a layout gets no buddy of its own
  form->addRow(folderLabel, folderRow);
  form->addRow(U("&Název souborů:"), NameEdit);
  form->addRow(U("&Okraj desky:"), ProfileBox);
}

// Blanks alone count as missing, matching the trimming in OutDir and BaseName.
bool TOutputFields::Complete() const {
  return !FolderEdit->text().trimmed().isEmpty() && !NameEdit->text().trimmed().isEmpty();
}

void TOutputFields::Browse(const QString& title) {
  QFileDialog dialog(FDialog, title, FolderEdit->text());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic)); // its dates
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // A cancelled dialog leaves the typed folder as it was.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FolderEdit->setText(dialog.selectedFiles().first());
}

std::string TOutputFields::OutDir() const {
  return QFile::encodeName(FolderEdit->text().trimmed()).toStdString();
}

std::string TOutputFields::BaseName() const {
  return NameEdit->text().trimmed().toStdString();
}

std::string TOutputFields::ProfileGroup() const {
  return ProfileBox->currentData().toString().toStdString();
}

std::string TOutputFields::Written(const std::string& intro, const std::vector<std::string>& files,
                                   const std::vector<std::string>& warnings, size_t shown) {
  std::string text = intro;
  for (const std::string& f : files)
    text += "\r" + f;
  for (size_t i = 0; i < warnings.size() && i < shown; ++i)
    text += "\r\r" + warnings[i];
  // The test keeps the unsigned subtraction from wrapping: 5 warnings with 3 shown give "2", while
  // 2 with 3 shown add no such line.
  if (warnings.size() > shown)
    text += "\r\r... a dalších " + std::to_string(warnings.size() - shown) + " varování";
  return text;
}
