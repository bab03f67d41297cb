/*
 * Lets the user set design rules, runs the check on the current document and lists the violations.
 * The boxes hold the working rules: Rules reads them, SetRules fills them, and Load and Store move
 * them from and to the settings. Run keeps its outcome in FResult, to which the table model only
 * points, so the model is detached before a result is replaced or freed. Changing the document,
 * losing it or closing the window goes through Drop, which empties the list and announces the
 * change.
 */
#include "shell/TDesignRuleDialog.h"

#include "checking/TDesignRuleCheck.h"
#include "checking/TDesignRulePresets.h"
#include "checking/TDrcSummary.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "platform/qt/TavlinText.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString U(const std::string& text) {
  return QString::fromStdString(text);
}
QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The sizes of the rules in the order of the fields, with their labels and settings keys.
struct TSizeField {
  // A pointer to a member lets one loop read or write each size as rules.*Size.
  double TDesignRules::*Size;
  const char* Label;
  const char* Key;
};
// An entry and the box in SizeBoxes at the same index belong together, so the order here decides
// which box edits which size. Changing a key makes Load miss the value stored under the old one
// and use the default.
const std::array<TSizeField, 7> SizeFields = {{
    {&TDesignRules::Clearance, "&Izolační mezera:", "clearance"},
    {&TDesignRules::MinWidth, "Nejmenší šířka &spoje:", "width"},
    {&TDesignRules::MinRing, "Nejmenší &mezikruží:", "ring"},
    {&TDesignRules::MinDrill, "Nejmenší &vrták:", "drill"},
    {&TDesignRules::HoleGap, "Mezera mezi &otvory:", "holeGap"},
    {&TDesignRules::Edge, "Od okraje &desky:", "edge"},
    {&TDesignRules::IsolationTool, "Průměr izolační &frézy:", "isolationTool"},
}};

std::string DecimalPoint() {
  return QLocale().decimalPoint().toStdString();
}

} // namespace

// The violations of a result as rows: rule, measured, required, place, objects.
class TDesignRuleDialog::TModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // The dialog keeps ownership of the result, which must stay alive until the next call. A null
  // result gives an empty table.
  void SetResult(const TDrcResult* result) {
    beginResetModel();
    FResult = result;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A valid parent is itself a row, and rows have no children, so the tree view shows a flat
    // list.
    return parent.isValid() || !FResult ? 0 : int(FResult->Violations.size());
  }
  int columnCount(const QModelIndex& = {}) const override { return 5; }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    static const char* const titles[] = {"Pravidlo", "Naměřeno", "Požadováno", "Místo (mm)",
                                         "Objekty"};
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
      return {};
    return U(titles[section]);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!FResult || role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount())
      return {};
    const TDrcViolation& v = FResult->Violations[size_t(index.row())];
    const TDrcSummary text(*FResult, DecimalPoint());
    switch (index.column()) {
    case 0:
      return U(TDrcSummary::RuleName(v.Rule));
    case 1:
      return U(text.Millimetres(v.Measured));
    case 2:
      // The limit is asked of the result and not of the boxes, which may have been edited since
      // the run.
      return U(text.Millimetres(FResult->Required(v.Rule)));
    case 3:
      return U(text.Place(v.X, v.Y));
    case 4:
      return U(text.Objects(v));
    }
    return {};
  }

private:
  const TDrcResult* FResult = nullptr;
};

TDesignRuleDialog::TDesignRuleDialog(QSettings& settings, QWidget* parent)
    : QDialog(parent), FSettings(settings) {
  setWindowTitle(U("Kontrola návrhu"));
  auto* rulesBox = new QGroupBox(U("Pravidla"), this);
  auto* form = new QFormLayout(rulesBox);
  PresetBox = new QComboBox(rulesBox);
  for (const TDesignRulePresets::TPreset& p : TDesignRulePresets::All())
    PresetBox->addItem(U(p.Name), QString::fromLatin1(p.Key));
  // SizesEdited finds this entry by its data when the sizes match no preset.
  PresetBox->addItem(U("Vlastní"), QString());
  form->addRow(U("&Předvolba:"), PresetBox);
  for (size_t i = 0; i < SizeFields.size(); ++i) {
    QDoubleSpinBox* box = SizeBoxes[i] = new QDoubleSpinBox(rulesBox);
    box->setDecimals(3);
    box->setRange(0, TDesignRules::MaxSize);
    box->setSingleStep(0.05);
    box->setSuffix(U(" mm"));
    form->addRow(U(SizeFields[i].Label), box);
    // This signal also fires for values set by code, which is why SetRules raises FSettingRules.
    connect(box, &QDoubleSpinBox::valueChanged, this, &TDesignRuleDialog::SizesEdited);
  }
  ProfileBox = new QComboBox(rulesBox);
  form->addRow(U("Skupina &okraje desky:"), ProfileBox);
  UnitBox = new QDoubleSpinBox(rulesBox);
  UnitBox->setDecimals(3);
  // The smallest value is one nanometre, so NmPerUnit in Rules cannot round to 0.
  UnitBox->setRange(0.001, 1000000);
  UnitBox->setSuffix(U(" µm"));
  UnitBox->setToolTip(
      U("Kolik mikrometrů je jedna jednotka desky (obvykle 1: 1000 jednotek = 1 mm)"));
  form->addRow(U("&Jednotka desky:"), UnitBox);
  // Unlike currentIndexChanged, activated comes only from the user's choice, so SizesEdited can
  // move the preset without starting PresetChosen.
  connect(PresetBox, &QComboBox::activated, this, &TDesignRuleDialog::PresetChosen);
  connect(ProfileBox, &QComboBox::activated, this, [this](int index) {
    FProfileGroup = ProfileBox->itemData(index).toString().toStdString();
  });

  CheckBtn = new QPushButton(U("&Zkontrolovat"), this);
  CheckBtn->setDefault(true);
  connect(CheckBtn, &QPushButton::clicked, this, &TDesignRuleDialog::Run);
  NoteLabel = new QLabel(this);
  NoteLabel->setWordWrap(true);
  NoteLabel->hide();

  ListBox = new QGroupBox(U("Nezkontrolováno"), this);
  auto* listLayout = new QVBoxLayout(ListBox);
  List = new QTreeView(ListBox);
  FModel = new TModel(List);
  List->setModel(FModel);
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true); // a list of a million rows stays quick
  List->setAllColumnsShowFocus(true);
  List->header()->setStretchLastSection(true);
  listLayout->addWidget(List);
  connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rulesBox);
  layout->addWidget(CheckBtn, 0, Qt::AlignLeft);
  layout->addWidget(NoteLabel);
  layout->addWidget(ListBox, 1);
  layout->addWidget(buttons);
  resize(760, 560);

  // Load comes after the boxes are built, because SetRules and SizesEdited reach all of the rule
  // boxes.
  Load();
  SetDocument(nullptr);
}

// Without this the document would go on notifying a deleted listener.
TDesignRuleDialog::~TDesignRuleDialog() {
  if (FTavlin)
    FTavlin->RemoveListener(this);
}

void TDesignRuleDialog::SetDocument(TTavlin* tavlin) {
  // Null passes this test even when no document is set; the constructor relies on that to fill the
  // profile list and disable the button.
  if (tavlin == FTavlin && tavlin)
    return;
  if (FTavlin)
    FTavlin->RemoveListener(this);
  FTavlin = tavlin;
  if (FTavlin)
    FTavlin->AddListener(this);
  // A result describes the document it was run on, so it goes when the document changes.
  Drop();
  FillProfileBox();
  CheckBtn->setEnabled(FTavlin != nullptr);
}

void TDesignRuleDialog::TavlinDestroying(TTavlin* tavlin) {
  if (tavlin == FTavlin) {
    FTavlin = nullptr; // it tells nothing more: no need to leave its listeners
    Drop();
    FillProfileBox();
    CheckBtn->setEnabled(false);
  }
}

// The groups in the order of the document window's tree, each indented by its depth.
void TDesignRuleDialog::FillProfileBox() {
  ProfileBox->clear();
  ProfileBox->addItem(U("(žádná, okraj se nekontroluje)"), QString());
  if (!FTavlin)
    return;
  for (TConstSkupinaWalker w(FTavlin->GetSkupiny()); w.Next();)
    if (w.Entering()) {
      const QString name = NameToQString(w.Group()->Name.View());
      // A group at depth 2 is indented by four spaces, while its plain name is stored as data, so
      // lookups by name ignore the indentation.
      ProfileBox->addItem(QString(qsizetype(w.Depth()) * 2, QLatin1Char(' ')) + name, name);
    }
  // findData returns -1 for a group that this document lacks; max turns that into row 0, the entry
  // for no group.
  ProfileBox->setCurrentIndex(std::max(0, ProfileBox->findData(U(FProfileGroup))));
}

TDesignRules TDesignRuleDialog::Rules() const {
  TDesignRules rules;
  for (size_t i = 0; i < SizeFields.size(); ++i)
    rules.*SizeFields[i].Size = SizeBoxes[i]->value();
  rules.ProfileGroup = ProfileBox->currentData().toString().toStdString();
  // The box shows micrometres and the rule holds whole nanometres: 25.4 becomes 25400. Rounding
  // matters because the product can fall just below the whole number.
  rules.NmPerUnit = std::llround(UnitBox->value() * 1000);
  return rules;
}

void TDesignRuleDialog::SetRules(const TDesignRules& rules) {
  // While the boxes are filled one by one, their signals would compare presets with a mix of old
  // and new sizes. The flag holds that back, and the call at the end compares once.
  FSettingRules = true;
  for (size_t i = 0; i < SizeFields.size(); ++i)
    SizeBoxes[i]->setValue(rules.*SizeFields[i].Size);
  UnitBox->setValue(double(rules.NmPerUnit) / 1000);
  FProfileGroup = rules.ProfileGroup;
  ProfileBox->setCurrentIndex(std::max(0, ProfileBox->findData(U(FProfileGroup))));
  FSettingRules = false;
  SizesEdited();
}

void TDesignRuleDialog::PresetChosen(int index) {
  const std::string key = PresetBox->itemData(index).toString().toStdString();
  // When Find gives no preset for the key, the boxes stay as they are.
  if (const TDesignRulePresets::TPreset* preset = TDesignRulePresets::Find(key))
    SetRules(TDesignRulePresets::Apply(*preset, Rules()));
}

// The preset follows the sizes: the one they match, else "Vlastní".
void TDesignRuleDialog::SizesEdited() {
  if (FSettingRules)
    return;
  const TDesignRulePresets::TPreset* preset = TDesignRulePresets::Matching(Rules());
  PresetBox->setCurrentIndex(
      PresetBox->findData(preset ? QString::fromLatin1(preset->Key) : QString()));
}

void TDesignRuleDialog::Load() {
  // A fresh TDesignRules supplies the defaults: a size or unit missing from the settings keeps the
  // value it already has here.
  TDesignRules rules;
  FSettings.beginGroup(QStringLiteral("drc"));
  for (const TSizeField& f : SizeFields)
    rules.*f.Size = FSettings.value(QString::fromLatin1(f.Key), rules.*f.Size).toDouble();
  rules.NmPerUnit =
      FSettings.value(QStringLiteral("nmPerUnit"), qlonglong(rules.NmPerUnit)).toLongLong();
  rules.ProfileGroup = FSettings.value(QStringLiteral("profileGroup")).toString().toStdString();
  FSettings.endGroup();
  // Values from a damaged file are brought into range rather than refused.
  for (const TSizeField& f : SizeFields)
    rules.*f.Size = std::clamp(rules.*f.Size, 0.0, TDesignRules::MaxSize);
  // These limits equal the range of UnitBox, 0.001 to 1000000 µm, expressed in nanometres.
  rules.NmPerUnit = std::clamp<int64_t>(rules.NmPerUnit, 1, 1'000'000'000);
  SetRules(rules);
}

void TDesignRuleDialog::Store() const {
  const TDesignRules rules = Rules();
  FSettings.beginGroup(QStringLiteral("drc"));
  for (const TSizeField& f : SizeFields)
    FSettings.setValue(QString::fromLatin1(f.Key), rules.*f.Size);
  FSettings.setValue(QStringLiteral("nmPerUnit"), qlonglong(rules.NmPerUnit));
  FSettings.setValue(QStringLiteral("profileGroup"), U(rules.ProfileGroup));
  FSettings.endGroup();
}

void TDesignRuleDialog::Run() {
  if (!FTavlin)
    return;
  // The rules are saved before the check begins, so they are kept however it ends.
  Store();
  // The next assignment frees the old result, so the model must let go of it first.
  FModel->SetResult(nullptr);
  FResult = std::make_unique<TDrcResult>(TDesignRuleCheck().Run(*FTavlin, Rules()));
  // IsStale compares this count with the document's later one: a run at count 12 is stale once the
  // count is 13.
  FResultChanges = FTavlin->GetChangeCount();
  ShowResult();
  emit ResultChanged();
}

bool TDesignRuleDialog::IsStale() const {
  return FResult && FTavlin && FTavlin->GetChangeCount() != FResultChanges;
}

void TDesignRuleDialog::ShowResult() {
  FModel->SetResult(FResult.get());
  if (!FResult) {
    ListBox->setTitle(U("Nezkontrolováno"));
    NoteLabel->hide();
    return;
  }
  ListBox->setTitle(U(TDrcSummary(*FResult, DecimalPoint()).Counts()));
  // The fifth column, the objects, is left out because the last section stretches over the
  // remaining width.
  for (int column = 0; column < 4; ++column)
    List->resizeColumnToContents(column); // measured on the first thousand rows
  QString note;
  const QString group = U(FResult->Rules.ProfileGroup);
  // The note says why the board edge was not checked. For Checked it stays empty, which hides the
  // label below.
  switch (FResult->Edge) {
  case TDrcResult::TEdge::Checked:
    break;
  case TDrcResult::TEdge::NoGroup:
    note = U("Okraj desky se nekontroluje: není zvolena skupina jeho obrysů.");
    break;
  case TDrcResult::TEdge::Missing:
    note = U("Okraj desky se nekontroluje: skupina „%1“ v desce není.").arg(group);
    break;
  case TDrcResult::TEdge::NoOutlines:
    note = U("Okraj desky se nekontroluje: skupina „%1“ nemá žádný obrys.").arg(group);
    break;
  }
  NoteLabel->setText(note);
  NoteLabel->setVisible(!note.isEmpty());
}

void TDesignRuleDialog::Drop() {
  // Without a result nothing changes, so hiding the window before the first run sends no
  // ResultChanged.
  if (!FResult)
    return;
  FModel->SetResult(nullptr);
  FResult.reset();
  ShowResult();
  emit ResultChanged();
}

void TDesignRuleDialog::CurrentChanged(const QModelIndex& index) {
  // The view also reports an invalid index when no row is current any more.
  if (!FResult || !index.isValid() || size_t(index.row()) >= FResult->Violations.size())
    return;
  // The reference points into FResult and ends with the next Run or Drop, so OnChoose must cause
  // neither before it returns.
  const TDrcViolation& v = FResult->Violations[size_t(index.row())];
  if (OnChoose)
    OnChoose(v);
  emit ViolationChosen(v);
}

// The Close button leads here too, since reject hides the dialog. The boxes keep their rules; only
// the result goes.
void TDesignRuleDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) // closed, not minimised with the main window
    Drop();                  // a closed list marks nothing
}
