/*
 * Asks for the output folder, name and edge group together with the cutting parameters, then
 * writes G-code for one document. The constructor builds the controls and fills the cutting ones
 * from the settings through Load and SetCutting. On writing, Options reads the controls back,
 * Store remembers the cutting parameters, and TMillingOutput::Write does the work. The options
 * hold lengths as whole nanometres, while the boxes and the settings use millimetres, so values
 * are converted by Mm and Nm on each crossing.
 */
#include "shell/TMillingDialog.h"

#include "fabrication/TMillingOutput.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// A length or a feed of the settings: its key, its field and the range its box takes.
struct TLength {
  const char* Key;
  // Field and Box are pointers to members, so a row is tied to no object: o.*l.Field and
  // this->*l.Box pick the number and its widget in whichever options and dialog are at hand.
  int64_t TMillingOptions::*Field;
  // The same limits bound the box and decide whether Load accepts a stored value.
  double Min, Max; // mm (per minute)
  QDoubleSpinBox* TMillingDialog::*Box;
};

// CreateCuttingControls, Options, SetCutting, Load and Store all loop over this table, so a new
// row is built, read, shown and remembered without further code. Only its place in the form has to
// be added by hand, in CreateCuttingControls.
const TLength Lengths[] = {
    {"milling/tool", &TMillingOptions::ToolDiameter, 0.01, 10, &TMillingDialog::ToolBox},
    {"milling/depth", &TMillingOptions::Depth, 0.001, 10, &TMillingDialog::DepthBox},
    {"milling/safeZ", &TMillingOptions::SafeZ, 0.1, 100, &TMillingDialog::SafeZBox},
    {"milling/feed", &TMillingOptions::Feed, 1, 100000, &TMillingDialog::FeedBox},
    {"milling/plunge", &TMillingOptions::Plunge, 1, 100000, &TMillingDialog::PlungeBox},
    {"milling/drillDepth", &TMillingOptions::DrillDepth, 0.01, 20, &TMillingDialog::DrillDepthBox},
    {"milling/outlineTool", &TMillingOptions::OutlineTool, 0.1, 20,
     &TMillingDialog::OutlineToolBox},
    {"milling/outlineDepth", &TMillingOptions::OutlineDepth, 0.01, 20,
     &TMillingDialog::OutlineDepthBox},
    {"milling/stepDown", &TMillingOptions::StepDown, 0.01, 20, &TMillingDialog::StepDownBox},
    {"milling/tabWidth", &TMillingOptions::TabWidth, 0.1, 100, &TMillingDialog::TabWidthBox},
};

double Mm(int64_t nm) {
  return static_cast<double>(nm) / 1e6;
}

// Rounds instead of truncating, because a decimal fraction such as 0.2 is not exact in a double
// and its product could fall just short of a whole nanometre. So 200000 nm goes out as 0.2 mm and
// comes back as 200000.
int64_t Nm(double mm) {
  return std::llround(mm * 1e6);
}

QDoubleSpinBox* LengthBox(const TLength& l, const char* suffix, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  // Three decimals make the finest step 0.001 mm, or 1000 nm, which is also the smallest limit in
  // the table.
  box->setDecimals(3);
  box->setRange(l.Min, l.Max);
  box->setSuffix(U(suffix));
  return box;
}

} // namespace

// The settings are written to again by WriteBtnClick, so they must outlive the dialog.
TMillingDialog::TMillingDialog(const TTavlin& tavlin, QSettings& settings, QWidget* parent)
    : QDialog(parent), FTavlin(tavlin), FSettings(settings),
      FFields(tavlin, QString::fromUtf8("-frezovani"), this) {
  setWindowTitle(U("Frézování (G-kód)"));
  FolderEdit = FFields.FolderEdit;
  BrowseBtn = FFields.BrowseBtn;
  NameEdit = FFields.NameEdit;
  ProfileBox = FFields.ProfileBox;
  WriteBtn = new QPushButton(U("Zapsat"));
  WriteBtn->setDefault(true);
  CancelBtn = new QPushButton(U("Storno"));

  auto* form = new QFormLayout;
  FFields.AddRows(form);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  // The dialog's layout must exist by now, as the two columns are added to it, and the buttons
  // come later so that they end up below. SetCutting in turn needs every box made here.
  CreateCuttingControls();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(WriteBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  SetCutting(Load(settings));

  connect(BrowseBtn, &QPushButton::clicked, this, &TMillingDialog::BrowseBtnClick);
  connect(WriteBtn, &QPushButton::clicked, this, &TMillingDialog::WriteBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(FolderEdit, &QLineEdit::textChanged, this, &TMillingDialog::UpdateWriteBtn);
  connect(NameEdit, &QLineEdit::textChanged, this, &TMillingDialog::UpdateWriteBtn);
}

void TMillingDialog::CreateCuttingControls() {
  // The lower limit picks the unit: the two feeds start at 1 and are shown in mm/min, while the
  // lengths start below 1 and are shown in mm. A length with a minimum of 1 or more would get the
  // wrong suffix.
  for (const TLength& l : Lengths)
    this->*l.Box = LengthBox(l, l.Min >= 1 ? " mm/min" : " mm", this);
  DialectBox = new QComboBox(this);
  // The order matters: Options and SetCutting take index 1 as LinuxCNC and index 0 as GRBL.
  DialectBox->addItems({U("GRBL (bez cyklů, výměna nástroje pauzou M0)"),
                        U("LinuxCNC (vrtání G81, výměna nástroje M6)")});
  PassesBox = new QSpinBox(this);
  PassesBox->setRange(1, 20);
  OverlapBox = new QDoubleSpinBox(this);
  OverlapBox->setDecimals(3);
  OverlapBox->setRange(0, 0.9);
  OverlapBox->setSingleStep(0.1);
  SpindleBox = new QSpinBox(this);
  SpindleBox->setRange(1, 200000);
  SpindleBox->setSuffix(U(" ot./min"));
  MirrorCheck = new QCheckBox(U("&Zrcadlově (frézuje se ze strany mědi)"), this);
  TabsBox = new QSpinBox(this);
  TabsBox->setRange(0, 64);

  auto* isolation = new QFormLayout;
  isolation->addRow(U("&Řídicí systém:"), DialectBox);
  isolation->addRow(U("Šířka nás&troje:"), ToolBox);
  isolation->addRow(U("&Přechodů:"), PassesBox);
  isolation->addRow(U("Překr&ytí přechodů:"), OverlapBox);
  isolation->addRow(U("&Hloubka řezu:"), DepthBox);
  isolation->addRow(U("&Bezpečná výška:"), SafeZBox);
  isolation->addRow(U("&Posuv:"), FeedBox);
  isolation->addRow(U("Posuv zanoř&ení:"), PlungeBox);
  isolation->addRow(U("Otáčky vřeten&a:"), SpindleBox);
  isolation->addRow(MirrorCheck);
  auto* rest = new QFormLayout;
  rest->addRow(U("Hloubka &vrtání:"), DrillDepthBox);
  rest->addRow(U("&Fréza obrysu:"), OutlineToolBox);
  rest->addRow(U("Hloubka obrys&u:"), OutlineDepthBox);
  rest->addRow(U("&Krok do hloubky:"), StepDownBox);
  rest->addRow(U("&Můstků:"), TabsBox);
  rest->addRow(U("Š&ířka můstku:"), TabWidthBox);
  auto* columns = new QHBoxLayout;
  auto* left = new QGroupBox(U("Izolační frézování"), this);
  left->setLayout(isolation);
  auto* right = new QGroupBox(U("Vrtání a obrys"), this);
  right->setLayout(rest);
  columns->addWidget(left);
  columns->addWidget(right);
  // QLayout itself has no addLayout; the cast holds because the constructor gave the dialog a
  // QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addLayout(columns);
}

TMillingOptions TMillingDialog::Options() const {
  TMillingOptions o;
  o.OutDir = FFields.OutDir();
  o.BaseName = FFields.BaseName();
  o.ProfileGroup = FFields.ProfileGroup();
  for (const TLength& l : Lengths)
    o.*l.Field = Nm((this->*l.Box)->value());
  o.Dialect = DialectBox->currentIndex() == 1 ? TGcodeDialect::LinuxCnc : TGcodeDialect::Grbl;
  o.Passes = PassesBox->value();
  o.Overlap = OverlapBox->value();
  o.Spindle = SpindleBox->value();
  o.Mirror = MirrorCheck->isChecked();
  o.Tabs = TabsBox->value();
  return o;
}

// Leaves the folder, name and edge group alone. The spin boxes clamp to their range and round to
// their decimals, so Options need not return exactly what was set: 200400 nm is shown as 0.200 mm
// and read back as 200000.
void TMillingDialog::SetCutting(const TMillingOptions& o) {
  for (const TLength& l : Lengths)
    (this->*l.Box)->setValue(Mm(o.*l.Field));
  DialectBox->setCurrentIndex(o.Dialect == TGcodeDialect::LinuxCnc ? 1 : 0);
  PassesBox->setValue(o.Passes);
  OverlapBox->setValue(o.Overlap);
  SpindleBox->setValue(static_cast<int>(o.Spindle));
  MirrorCheck->setChecked(o.Mirror);
  TabsBox->setValue(o.Tabs);
}

// Fills in the cutting parameters only; the folder, name and group keep the values of a new
// TMillingOptions. A missing key gives the default.
TMillingOptions TMillingDialog::Load(const QSettings& settings) {
  TMillingOptions o;
  const TMillingOptions defaults;
  const auto value = [&](const char* key, const QVariant& fallback) {
    return settings.value(QLatin1String(key), fallback);
  };
  for (const TLength& l : Lengths) {
    const double mm = value(l.Key, Mm(defaults.*l.Field)).toDouble();
    // A value out of range is replaced by the default, not clamped: a tool of 12 mm, over the
    // limit of 10, does not become 10. Text that is no number reads as 0, which is below every
    // minimum in the table, and so ends the same way.
    o.*l.Field = mm >= l.Min && mm <= l.Max ? Nm(mm) : defaults.*l.Field;
  }
  // Kept as a word, not as the index in the box, so the order of the items does not affect stored
  // settings. Any word but "linuxcnc" means GRBL.
  o.Dialect =
      value("milling/dialect", QStringLiteral("grbl")).toString() == QLatin1String("linuxcnc")
          ? TGcodeDialect::LinuxCnc
          : TGcodeDialect::Grbl;
  // The limits for passes, overlap, spindle and tabs repeat those set on the boxes in
  // CreateCuttingControls and must change with them; a wider range here would be clamped by the
  // box.
  const int passes = value("milling/passes", defaults.Passes).toInt();
  o.Passes = passes >= 1 && passes <= 20 ? passes : defaults.Passes;
  const double overlap = value("milling/overlap", defaults.Overlap).toDouble();
  o.Overlap = overlap >= 0 && overlap <= 0.9 ? overlap : defaults.Overlap;
  const qint64 spindle = value("milling/spindle", qint64(defaults.Spindle)).toLongLong();
  o.Spindle = spindle >= 1 && spindle <= 200000 ? spindle : defaults.Spindle;
  o.Mirror = value("milling/mirror", false).toBool();
  const int tabs = value("milling/tabs", defaults.Tabs).toInt();
  o.Tabs = tabs >= 0 && tabs <= 64 ? tabs : defaults.Tabs;
  return o;
}

// Writes the same keys and units that Load reads, so a change to one needs the other. The folder,
// name and edge group are not remembered here.
void TMillingDialog::Store(QSettings& settings, const TMillingOptions& o) {
  for (const TLength& l : Lengths)
    settings.setValue(QLatin1String(l.Key), Mm(o.*l.Field));
  settings.setValue(QStringLiteral("milling/dialect"), o.Dialect == TGcodeDialect::LinuxCnc
                                                           ? QStringLiteral("linuxcnc")
                                                           : QStringLiteral("grbl"));
  settings.setValue(QStringLiteral("milling/passes"), o.Passes);
  settings.setValue(QStringLiteral("milling/overlap"), o.Overlap);
  settings.setValue(QStringLiteral("milling/spindle"), qint64(o.Spindle));
  settings.setValue(QStringLiteral("milling/mirror"), o.Mirror);
  settings.setValue(QStringLiteral("milling/tabs"), o.Tabs);
}

void TMillingDialog::UpdateWriteBtn() {
  WriteBtn->setEnabled(FFields.Complete());
}

void TMillingDialog::BrowseBtnClick() {
  FFields.Browse(U("Složka pro G-kód"));
}

void TMillingDialog::WriteBtnClick() {
  const TMillingOptions options = Options();
  // Stored before the write, so the parameters are kept even when writing fails; cancelling the
  // dialog stores nothing.
  Store(FSettings, options);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TMillingOutput::TResult result = TMillingOutput::Write(FTavlin, options);
  QApplication::restoreOverrideCursor();
  if (!result.Written) {
    MessageDlg(result.Error, TMsgDlgType::mtError, Buttons(mbOK));
    // The dialog stays open with its fields as they were, ready for another try.
    return;
  }
  // A board of many nets too close for the tool has many warnings: the first few say enough.
  const std::string text = TOutputFields::Written(
      "G-kód byl zapsán do složky " + options.OutDir + ":", result.Files, result.Warnings, 10);
  MessageDlg(text, result.Warnings.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning,
             Buttons(mbOK));
  accept();
}
