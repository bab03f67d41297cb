// The second tool row of the view window: the drawing tools and the dialogs of exact values,
// each with its key, the sizes of new objects and the group they go into.

#include "editing/TLengthParser.h"
#include "editing/TOutlineTool.h"
#include "editing/TPadTool.h"
#include "editing/TRouteTool.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "platform/qt/TavlinText.h"
#include "views/TLengthText.h"
#include "views/TMoveDialog.h"
#include "views/TPropertiesDialog.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TViewSettings.h"
#include "views/TWorkBox.h"

#include "drawing/TCanvasWriter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>

namespace {

// Where each size is remembered, and what it is at the first start.
struct TSizeKey {
  long double TNewObjects::*Size;
  const char* Key;
};
constexpr TSizeKey SizeKeys[] = {
    {&TNewObjects::TrackWidth, "pohled/newTrackWidth"},
    {&TNewObjects::PadDiameter, "pohled/newPadDiameter"},
    {&TNewObjects::HoleDiameter, "pohled/newHoleDiameter"},
};

const char* KeyOf(long double TNewObjects::*size) {
  for (const TSizeKey& k : SizeKeys)
    if (k.Size == size)
      return k.Key;
  return "";
}

} // namespace

QToolButton* TTavlinPohledForm::ToolButton(const char* name, const char* text, const char* hint,
                                           Qt::Key key) {
  auto* b = new QToolButton(ToolPanel);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(text));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  // A key of the window, not of the button: a button's own shortcut clicks it only after
  // showing it pressed for a while.
  auto* shortcut = new QAction(this);
  shortcut->setObjectName(QString::fromLatin1(name) + QStringLiteral("Key"));
  shortcut->setShortcut(QKeySequence(key));
  addAction(shortcut);
  connect(shortcut, &QAction::triggered, b, &QToolButton::click);
  b->setStatusTip(QString::fromUtf8(hint));
  b->setAccessibleName(QString::fromUtf8(text));
  ToolPanel->layout()->addWidget(b);
  return b;
}

QLineEdit* TTavlinPohledForm::SizeBox(const char* name, const char* label,
                                      long double TNewObjects::*size) {
  auto* text = new QLabel(QString::fromUtf8(label), ToolPanel);
  ToolPanel->layout()->addWidget(text);
  auto* box = new QLineEdit(ToolPanel);
  box->setObjectName(name);
  // As wide as a length of four decimals needs (0,0254 mm is a mil), 44 pixels at least.
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
  const QSize longest(box->fontMetrics().horizontalAdvance(LengthText(25.4L)) + 2 * 2 + 1,
                      box->fontMetrics().height());
  box->setFixedWidth(std::max(
      44, box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, longest, box).width()));
  box->setStatusTip(QString::fromUtf8(
      "V milimetrech, nebo s jednotkou mil, in, um; lze psát i součty a součiny (2.54*3)"));
  ToolPanel->layout()->addWidget(box);
  connect(box, &QLineEdit::textEdited, this, [this, box, size] { SizeChange(box, size); });
  connect(box, &QLineEdit::returnPressed, this, [this] {
    ShowSizes();
    FWorkBox->setFocus(Qt::OtherFocusReason);
  });
  return box;
}

void TTavlinPohledForm::CreateToolPanel() {
  ToolPanel = new QWidget(this);
  ToolPanel->setObjectName("ToolPanel");
  ToolPanel->setFixedHeight(29);
  auto* row = new QHBoxLayout(ToolPanel);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(3);
  RouteBtn = ToolButton("RouteBtn", "Spoj (X)",
                        "Kreslí spoje z bodu do bodu; klepnutí do prázdna přidá plošku", Qt::Key_X);
  PadBtn = ToolButton("PadBtn", "Ploška (P)", "Klepnutím položíte samostatnou plošku", Qt::Key_P);
  OutlineBtn = ToolButton("OutlineBtn", "Obrys (O)",
                          "Kreslí obrys po vrcholech, s Ctrl tažením obdélník", Qt::Key_O);
  PropertiesBtn = ToolButton("PropertiesBtn", "Vlastnosti (E)",
                             "Přesné hodnoty označených objektů nebo objektu pod myší", Qt::Key_E);
  MoveBtn =
      ToolButton("MoveBtn", "Posunout (M)",
                 "Posune označené objekty o zadanou vzdálenost nebo na zadanou polohu", Qt::Key_M);
  // Its key A is the work box's, as R and F are (CommandKey).
  PartBtn = new QToolButton(ToolPanel);
  PartBtn->setObjectName("PartBtn");
  PartBtn->setText(QString::fromUtf8("Součást (A)"));
  PartBtn->setAccessibleName(PartBtn->text());
  PartBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PartBtn->setAutoRaise(true);
  PartBtn->setFocusPolicy(Qt::NoFocus);
  PartBtn->setStatusTip(
      QString::fromUtf8("Vloží součástku podle druhu a rozměrů, klepnutím ji položíte"));
  ToolPanel->layout()->addWidget(PartBtn);
  for (QToolButton* b : {RouteBtn, PadBtn, OutlineBtn})
    b->setCheckable(true);
  EditTrackWidth = SizeBox("EditTrackWidth", "Nový spoj:", &TNewObjects::TrackWidth);
  EditPadDiameter = SizeBox("EditPadDiameter", "ploška:", &TNewObjects::PadDiameter);
  EditHoleDiameter = SizeBox("EditHoleDiameter", "díra:", &TNewObjects::HoleDiameter);
  auto* mm = new QLabel(QStringLiteral("mm"), ToolPanel);
  row->addWidget(mm);
  LabelNewSkupina = new QLabel(ToolPanel);
  LabelNewSkupina->setObjectName("LabelNewSkupina");
  LabelNewSkupina->setStatusTip(QString::fromUtf8(
      "Skupina, do které přijdou nové objekty: vybraná ve stromu dokumentu, jinak skupina bodu, "
      "od kterého spoj začíná, jinak skupina „Nová skupina“"));
  LabelNewSkupina->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(LabelNewSkupina, 1);
  HintPanel = new QLabel(StatusBar);
  HintPanel->setObjectName("HintPanel");
  HintPanel->setMinimumWidth(0);
  HintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  HintPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar->addWidget(HintPanel, 2);
  if (FAsistent)
    FNewObjects.SelectedSkupina = [asistent = FAsistent] { return asistent->GetSelectedSkupina(); };
  ShowSizes();
}

void TTavlinPohledForm::ConnectTools() {
  connect(RouteBtn, &QToolButton::clicked, this, [this] {
    ChooseTool(std::make_unique<TRouteTool>(FWorkBox->GetToolHost(), FNewObjects), EditSpoje);
  });
  connect(PadBtn, &QToolButton::clicked, this, [this] {
    ChooseTool(std::make_unique<TPadTool>(FWorkBox->GetToolHost(), FNewObjects), EditSpoje);
  });
  connect(OutlineBtn, &QToolButton::clicked, this, [this] {
    ChooseTool(std::make_unique<TOutlineTool>(FWorkBox->GetToolHost(), FNewObjects), EditObrysy);
  });
  connect(PropertiesBtn, &QToolButton::clicked, this, &TTavlinPohledForm::OpenProperties);
  connect(MoveBtn, &QToolButton::clicked, this, &TTavlinPohledForm::OpenMove);
  connect(PartBtn, &QToolButton::clicked, this, &TTavlinPohledForm::OpenPart);
  FWorkBox->SetOnHintChange([this](QObject*) { ShowToolState(); });
  FWorkBox->SetOnDoubleClick([this](QObject*) { WorkBoxDoubleClick(); });
}

// The route and pad tools find points as connection mode does, the outline tool works on
// outlines: the view goes into that mode first, and Esc leaves it there.
void TTavlinPohledForm::ChooseTool(std::unique_ptr<TEditTool> tool, TEditMode mode) {
  if (!FWorkBox->GetCanvasWriter())
    return;
  if (FWorkBox->Pohled().EditMode != mode) {
    (mode == EditSpoje ? SpojModeBtn : ObrysModeBtn)->setChecked(true);
    FWorkBox->SetEditMode(mode);
  }
  FWorkBox->ChooseTool(std::move(tool));
  FWorkBox->setFocus(Qt::OtherFocusReason);
  ShowToolState();
}

// A drawing tool finds what it draws from as its mode does: a mode chosen by the user ends it.
void TTavlinPohledForm::DropDrawingTool() {
  if (dynamic_cast<const TDrawingTool*>(FWorkBox->GetChosenTool()))
    FWorkBox->ChooseTool(nullptr);
}

void TTavlinPohledForm::ShowToolState() {
  const TEditTool* chosen = FWorkBox->GetChosenTool();
  RouteBtn->setChecked(dynamic_cast<const TRouteTool*>(chosen));
  PadBtn->setChecked(dynamic_cast<const TPadTool*>(chosen));
  OutlineBtn->setChecked(dynamic_cast<const TOutlineTool*>(chosen));
  ShowHint(QString::fromStdString(FWorkBox->GetHint()));
  ShowNewSkupina();
}

// The panel may be too narrow for the whole hint: the main window's status bar shows it whole
// while the mouse is over the panel.
void TTavlinPohledForm::ShowHint(const QString& hint) {
  HintPanel->setText(hint);
  HintPanel->setStatusTip(hint);
}

void TTavlinPohledForm::ShowNewSkupina() {
  TSkupina* selected = FAsistent ? FAsistent->GetSelectedSkupina() : nullptr;
  LabelNewSkupina->setText(
      QString::fromUtf8("Do skupiny: ") +
      (selected ? NameToQString(selected->Name.View()) : QString::fromUtf8("(nevybrána)")));
}

// A size that cannot be read, or is not above zero, keeps the one before; the reason shows
// where the tool's hint does.
void TTavlinPohledForm::SizeChange(QLineEdit* box, long double TNewObjects::*size) {
  const TLength length = TLengthParser::Parse(box->text().toStdString());
  if (!length.Ok || length.Units <= 0) {
    ShowHint(QString::fromStdString(length.Ok ? std::string("Velikost musí být větší než nula.")
                                              : length.Error));
    return;
  }
  FNewObjects.*size = length.Units;
  ShowHint(QString::fromStdString(FWorkBox->GetHint()));
  if (FSettings)
    FSettings->setValue(QString::fromLatin1(KeyOf(size)), static_cast<double>(length.Units));
}

void TTavlinPohledForm::ShowSizes() {
  EditTrackWidth->setText(LengthText(FNewObjects.TrackWidth));
  EditPadDiameter->setText(LengthText(FNewObjects.PadDiameter));
  EditHoleDiameter->setText(LengthText(FNewObjects.HoleDiameter));
}

void TTavlinPohledForm::SetSettings(QSettings* settings) {
  FSettings = settings;
  if (!settings)
    return;
  for (const TSizeKey& k : SizeKeys) {
    bool ok = false;
    const double units = settings->value(QString::fromLatin1(k.Key)).toDouble(&ok);
    if (ok && units > 0)
      FNewObjects.*(k.Size) = units;
  }
  ShowSizes();
  ApplyViewSettings(TViewSettings::Load(*settings));
}

void TTavlinPohledForm::OpenProperties() {
  TCanvasWriter* writer = FWorkBox->GetCanvasWriter();
  if (!writer || !writer->Document)
    return;
  TPropertiesDialog dialog(this, *writer->Document, FWorkBox->Pohled());
  if (dialog.IsEmpty()) {
    ShowHint(
        QString::fromUtf8("Vlastnosti: označte objekty nebo najeďte myší na bod, spoj či obrys"));
    return;
  }
  dialog.exec();
}

void TTavlinPohledForm::OpenMove() {
  TCanvasWriter* writer = FWorkBox->GetCanvasWriter();
  if (!writer || !writer->Document)
    return;
  TMoveDialog dialog(this, *writer->Document, FWorkBox->Pohled());
  if (dialog.IsEmpty()) {
    ShowHint(QString::fromUtf8("Posunout o...: označte objekty, které chcete posunout"));
    return;
  }
  dialog.exec();
}

// A double click on an object in connection or outline mode (no tool chosen) shows its
// properties: the first press of it has marked the object.
void TTavlinPohledForm::WorkBoxDoubleClick() {
  const TPohled& p = FWorkBox->Pohled();
  if (FWorkBox->GetChosenTool())
    return;
  const bool onObject = (p.EditMode == EditSpoje && (p.ActiveBod || p.ActiveSpoj)) ||
                        (p.EditMode == EditObrysy && (p.ActiveObrys || p.ActiveObrysBod));
  if (onObject)
    OpenProperties();
}
