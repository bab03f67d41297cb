/*
 * Shows the properties of the chosen objects in fields, a group box and a vertex table, and passes
 * edits to FProperties. The constructor makes the controls that suit the objects, and ShowValues
 * fills them. An edit goes through Apply, ApplyVertex or ApplySkupina, which report the error text
 * or clear the old one; after a successful field or vertex edit ShowValues reads everything again.
 * FShowing marks that refill, so that the table's own change signals are not taken for edits.
 */
#include "views/TPropertiesDialog.h"

#include "model/TTavlin.h"
#include "platform/qt/TavlinText.h"
#include "views/TLengthText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The groups of the tree in its order, each after its parent, indented by its depth.
void ListSkupiny(TSkupina* first, int depth, QComboBox* box, std::vector<TSkupina*>& list) {
  for (TSkupina* g = first; g; g = g->Next) {
    // Box and list grow together, so list[i] belongs to box item i + 1, after the "(žádná)" entry
    // that AddSkupina puts first. A group at depth 2 is indented by four spaces.
    box->addItem(QString(depth * 2, u' ') + NameToQString(g->Name.View()));
    list.push_back(g);
    ListSkupiny(g->FirstChild, depth + 1, box, list);
  }
}

} // namespace

TPropertiesDialog::TPropertiesDialog(QWidget* owner, TTavlin& tavlin, const TPohled& pohled)
    : QDialog(owner), FTavlin(tavlin), FProperties(tavlin, pohled) {
  setWindowTitle(QString::fromUtf8("Vlastnosti"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  using F = TProperties::TField;
  if (FProperties.Has(F::X)) {
    // A number of 0 gets no row.
    if (const uint32_t number = FProperties.Number())
      form->addRow(QString::fromUtf8("Číslo:"), new QLabel(QString::number(number)));
    AddField(form, "X:", F::X);
    AddField(form, "Y:", F::Y);
    AddField(form, "Průměr plošky:", F::PadDiameter);
    AddField(form, "Průměr díry:", F::HoleDiameter);
  }
  if (FProperties.Has(F::Width)) {
    AddField(form, "Šířka spoje:", F::Width);
    AddField(form, "Začátek X:", F::End1X);
    AddField(form, "Začátek Y:", F::End1Y);
    AddField(form, "Konec X:", F::End2X);
    AddField(form, "Konec Y:", F::End2Y);
  }
  if (!FProperties.GetBody().empty() || !FProperties.GetObrysy().empty())
    AddSkupina(form);
  AddVertices(form);
  FMessage = new QLabel(this);
  FMessage->setObjectName("MessageLabel");
  FMessage->setStyleSheet(QStringLiteral("color: #c00000"));
  FMessage->setWordWrap(true);
  layout->addWidget(FMessage);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("Zavřít"));
  // Push buttons in a QDialog are auto-default, so without this Enter in a field would also press
  // Close.
  buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Comes last because it fills the controls made above.
  ShowValues();
}

// Enter in a field applies it and leaves the dialog open.
void TPropertiesDialog::AddField(QFormLayout* form, const char* label, TProperties::TField field) {
  auto* edit = new QLineEdit(this);
  edit->setPlaceholderText(QString::fromUtf8("různé"));
  form->addRow(QString::fromUtf8(label), edit);
  FFields.push_back({field, edit});
  // The lambda keeps a copy, since later AddField calls can make FFields move its elements.
  const TFieldEdit entry = FFields.back();
  connect(edit, &QLineEdit::editingFinished, this, [this, entry] {
    // editingFinished also arrives when a field is merely left. The modified flag, set by typing
    // and cleared in ShowValues, keeps an untouched field from being applied, including an empty
    // one that stands for differing values.
    if (entry.Edit->isModified())
      Apply(entry);
  });
}

void TPropertiesDialog::AddSkupina(QFormLayout* form) {
  FSkupina = new QComboBox(this);
  FSkupina->setObjectName("SkupinaBox");
  FSkupina->addItem(QString::fromUtf8("(žádná)"));
  ListSkupiny(FTavlin.GetSkupiny(), 0, FSkupina, FSkupiny);
  form->addRow(QString::fromUtf8("Skupina:"), FSkupina);
  // activated reports the user's picks alone, so setCurrentIndex in ShowValues does not come back
  // as a change.
  connect(FSkupina, &QComboBox::activated, this, &TPropertiesDialog::ApplySkupina);
}

void TPropertiesDialog::AddVertices(QFormLayout* form) {
  const std::vector<TObrysBod*> vertices = FProperties.Vertices();
  if (vertices.empty())
    return;
  // The row count is fixed here, and ShowValues later writes one row per vertex, so the number of
  // vertices has to stay the same while the dialog is open.
  FVertices = new QTableWidget(static_cast<int>(vertices.size()), 2, this);
  FVertices->setObjectName("VertexTable");
  FVertices->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
  FVertices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  form->addRow(QString::fromUtf8("Vrcholy:"), FVertices);
  connect(FVertices, &QTableWidget::cellChanged, this, &TPropertiesDialog::ApplyVertex);
}

QLineEdit* TPropertiesDialog::Field(TProperties::TField field) const {
  for (const TFieldEdit& f : FFields)
    if (f.Field == field)
      return f.Edit;
  return nullptr;
}

void TPropertiesDialog::Apply(const TFieldEdit& field) {
  const std::string error = FProperties.Set(field.Field, field.Edit->text().toStdString());
  Report(error);
  // Returning before ShowValues keeps the rejected text, which is selected for retyping.
  if (!error.empty()) {
    field.Edit->setFocus();
    field.Edit->selectAll();
    return;
  }
  ShowValues();
}

void TPropertiesDialog::ApplyVertex(int row, int column) {
  // setItem in ShowValues emits cellChanged as well; without this check, filling the table would
  // write the values back.
  if (FShowing)
    return;
  const QTableWidgetItem* item = FVertices->item(row, column);
  // Column 0 is X and column 1 is Y. A cell without an item counts as empty text.
  const std::string error =
      FProperties.SetVertex(row, column == 1, item ? item->text().toStdString() : std::string());
  Report(error);
  if (error.empty())
    ShowValues();
}

void TPropertiesDialog::ApplySkupina(int index) {
  // Item 0 means no group, item 1 is FSkupiny[0], and so on.
  FProperties.SetSkupina(index <= 0 ? nullptr : FSkupiny[index - 1]);
  Report({});
}

void TPropertiesDialog::Report(const std::string& error) {
  FMessage->setText(QString::fromStdString(error));
}

// Every field again, since one value may change another (the end of a track is a point).
void TPropertiesDialog::ShowValues() {
  FShowing = true;
  for (const TFieldEdit& f : FFields) {
    const std::optional<long double> v = FProperties.Shared(f.Field);
    // Without a shared value the field is left empty, which lets its placeholder "různé" show.
    f.Edit->setText(v ? LengthText(*v) : QString());
    f.Edit->setModified(false);
  }
  if (FSkupina) {
    const std::optional<TSkupina*> shared = FProperties.SharedSkupina();
    const auto at = shared ? std::find(FSkupiny.begin(), FSkupiny.end(), *shared) : FSkupiny.end();
    // Three cases: differing groups select nothing (-1), a shared group missing from the list,
    // such as null, selects "(žádná)", and otherwise the position moves up by one. The second
    // group in FSkupiny is at offset 1 and selects item 2.
    FSkupina->setCurrentIndex(!shared                ? -1
                              : at == FSkupiny.end() ? 0
                                                     : int(at - FSkupiny.begin()) + 1);
  }
  if (FVertices) {
    const std::vector<TObrysBod*> vertices = FProperties.Vertices();
    for (int row = 0; row < static_cast<int>(vertices.size()); ++row) {
      // The table owns its items and deletes the one that a new item replaces.
      FVertices->setItem(row, 0, new QTableWidgetItem(LengthText(vertices[row]->X)));
      FVertices->setItem(row, 1, new QTableWidgetItem(LengthText(vertices[row]->Y)));
    }
  }
  FShowing = false;
}
