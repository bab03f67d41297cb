#include "views/TPartDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int PreviewWidth = 240;
constexpr int PreviewHeight = 160;
constexpr int PreviewMargin = 10;

QDoubleSpinBox* SizeBox(QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, 20);
  box->setDecimals(2);
  box->setSingleStep(0.1);
  box->setSuffix(QStringLiteral(" mm"));
  return box;
}

// A number as the boxes show it: the locale's separator, no needless zeros.
QString Mm(double value) {
  return QLocale().toString(value, 'g', 6);
}

} // namespace

TPartDialog::TPartDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Vložit součástku"));
  FamilyBox = new QComboBox(this);
  for (const TPartFamily& f : TPartFamily::All())
    FamilyBox->addItem(QString::fromStdString(f.Name() + " – " + f.Description()));
  PinsBox = new QSpinBox(this);
  PitchBox = new QComboBox(this);
  PitchBox->setEditable(true);
  RowBox = new QComboBox(this);
  PadBox = SizeBox(this);
  HoleBox = SizeBox(this);
  Preview = new QLabel(this);
  Preview->setFixedSize(PreviewWidth, PreviewHeight);
  ErrorLabel = new QLabel(this);
  ErrorLabel->setWordWrap(true);
  auto* layout = new QFormLayout(this);
  layout->addRow(QString::fromUtf8("Druh:"), FamilyBox);
  layout->addRow(QString::fromUtf8("Počet vývodů:"), PinsBox);
  layout->addRow(QString::fromUtf8("Rozteč (mm):"), PitchBox);
  layout->addRow(QString::fromUtf8("Rozteč řad (mm):"), RowBox);
  layout->addRow(QString::fromUtf8("Ploška:"), PadBox);
  layout->addRow(QString::fromUtf8("Díra:"), HoleBox);
  layout->addRow(Preview);
  layout->addRow(ErrorLabel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
  OkButton = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(buttons);

  connect(FamilyBox, &QComboBox::currentIndexChanged, this, &TPartDialog::FamilyChanged);
  connect(PinsBox, &QSpinBox::valueChanged, this, &TPartDialog::Rebuild);
  connect(PitchBox, &QComboBox::currentTextChanged, this, &TPartDialog::Rebuild);
  connect(RowBox, &QComboBox::currentTextChanged, this, &TPartDialog::Rebuild);
  connect(PadBox, &QDoubleSpinBox::valueChanged, this, &TPartDialog::Rebuild);
  connect(HoleBox, &QDoubleSpinBox::valueChanged, this, &TPartDialog::Rebuild);
  FamilyChanged();
}

const TPartFamily& TPartDialog::Family() const {
  return TPartFamily::All()[static_cast<size_t>(std::max(0, FamilyBox->currentIndex()))];
}

// The boxes take the family's choices and defaults.
void TPartDialog::FamilyChanged() {
  const TPartFamily& f = Family();
  FFilling = true;
  PinsBox->setRange(1, 128);
  PinsBox->setValue(f.DefaultPins());
  PinsBox->setEnabled(f.HasPinChoice());
  PitchBox->clear();
  for (const double pitch : f.Pitches())
    PitchBox->addItem(Mm(pitch));
  RowBox->clear();
  for (const double row : f.Rows())
    RowBox->addItem(Mm(row));
  RowBox->setEnabled(!f.Rows().empty());
  PadBox->setValue(f.DefaultPad(f.Pitches().front()));
  HoleBox->setValue(f.DefaultHole(f.Pitches().front()));
  FFilling = false;
  Rebuild();
}

void TPartDialog::Rebuild() {
  if (FFilling)
    return;
  const TPartFamily& f = Family();
  TPartParameters p;
  p.Pins = PinsBox->value();
  bool ok = false;
  const double pitch = QLocale().toDouble(PitchBox->currentText(), &ok);
  p.Pitch = ok ? pitch : 0.0;
  if (!f.Rows().empty())
    p.Row = QLocale().toDouble(RowBox->currentText());
  p.Pad = PadBox->value();
  p.Hole = HoleBox->value();
  std::string error;
  FValid = f.Build(p, FPart, error);
  ErrorLabel->setText(QString::fromStdString(error));
  OkButton->setEnabled(FValid);
  DrawPreview();
}

// The pads as circles with their holes and the body's outlines, fitted into the picture.
void TPartDialog::DrawPreview() {
  QPixmap picture(PreviewWidth, PreviewHeight);
  picture.fill(Qt::white);
  if (FValid && !FPart.Pads.empty()) {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    const auto include = [&](double x, double y, double r) {
      left = std::min(left, x - r);
      right = std::max(right, x + r);
      top = std::min(top, y - r);
      bottom = std::max(bottom, y + r);
    };
    for (const TPartPad& pad : FPart.Pads)
      include(pad.X, pad.Y, pad.Pad / 2);
    for (const TPartOutline& o : FPart.Outlines)
      for (const auto& [x, y] : o)
        include(x, y, 0);
    const double scale =
        std::min((PreviewWidth - 2 * PreviewMargin) / std::max(right - left, 1e-3),
                 (PreviewHeight - 2 * PreviewMargin) / std::max(bottom - top, 1e-3));
    const auto at = [&](double x, double y) {
      return QPointF(PreviewMargin + (x - left) * scale, PreviewMargin + (y - top) * scale);
    };
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::magenta, 1));
    for (const TPartOutline& o : FPart.Outlines) {
      QPolygonF polygon;
      for (const auto& [x, y] : o)
        polygon << at(x, y);
      painter.drawPolygon(polygon);
    }
    for (const TPartPad& pad : FPart.Pads) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(pad.Number == 1 ? Qt::red : Qt::black);
      painter.drawEllipse(at(pad.X, pad.Y), pad.Pad / 2 * scale, pad.Pad / 2 * scale);
      painter.setBrush(Qt::white);
      painter.drawEllipse(at(pad.X, pad.Y), pad.Hole / 2 * scale, pad.Hole / 2 * scale);
    }
  }
  Preview->setPixmap(picture);
}
