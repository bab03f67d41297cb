#pragma once

#include "editing/TProperties.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class TTavlin;

// "Vlastnosti": the exact values of the marked objects of a view (or of the one under the
// mouse), each field in millimetres or with a unit, applied when the field is left or Enter is
// pressed, each change one step. A text that cannot be read stays in its field with the reason
// under the fields, and nothing changes. Modal, so that nothing else edits the objects while
// it is open.
class TPropertiesDialog final : public QDialog {
  Q_OBJECT
public:
  TPropertiesDialog(QWidget* owner, TTavlin& tavlin, const TPohled& pohled);

  bool IsEmpty() const { return FProperties.IsEmpty(); }
  QLineEdit* Field(TProperties::TField field) const;
  QComboBox* SkupinaBox() const { return FSkupina; }
  QTableWidget* VertexTable() const { return FVertices; }
  QLabel* MessageLabel() const { return FMessage; }

private:
  struct TFieldEdit {
    TProperties::TField Field;
    QLineEdit* Edit;
  };

  void AddField(QFormLayout* form, const char* label, TProperties::TField field);
  void AddSkupina(QFormLayout* form);
  void AddVertices(QFormLayout* form);
  void Apply(const TFieldEdit& field);
  void ApplyVertex(int row, int column);
  void ApplySkupina(int index);
  void ShowValues();
  void Report(const std::string& error);

  TTavlin& FTavlin;
  TProperties FProperties;
  std::vector<TFieldEdit> FFields;
  QComboBox* FSkupina = nullptr;
  std::vector<TSkupina*> FSkupiny; // of the items of FSkupina after the first, "(žádná)"
  QTableWidget* FVertices = nullptr;
  QLabel* FMessage = nullptr;
  bool FShowing = false;
};
