#pragma once

#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TTavlin;

// The fields of a dialog that writes files of a board: the folder (beside the board file, with
// "Procházet..."), the name of the files (the board file's) and the group whose outlines are
// the board edge (none: the rectangle round the board). The widgets belong to the dialog.
class TOutputFields {
public:
  TOutputFields(const TTavlin& tavlin, const QString& folderSuffix, QWidget* dialog);

  // The three rows of the form.
  void AddRows(QFormLayout* form);
  // Whether a folder and a name are given.
  bool Complete() const;
  // Asks for the folder in a file dialog with that title.
  void Browse(const QString& title);

  std::string OutDir() const;       // in the file system's encoding
  std::string BaseName() const;     // UTF-8
  std::string ProfileGroup() const; // UTF-8; empty for none

  // What a message tells after the files were written: the intro, the files, then at most
  // `shown` warnings and how many more there are.
  static std::string Written(const std::string& intro, const std::vector<std::string>& files,
                             const std::vector<std::string>& warnings, size_t shown);

  QLineEdit* FolderEdit = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QLineEdit* NameEdit = nullptr;
  QComboBox* ProfileBox = nullptr;

private:
  QWidget* FDialog;
};
