/*
 * Lets the user choose a part from one list that holds the built-in families first and the library
 * parts after them; Family and LibraryPart split the list index between the two. Choosing an entry
 * runs FamilyChanged, which refills the boxes and then calls Rebuild; a change in a box calls
 * Rebuild directly. Rebuild sets FValid, the error text and the OK button, then redraws the
 * preview. FFilling holds Rebuild back while the boxes are being filled.
 */
#include "views/TPartDialog.h"

#include "model/TTavlin.h"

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
// Left free on all four sides, so a part is fitted into 220 by 140 pixels.
constexpr int PreviewMargin = 10;

// Values set by the program obey these limits too: they are rounded to two decimals and held
// between 0 and 20.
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

// A part of the library as a part: its points with their sizes and its outlines, in board
// units, which the drawing scales as it scales millimetres.
TPart PartOf(const TTavlin& board) {
  const auto d = [](const Real48& r) { return static_cast<double>(static_cast<long double>(r)); };
  TPart part;
  // HoleOut and HoleIn are doubled because TPartPad holds diameters, which DrawPart halves again
  // for its circles.
  for (const TBod* b = board.GetBody(); b; b = b->Next)
    part.Pads.push_back({d(b->X), d(b->Y), b->Number, 2 * d(b->HoleOut), 2 * d(b->HoleIn)});
  for (const TObrys* o = board.GetObrysy(); o; o = o->Next) {
    part.Outlines.emplace_back();
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      part.Outlines.back().emplace_back(d(v->X), d(v->Y));
  }
  return part;
}

// The pads as circles with their holes, pin 1 red, and the body's outlines, fitted into the
// picture.
void DrawPart(const TPart& part, QPixmap& picture) {
  // With nothing to include, the bounds below would keep their starting values and give a
  // meaningless scale.
  if (part.Pads.empty() && part.Outlines.empty())
    return;
  // The bounds start inside out, so the first point included replaces all four.
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  const auto include = [&](double x, double y, double r) {
    left = std::min(left, x - r);
    right = std::max(right, x + r);
    top = std::min(top, y - r);
    bottom = std::max(bottom, y + r);
  };
  for (const TPartPad& pad : part.Pads)
    include(pad.X, pad.Y, pad.Pad / 2);
  for (const TPartOutline& o : part.Outlines)
    for (const auto& [x, y] : o)
      include(x, y, 0);
  // The smaller of the two scales keeps the proportions and fits both directions: an extent of 22
  // by 7 gives min(220 / 22, 140 / 7) = 10. The floor of 1e-3 prevents a division by zero when all
  // points share one X or one Y.
  const double scale = std::min((PreviewWidth - 2 * PreviewMargin) / std::max(right - left, 1e-3),
                                (PreviewHeight - 2 * PreviewMargin) / std::max(bottom - top, 1e-3));
  const auto at = [&](double x, double y) {
    return QPointF(PreviewMargin + (x - left) * scale, PreviewMargin + (y - top) * scale);
  };
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::magenta, 1));
  for (const TPartOutline& o : part.Outlines) {
    QPolygonF polygon;
    for (const auto& [x, y] : o)
      polygon << at(x, y);
    // drawPolygon joins the last point to the first, so an outline needs no repeated end point.
    painter.drawPolygon(polygon);
  }
  painter.setPen(Qt::NoPen);
  for (const TPartPad& pad : part.Pads) {
    painter.setBrush(pad.Number == 1 ? Qt::red : Qt::black);
    painter.drawEllipse(at(pad.X, pad.Y), pad.Pad / 2 * scale, pad.Pad / 2 * scale);
    // The hole is painted over its pad in the white that DrawPreview fills the picture with, so it
    // looks open. The order of the two circles matters.
    painter.setBrush(Qt::white);
    painter.drawEllipse(at(pad.X, pad.Y), pad.Hole / 2 * scale, pad.Hole / 2 * scale);
  }
}

} // namespace

TPartDialog::TPartDialog(QWidget* parent, std::vector<TLibraryPart> library)
    : QDialog(parent), FLibrary(std::move(library)) {
  setWindowTitle(QString::fromUtf8("Vložit součástku"));
  FamilyBox = new QComboBox(this);
  // Families go in before library parts. Family and LibraryPart compute their positions from this
  // order, so another kind of entry must not be put between them.
  for (const TPartFamily& f : TPartFamily::All())
    FamilyBox->addItem(QString::fromStdString(f.Name() + " – " + f.Description()));
  for (const TLibraryPart& part : FLibrary)
    FamilyBox->addItem(QString::fromStdString(
        "Vlastní: " + part.Name + (part.Error.empty() ? "" : " (nečitelná: " + part.Error + ")")));
  PinsBox = new QSpinBox(this);
  PitchBox = new QComboBox(this);
  // A pitch outside the family's list can be typed here, so Rebuild has to cope with text that is
  // not a number.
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
  // The entry selected while the list was filled came before the connections above, so the boxes
  // are filled by this explicit call.
  FamilyChanged();
}

const TPartFamily* TPartDialog::Family() const {
  // An index of -1, for no selection, is treated as the first entry.
  const size_t index = static_cast<size_t>(std::max(0, FamilyBox->currentIndex()));
  return index < TPartFamily::All().size() ? &TPartFamily::All()[index] : nullptr;
}

const TLibraryPart* TPartDialog::LibraryPart() const {
  const size_t index = static_cast<size_t>(std::max(0, FamilyBox->currentIndex()));
  const size_t families = TPartFamily::All().size();
  // With 5 families and 2 library parts, index 6 gives FLibrary[1], while index 4 belongs to a
  // family and gives null. The pointer leads into FLibrary, so it must not outlive the dialog.
  return index >= families && index - families < FLibrary.size() ? &FLibrary[index - families]
                                                                 : nullptr;
}

// The boxes take the family's choices and defaults; a part of the library takes none.
void TPartDialog::FamilyChanged() {
  const TPartFamily* family = Family();
  for (QWidget* box : std::initializer_list<QWidget*>{PinsBox, PitchBox, RowBox, PadBox, HoleBox})
    box->setEnabled(family != nullptr);
  if (!family) {
    Rebuild();
    return;
  }
  const TPartFamily& f = *family;
  // The setters below emit the signals that Rebuild is connected to. The flag makes those calls
  // return at once, so no part is built from a mix of old and new values; the single Rebuild at
  // the end does the work.
  FFilling = true;
  // The range comes before the value because setValue clamps to it; a new QSpinBox stops at 99.
  PinsBox->setRange(1, 128);
  PinsBox->setValue(f.DefaultPins());
  PinsBox->setEnabled(f.HasPinChoice());
  PitchBox->clear();
  for (const double pitch : f.Pitches())
    PitchBox->addItem(Mm(pitch));
  RowBox->clear();
  for (const double row : f.Rows())
    RowBox->addItem(Mm(row));
  // Narrows the general enabling above: a family without row spacings has nothing to choose here.
  RowBox->setEnabled(!f.Rows().empty());
  // The defaults belong to the first pitch, the one the refilled box shows. A family must
  // therefore offer at least one pitch.
  PadBox->setValue(f.DefaultPad(f.Pitches().front()));
  HoleBox->setValue(f.DefaultHole(f.Pitches().front()));
  FFilling = false;
  Rebuild();
}

void TPartDialog::Rebuild() {
  if (FFilling)
    return;
  if (const TLibraryPart* part = LibraryPart()) {
    // Nothing is built for a library part, and FPart keeps its earlier contents; the chosen part
    // is reached through LibraryPart.
    FValid = part->Error.empty() && part->Fragment;
    ErrorLabel->setText(QString::fromStdString(part->Error));
    OkButton->setEnabled(FValid);
    DrawPreview();
    return;
  }
  // The list holds families and library parts and nothing else, so an index that LibraryPart turns
  // down belongs to a family.
  const TPartFamily& f = *Family();
  TPartParameters p;
  p.Pins = PinsBox->value();
  bool ok = false;
  const double pitch = QLocale().toDouble(PitchBox->currentText(), &ok);
  // Text that is not a number becomes pitch 0, and Build gives the verdict on it as on the other
  // parameters.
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

void TPartDialog::DrawPreview() {
  QPixmap picture(PreviewWidth, PreviewHeight);
  picture.fill(Qt::white);
  // A family that could not be built leaves the picture white, so the drawing of earlier
  // parameters does not linger.
  if (const TLibraryPart* part = LibraryPart()) {
    if (part->Fragment)
      DrawPart(PartOf(part->Fragment->Board()), picture);
  } else if (FValid) {
    DrawPart(FPart, picture);
  }
  Preview->setPixmap(picture);
}
