/*
 * Shows a set of print settings in a dialog, reads them back from the controls, and moves such a
 * set to and from a QSettings store. The caller joins the steps: Load, SetSettings, run the
 * dialog, then Settings and Store when it was accepted. Load and Store are static and touch no
 * control, so closing the dialog saves nothing by itself. The lists are read by position, so the
 * order of their texts, the scale table and the index constants must change together.
 */
#include "shell/TTavlinPrintLayoutForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The scales of the list, by index; 0 is the fit to the page.
constexpr double Scales[] = {1, 2, 5, 0};
// The position of the fit entry, which has to be the last one: the search in SetSettings stops
// here, and the clamp in Settings takes everything before it as a real scale.
constexpr int FitIndex = 3;

// The values are positions in LayersBox and follow the order of its texts.
enum TLayersIndex { TracksIndex, OutlinesIndex, BothIndex };

} // namespace

TTavlinPrintLayoutForm::TTavlinPrintLayoutForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(U("Nastavení tisku"));
  // The control pointers are null until this call has run, so SetSettings has to come after it.
  CreateControls();
  SetSettings(TPrintSettings{});
}

void TTavlinPrintLayoutForm::CreateControls() {
  auto* form = new QFormLayout;
  ScaleBox = new QComboBox(this);
  // One text for each entry of Scales, in the same order.
  ScaleBox->addItems({U("1:1 (skutečná velikost)"), U("2:1"), U("5:1"), U("Přizpůsobit stránce")});
  form->addRow(U("&Měřítko:"), ScaleBox);
  LayersBox = new QComboBox(this);
  LayersBox->addItems({U("Spoje a pájecí body"), U("Obrysy"), U("Spoje, body i obrysy")});
  form->addRow(U("&Tisknout:"), LayersBox);
  ColorsBox = new QComboBox(this);
  ColorsBox->addItems({U("Černá na bílé"), U("Barvy pohledu")});
  form->addRow(U("&Barvy:"), ColorsBox);
  OversizeBox = new QComboBox(this);
  OversizeBox->addItems(
      {U("Rozdělit na více stránek (s překryvem a značkami)"), U("Zmenšit na stránku")});
  form->addRow(U("Deska větší než &stránka:"), OversizeBox);
  UnitBox = new QDoubleSpinBox(this);
  // The decimals come before the range because the box rounds its limits to them; with the default
  // of two, a finer limit would be lost.
  UnitBox->setDecimals(3);
  UnitBox->setRange(static_cast<double>(TPrintSettings::MinUnitUm),
                    static_cast<double>(TPrintSettings::MaxUnitUm));
  UnitBox->setSuffix(U(" µm"));
  UnitBox->setToolTip(
      U("Kolik mikrometrů je jedna jednotka desky (obvykle 1: 1000 jednotek = 1 mm)"));
  form->addRow(U("&Jednotka desky:"), UnitBox);
  FillBox = new QDoubleSpinBox(this);
  FillBox->setDecimals(3);
  // Load accepts the same 0 to 10 for this value, so both places must change together.
  FillBox->setRange(0, 10);
  FillBox->setSingleStep(0.1);
  FillBox->setSuffix(U(" mm"));
  // The text stands in for the number at the minimum, here 0. The value stays 0, and Settings
  // returns it as such.
  FillBox->setSpecialValueText(U("bez výplně"));
  FillBox->setToolTip(U("Plocha desky dál než tento odstup od mědi všech spojů se vyplní mědí"));
  form->addRow(U("&Výplň mědí, odstup:"), FillBox);
  ProfileEdit = new QLineEdit(this);
  ProfileEdit->setPlaceholderText(U("obdélník kolem desky s okrajem 1 mm"));
  ProfileEdit->setToolTip(U("Skupina, jejíž obrysy jsou okraj desky pro výplň mědí"));
  form->addRow(U("Okraj &desky (skupina):"), ProfileEdit);
  CompensationBox = new QDoubleSpinBox(this);
  CompensationBox->setDecimals(3);
  // The limits 0 and 1 are repeated in the check in Load.
  CompensationBox->setRange(0, 1);
  CompensationBox->setSingleStep(0.01);
  CompensationBox->setSuffix(U(" mm"));
  CompensationBox->setSpecialValueText(U("bez kompenzace"));
  CompensationBox->setToolTip(U("O kolik se každý pájecí bod a spoj rozšíří na každou stranu"));
  form->addRow(U("&Kompenzace leptání:"), CompensationBox);
  MirrorCheck = new QCheckBox(U("&Zrcadlově (pro nažehlení toneru)"), this);
  form->addRow(MirrorCheck);
  HolesCheck = new QCheckBox(U("Pájecí body s &otvorem (vodítko pro vrtání)"), this);
  form->addRow(HolesCheck);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Without their own texts the buttons would show Qt's standard labels, which follow Qt's
  // translations and not the language of this dialog.
  buttons->button(QDialogButtonBox::Ok)->setText(U("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("Zrušit"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TTavlinPrintLayoutForm::SetSettings(const TPrintSettings& s) {
  // Looks for the scale among the real ones only. Scale 2 stops at index 1; scale 3 matches none
  // and ends at FitIndex, which here means not found. The exact comparison works because 1, 2 and
  // 5 have exact double values.
  int scale = 0;
  while (scale < FitIndex && Scales[scale] != static_cast<double>(s.Scale))
    ++scale;
  // The fit flag wins over any scale. A scale that is not in the list shows as 1:1, so scale 3
  // comes back from Settings as 1.
  ScaleBox->setCurrentIndex(s.FitToPage ? FitIndex : scale == FitIndex ? 0 : scale);
  // With neither layer set, the list falls to the tracks entry.
  LayersBox->setCurrentIndex(s.Tracks && s.Outlines ? BothIndex
                             : s.Outlines           ? OutlinesIndex
                                                    : TracksIndex);
  ColorsBox->setCurrentIndex(s.Colors == TPrintColors::View ? 1 : 0);
  OversizeBox->setCurrentIndex(s.Oversize == TOversize::Shrink ? 1 : 0);
  UnitBox->setValue(static_cast<double>(s.UnitUm));
  FillBox->setValue(static_cast<double>(s.FillClearanceMm));
  ProfileEdit->setText(QString::fromStdString(s.ProfileGroup));
  CompensationBox->setValue(static_cast<double>(s.CompensationMm));
  MirrorCheck->setChecked(s.Mirror);
  HolesCheck->setChecked(s.Holes);
}

TPrintSettings TTavlinPrintLayoutForm::Settings() const {
  TPrintSettings s;
  const int scale = ScaleBox->currentIndex();
  s.FitToPage = scale == FitIndex;
  // With fit to page the scale is returned as 1, so an earlier choice such as 5:1 is not kept. The
  // clamp turns the index -1 of an empty selection into 0, which is also 1:1.
  s.Scale = s.FitToPage ? 1 : Scales[std::clamp(scale, 0, FitIndex - 1)];
  // Each layer is on unless the other one alone is chosen. No index can switch both off, so the
  // result has at least one layer.
  s.Tracks = LayersBox->currentIndex() != OutlinesIndex;
  s.Outlines = LayersBox->currentIndex() != TracksIndex;
  s.Colors = ColorsBox->currentIndex() == 1 ? TPrintColors::View : TPrintColors::Print;
  s.Oversize = OversizeBox->currentIndex() == 1 ? TOversize::Shrink : TOversize::Tile;
  // The box rounds to three decimals: a unit set as 0.0254 comes back as 0.025.
  s.UnitUm = UnitBox->value();
  s.FillClearanceMm = FillBox->value();
  // A name of spaces alone becomes empty and so counts as no group.
  s.ProfileGroup = ProfileEdit->text().trimmed().toStdString();
  s.CompensationMm = CompensationBox->value();
  s.Mirror = MirrorCheck->isChecked();
  s.Holes = HolesCheck->isChecked();
  return s;
}

// A value out of range in the file (edited by hand) falls back to the default.
TPrintSettings TTavlinPrintLayoutForm::Load(const QSettings& settings) {
  TPrintSettings s;
  const auto value = [&](const char* key, const QVariant& fallback) {
    return settings.value(QLatin1String(key), fallback);
  };
  s.Scale = value("print/scale", 1.0).toDouble();
  s.FitToPage = value("print/fit", false).toBool();
  s.Mirror = value("print/mirror", false).toBool();
  s.Tracks = value("print/tracks", true).toBool();
  s.Outlines = value("print/outlines", true).toBool();
  s.Holes = value("print/holes", true).toBool();
  // Any word other than "view" means the print colours, so an unknown value needs no check later.
  s.Colors = value("print/colors", QStringLiteral("print")).toString() == QLatin1String("view")
                 ? TPrintColors::View
                 : TPrintColors::Print;
  s.Oversize = value("print/oversize", QStringLiteral("tile")).toString() == QLatin1String("shrink")
                   ? TOversize::Shrink
                   : TOversize::Tile;
  s.UnitUm = value("print/unitUm", 1.0).toDouble();
  s.FillClearanceMm = value("print/fillClearance", 0.0).toDouble();
  s.ProfileGroup = value("print/profileGroup", QString()).toString().toStdString();
  s.CompensationMm = value("print/compensation", 0.0).toDouble();
  const TPrintSettings defaults;
  // The condition is negated so that NaN fails it too; a test for below 0 or above 10 would let
  // NaN through. A clearance of 12 becomes the default, not 10.
  if (!(s.FillClearanceMm >= 0 && s.FillClearanceMm <= 10))
    s.FillClearanceMm = defaults.FillClearanceMm;
  if (!(s.CompensationMm >= 0 && s.CompensationMm <= 1))
    s.CompensationMm = defaults.CompensationMm;
  if (!s.ScaleInRange())
    s.Scale = defaults.Scale;
  if (!s.UnitInRange())
    s.UnitUm = defaults.UnitUm;
  // With both layers off there would be nothing to print, so both are turned on.
  if (!s.HasLayers())
    s.Tracks = s.Outlines = true;
  return s;
}

// Writes the keys that Load reads, so a renamed key must change in both. Nothing is checked here;
// Load does that when reading.
void TTavlinPrintLayoutForm::Store(QSettings& settings, const TPrintSettings& s) {
  settings.setValue(QStringLiteral("print/scale"), static_cast<double>(s.Scale));
  settings.setValue(QStringLiteral("print/fit"), s.FitToPage);
  settings.setValue(QStringLiteral("print/mirror"), s.Mirror);
  settings.setValue(QStringLiteral("print/tracks"), s.Tracks);
  settings.setValue(QStringLiteral("print/outlines"), s.Outlines);
  settings.setValue(QStringLiteral("print/holes"), s.Holes);
  // Stored as a word, so the order of the enum can change without altering the meaning of saved
  // settings.
  settings.setValue(QStringLiteral("print/colors"), s.Colors == TPrintColors::View
                                                        ? QStringLiteral("view")
                                                        : QStringLiteral("print"));
  settings.setValue(QStringLiteral("print/oversize"), s.Oversize == TOversize::Shrink
                                                          ? QStringLiteral("shrink")
                                                          : QStringLiteral("tile"));
  settings.setValue(QStringLiteral("print/unitUm"), static_cast<double>(s.UnitUm));
  settings.setValue(QStringLiteral("print/fillClearance"), static_cast<double>(s.FillClearanceMm));
  settings.setValue(QStringLiteral("print/profileGroup"), QString::fromStdString(s.ProfileGroup));
  settings.setValue(QStringLiteral("print/compensation"), static_cast<double>(s.CompensationMm));
}
