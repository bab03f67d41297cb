/*
 * Connects the controls of a view window to its work box, which holds the view state (zoom, modes,
 * grid) and does the drawing. User actions go from a control's handler to the work box; callbacks
 * set in the constructor bring changes back to the status panels and zoom boxes. An event filter
 * adds the command keys, the double clicks that swap the two zoom boxes, and the Enter key in the
 * zoom and module boxes. The window is listed with its assistant, which asks for repaints through
 * InvalidateView, and it leaves that list on closing.
 */
#include "views/TTavlinPohledForm.h"

#include "drawing/TCanvasWriter.h"
#include "editing/TPartReferences.h"
#include "model/TTavlin.h"
#include "platform/qt/TavlinText.h"
#include "views/TEditCommands.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TViewSettings.h"
#include "views/TWorkBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

// How long a message of a command stays in the status bar, in milliseconds.
constexpr int MessageTime = 5000;

// Qt reports the Enter key of the keypad as Key_Enter and the main one as Key_Return.
bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString FormatPosition(long double x, long double y) {
  // Fixed point with two decimals and the locale's decimal separator, without grouping.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<double>(x), 'f', 2) + QStringLiteral(" : ") +
         locale.toString(static_cast<double>(y), 'f', 2);
}

} // namespace

TTavlinPohledForm::TTavlinPohledForm(QWidget* owner, TTavlinPohledAsistent* asistent)
    : TInvForm(owner, Qt::Tool), FAsistent(asistent) {
  // Closing deletes the window, so a pointer to it must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Pohled"));
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  CreateSpeedPanel();
  CreateStatusBar();
  CreateToolPanel();
  FWorkBox = new TWorkBox(this);
  FWorkBox->setObjectName("WorkBox");
  FWorkBox->SetOnChangeActive(
      [this](QObject* sender, TPohled pohled) { WorkBoxChangeActive(sender, pohled); });
  FWorkBox->SetOnZoomChange([this](QObject*) { ShowZoom(); });
  FWorkBox->ZoomToFitWhenShown();
  FWorkBox->SetOnMeasureChange([this](QObject*) { ShowMeasure(); });
  CreateLayout();
  // From here on eventFilter sees the work box's key presses before the work box does.
  FWorkBox->installEventFilter(this);
  // Wide enough for the second tool row with the name of a group after it.
  constexpr int GroupNameRoom = 160;
  // A tool panel 500 wide asks for 660 and gets the minimum of 760; one 700 wide gives 860.
  resize(std::max(760, ToolPanel->sizeHint().width() + GroupNameRoom), 285);

  // Both the assistant and its writer may be null; the title then has no document name.
  TCanvasWriter* writer = asistent ? asistent->GetCanvasWriter() : nullptr;
  FWorkBox->SetCanvasWriter(writer);
  FWorkBox->SetAsistent(asistent);
  const std::string name = writer && writer->Document ? writer->Document->GetName() : "";
  // "[*]": the marker of unsaved changes in the document, which the document window sets.
  setWindowTitle(QStringLiteral("Pohled: ") + NameToQString(name) + QStringLiteral("[*]"));

  // Selected by the program, so no change handler runs: the boxes show the work box's own zoom
  // 100 and module 2500 until the user picks or types a value.
  ComboBoxZoom->setCurrentIndex(4);
  ComboBoxModul->setCurrentIndex(3);
  ConnectControls();
  ConnectTools();
  ShowToolState();
  CenterOnScreen();
}

TTavlinPohledForm::~TTavlinPohledForm() = default;

// Only the user's picks and keystrokes count as changes of a box; texts the program writes
// into the boxes run no handler.
void TTavlinPohledForm::ConnectControls() {
  // clicked comes from the user's clicks and not from setChecked, so ApplyViewSettings can set the
  // buttons without running these handlers and storing the settings again.
  connect(GridBtn, &QToolButton::clicked, this, &TTavlinPohledForm::GridBtnClick);
  connect(CatchBtn, &QToolButton::clicked, this, &TTavlinPohledForm::CatchBtnClick);
  connect(PointNoBtn, &QToolButton::clicked, this, &TTavlinPohledForm::PointNoBtnClick);
  connect(PointOneBtn, &QToolButton::clicked, this, &TTavlinPohledForm::PointOneBtnClick);
  connect(PointAllBtn, &QToolButton::clicked, this, &TTavlinPohledForm::PointAllBtnClick);
  connect(ViewModeBtn, &QToolButton::clicked, this, &TTavlinPohledForm::ViewModeBtnClick);
  connect(SpojModeBtn, &QToolButton::clicked, this, &TTavlinPohledForm::SpojModeBtnClick);
  connect(ObrysModeBtn, &QToolButton::clicked, this, &TTavlinPohledForm::ObrysModeBtnClick);
  connect(ZoomInBtn, &QToolButton::clicked, this, &TTavlinPohledForm::ZoomInBtnClick);
  connect(ZoomOutBtn, &QToolButton::clicked, this, &TTavlinPohledForm::ZoomOutBtnClick);
  connect(ZoomFitBtn, &QToolButton::clicked, this, &TTavlinPohledForm::ZoomFitBtnClick);
  connect(EditZoom, &QLineEdit::textEdited, this, &TTavlinPohledForm::EditZoomChange);
  // Picking from the list and typing arrive as two different signals, hence the two connections.
  // lineEdit() is null for a box that is not editable, so the boxes passed here must already be
  // editable.
  const auto onUserChange = [this](QComboBox* box, void (TTavlinPohledForm::*handler)()) {
    connect(box, &QComboBox::textActivated, this, handler);
    connect(box->lineEdit(), &QLineEdit::textEdited, this, handler);
  };
  onUserChange(ComboBoxZoom, &TTavlinPohledForm::ComboBoxZoomChange);
  onUserChange(ComboBoxModul, &TTavlinPohledForm::ComboBoxModulChange);
  onUserChange(ComboTloustka, &TTavlinPohledForm::ComboTloustkaChange);
  onUserChange(ComboHoleOut, &TTavlinPohledForm::ComboHoleOutChange);
}

void TTavlinPohledForm::SetDocumentTitle(const QString& fileName) {
  TCanvasWriter* writer = FWorkBox->GetCanvasWriter();
  // The document's own name comes first; the file name stands in when there is no document or its
  // name is empty.
  const std::string name = writer && writer->Document ? writer->Document->GetName() : "";
  setWindowTitle(QStringLiteral("Pohled: ") + (name.empty() ? fileName : NameToQString(name)) +
                 QStringLiteral("[*]"));
}

void TTavlinPohledForm::InvalidateView() {
  FWorkBox->Invalidate();
}

void TTavlinPohledForm::showEvent(QShowEvent* event) {
  TInvForm::showEvent(event);
  FormShow();
}

void TTavlinPohledForm::FormShow() {
  // With the focus on the work box, the command keys work as soon as the window is shown.
  FWorkBox->setFocus(Qt::OtherFocusReason);
}

// The window leaves the assistant's list before it goes; closing also destroys it.
void TTavlinPohledForm::closeEvent(QCloseEvent* event) {
  // The destroyed signal that the assistant listens to calls RemovePohled a second time; it then
  // finds no entry and does nothing.
  if (FAsistent)
    FAsistent->RemovePohled(this);
  event->accept();
}

bool TTavlinPohledForm::eventFilter(QObject* watched, QEvent* event) {
  // A false answer from CommandKey lets the work box handle the key itself.
  if (watched == FWorkBox && event->type() == QEvent::KeyPress)
    return CommandKey(*static_cast<QKeyEvent*>(event));
  if (watched == StatusPanels[3] && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    UnitsPanelClick();
    return true;
  }
  // The line edit inside an editable combo box is an object of its own, so an event may name
  // either one as watched.
  const bool inZoomBox = watched == ComboBoxZoom || watched == ComboBoxZoom->lineEdit();
  const bool inModulBox = watched == ComboBoxModul || watched == ComboBoxModul->lineEdit();
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ComboBoxZoom->lineEdit()) {
      ComboBoxZoomDblClick();
      return true;
    }
    if (watched == EditZoom) {
      EditZoomDblClick();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys go on to the box, where they are typed as usual.
    if (!IsEnter(key))
      return false;
    if (inZoomBox) {
      ComboBoxZoomKeyDown(key);
      return true;
    }
    if (watched == EditZoom) {
      EditZoomKeyDown(key);
      return true;
    }
    if (inModulBox) {
      ComboBoxModulKeyDown(key);
      return true;
    }
  }
  return TInvForm::eventFilter(watched, event);
}

bool TTavlinPohledForm::CommandKey(const QKeyEvent& key) {
  // Keys are left alone while a tool is chosen. Shift and the keypad flag are masked out, and any
  // other modifier refuses the key: Ctrl+R, for instance, does not turn anything.
  if (FWorkBox->GetChosenTool() || (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
    return false;
  // Shift reverses a command: R turns by 90 and Shift+R by -90, F mirrors with true and Shift+F
  // with false. Shift+A is not a command and falls through to the final false.
  const bool shift = key.modifiers() & Qt::ShiftModifier;
  TEditCommands commands(*FWorkBox);
  QString message;
  if (key.key() == Qt::Key_R)
    message = commands.Turn(shift ? -90 : 90);
  else if (key.key() == Qt::Key_F)
    message = commands.Mirror(!shift);
  else if (key.key() == Qt::Key_A && !shift)
    OpenPart();
  else
    return false;
  // OpenPart shows its own message, so after A this one is still empty and does not overwrite it.
  if (!message.isEmpty())
    StatusBar->showMessage(message, MessageTime);
  // The key counts as handled even when the command had nothing to say.
  return true;
}

void TTavlinPohledForm::OpenPart() {
  // An empty answer leaves the status bar as it is.
  const QString message = TEditCommands(*FWorkBox).PlacePartWithDialog(this);
  if (!message.isEmpty())
    StatusBar->showMessage(message, MessageTime);
}

// Refreshes the status panels and the two size boxes from the view state handed over: panel 0
// shows the mouse position, panel 1 the drag, panel 2 the pin or group, and panel 3 the
// measurement.
void TTavlinPohledForm::WorkBoxChangeActive(QObject*, TPohled pohled) {
  StatusPanels[0]->setText(FormatPosition(pohled.MouseX, pohled.MouseY));
  StatusPanels[1]->setFrameShadow(pohled.ButtonDown ? QFrame::Raised : QFrame::Sunken);
  // The drag is shown when both of its coordinates are set; otherwise dashes take its place.
  StatusPanels[1]->setText(pohled.DragX && pohled.DragY
                               ? FormatPosition(*pohled.DragX, *pohled.DragY)
                               : QStringLiteral("- : -"));
  const TCanvasWriter* writer = FWorkBox->GetCanvasWriter();
  // Without a document the pin stays empty, and the panel falls back to the active group.
  const std::string pin = writer && writer->Document
                              ? TPartReferences::PinOf(*writer->Document, pohled.ActiveBod)
                              : std::string();
  if (!pin.empty())
    StatusPanels[2]->setText(NameToQString(pin)); // a pad of a part: the part and the pin
  else
    StatusPanels[2]->setText(pohled.ActiveSkupina ? NameToQString(pohled.ActiveSkupina->Name.View())
                                                  : QString::fromUtf8("Žádná skupina ve výběru"));
  // These texts come from the work box. Writing them does not run the boxes' change handlers, so
  // nothing is sent back to it.
  SetComboText(ComboTloustka, FWorkBox->GetThicknessText());
  SetComboText(ComboHoleOut, FWorkBox->GetHoleText());
  // Thickness and hole size can be entered only in the EditSpoje mode.
  const bool spoje = pohled.EditMode == EditSpoje;
  ComboTloustka->setEnabled(spoje);
  ComboHoleOut->setEnabled(spoje);
  ShowNewSkupina();
  ShowMeasure();
}

// In the locale's numbers, as the other panels show positions.
void TTavlinPohledForm::ShowMeasure() {
  const QLocale locale;
  // The formatter gets the locale's decimal point and minus sign as plain strings.
  const TNumberFormat format{locale.decimalPoint().toStdString(),
                             locale.negativeSign().toStdString()};
  StatusPanels[3]->setText(
      QString::fromStdString(TBoardUnits::PanelText(FWorkBox->Measure(), FUnit, format)));
}

// Millimetres and mils take turns. A panel that has shown nothing yet stays empty.
void TTavlinPohledForm::UnitsPanelClick() {
  FUnit = FUnit == TLengthUnit::Millimetre ? TLengthUnit::Mil : TLengthUnit::Millimetre;
  if (!StatusPanels[3]->text().isEmpty())
    ShowMeasure();
}

void TTavlinPohledForm::GridBtnClick() {
  FWorkBox->Pohled().GridVisible = GridBtn->isChecked();
  // The grid is part of the picture, so the view is marked for repainting; CatchBtnClick changes a
  // flag and asks for no repaint.
  FWorkBox->Invalidate();
  StoreViewSettings();
}

void TTavlinPohledForm::CatchBtnClick() {
  FWorkBox->Pohled().Catch = CatchBtn->isChecked();
  StoreViewSettings();
}

void TTavlinPohledForm::SetPointMode(TPointMode mode) {
  FWorkBox->Pohled().PointMode = mode;
  FWorkBox->Invalidate();
  StoreViewSettings();
}

// The next view starts as the user set up this one.
void TTavlinPohledForm::StoreViewSettings() const {
  // Without a settings store the choices last as long as this window.
  if (!FSettings)
    return;
  const TPohled& p = FWorkBox->Pohled();
  // The values are matched by position: the edit mode comes before the point mode, and both must
  // stay in the order in which TViewSettings declares them.
  TViewSettings{p.GridVisible, p.Catch, p.EditMode, p.PointMode}.Store(*FSettings);
}

void TTavlinPohledForm::ApplyViewSettings(const TViewSettings& v) {
  GridBtn->setChecked(v.Grid);
  CatchBtn->setChecked(v.Catch);
  QToolButton* const points[] = {PointNoBtn, PointOneBtn, PointAllBtn};
  // The mode's value is the array index, so this array and the one below must follow the order of
  // their enums. Adding a mode means extending the array too.
  points[v.PointMode]->setChecked(true);
  QToolButton* const modes[] = {ViewModeBtn, SpojModeBtn, ObrysModeBtn};
  modes[v.EditMode]->setChecked(true);
  TPohled& p = FWorkBox->Pohled();
  p.GridVisible = v.Grid;
  p.Catch = v.Catch;
  p.PointMode = v.PointMode;
  // The edit mode goes through SetEditMode, as it does from the mode buttons, while the other
  // three values are written straight into the view state.
  FWorkBox->SetEditMode(v.EditMode);
}

void TTavlinPohledForm::PointNoBtnClick() {
  SetPointMode(PointNo);
}
void TTavlinPohledForm::PointOneBtnClick() {
  SetPointMode(PointOne);
}
void TTavlinPohledForm::PointAllBtnClick() {
  SetPointMode(PointAll);
}
void TTavlinPohledForm::ViewModeBtnClick() {
  // As in the other two mode handlers, the drawing tool is dropped before the mode changes, and
  // the settings are stored last, when the new mode is in force.
  DropDrawingTool();
  FWorkBox->SetEditMode(EditView);
  StoreViewSettings();
}
void TTavlinPohledForm::SpojModeBtnClick() {
  DropDrawingTool();
  FWorkBox->SetEditMode(EditSpoje);
  StoreViewSettings();
}
void TTavlinPohledForm::ObrysModeBtnClick() {
  DropDrawingTool();
  FWorkBox->SetEditMode(EditObrysy);
  StoreViewSettings();
}

QString TTavlinPohledForm::ZoomText() const {
  return QString::number(FWorkBox->Pohled().Zoom) + u'%';
}

void TTavlinPohledForm::SetComboText(QComboBox* box, const QString& text) {
  // This replaces the shown text and leaves the current index alone. The zoom buttons step from
  // that index, not from the text.
  box->setEditText(text);
}

// With the edit box shown the zoom moves by 1 %; with the list shown it moves to the next
// item. Either way the box then shows the zoom in force.
void TTavlinPohledForm::ZoomInBtnClick() {
  // isHidden tells whether the box itself was hidden, so the answer is right even while the whole
  // window is not on screen.
  if (!EditZoom->isHidden()) {
    const uint16_t zoom = FWorkBox->Pohled().Zoom;
    // At 65535 the zoom stays, because adding 1 would wrap a 16-bit value round to 0.
    FWorkBox->SetZoom(zoom == UINT16_MAX ? zoom : static_cast<uint16_t>(zoom + 1));
    EditZoom->setText(ZoomText());
    return;
  }
  const int index = ComboBoxZoom->currentIndex();
  // With no item selected the first one is taken; at the last item the index stays where it is.
  if (index < 0)
    ComboBoxZoom->setCurrentIndex(0);
  else if (index + 1 < ComboBoxZoom->count())
    ComboBoxZoom->setCurrentIndex(index + 1);
  // setCurrentIndex does not run ComboBoxZoomChange, so the new zoom has to be passed on here. The
  // text is then read back from the view state.
  FWorkBox->SetZoomText(ComboBoxZoom->currentText());
  SetComboText(ComboBoxZoom, ZoomText());
}

void TTavlinPohledForm::ZoomOutBtnClick() {
  if (!EditZoom->isHidden()) {
    const uint16_t zoom = FWorkBox->Pohled().Zoom;
    // At 0 the zoom stays, because subtracting 1 would wrap round to 65535.
    FWorkBox->SetZoom(zoom == 0 ? zoom : static_cast<uint16_t>(zoom - 1));
    EditZoom->setText(ZoomText());
    return;
  }
  const int index = ComboBoxZoom->currentIndex();
  // At the first item, or with none selected, the index stays and the text in the box is applied
  // again.
  if (index > 0)
    ComboBoxZoom->setCurrentIndex(index - 1);
  FWorkBox->SetZoomText(ComboBoxZoom->currentText());
  SetComboText(ComboBoxZoom, ZoomText());
}

void TTavlinPohledForm::ZoomFitBtnClick() {
  // Neither zoom box is written here; ShowZoom, which the constructor gave to the work box as a
  // callback, fills both.
  FWorkBox->ZoomToFit();
}

// A zoom the work box chose itself, shown as the zoom buttons show theirs, in both boxes: the
// hidden one shows it too when it comes back.
void TTavlinPohledForm::ShowZoom() {
  EditZoom->setText(ZoomText());
  SetComboText(ComboBoxZoom, ZoomText());
}

void TTavlinPohledForm::ComboBoxZoomChange() {
  // Runs at each keystroke and leaves the box's text alone, so a half-typed number is not
  // rewritten under the user. Enter is what replaces it with the zoom in force.
  FWorkBox->SetZoomText(ComboBoxZoom->currentText());
}

void TTavlinPohledForm::EditZoomChange() {
  FWorkBox->SetZoomText(EditZoom->text());
}

// The box switched to takes the focus, since the user is about to type into it.
void TTavlinPohledForm::ComboBoxZoomDblClick() {
  // The text is brought up to date before the swap, since this box may have been hidden while the
  // zoom changed. The focus comes after show because a hidden widget cannot take it at once.
  EditZoom->setText(ZoomText());
  ComboBoxZoom->hide();
  EditZoom->show();
  EditZoom->setFocus(Qt::OtherFocusReason);
}

void TTavlinPohledForm::EditZoomDblClick() {
  SetComboText(ComboBoxZoom, ZoomText());
  EditZoom->hide();
  ComboBoxZoom->show();
  ComboBoxZoom->setFocus(Qt::OtherFocusReason);
}

void TTavlinPohledForm::ComboBoxZoomKeyDown(int key) {
  if (!IsEnter(key))
    return;
  // What was typed has already been applied keystroke by keystroke, so Enter just shows the zoom
  // in force and returns the focus to the work box, where the command keys are read.
  SetComboText(ComboBoxZoom, ZoomText());
  FWorkBox->setFocus(Qt::OtherFocusReason);
}

void TTavlinPohledForm::EditZoomKeyDown(int key) {
  if (!IsEnter(key))
    return;
  EditZoom->setText(ZoomText());
  FWorkBox->setFocus(Qt::OtherFocusReason);
}

void TTavlinPohledForm::ComboBoxModulChange() {
  // Like the zoom, the module is passed on while it is being typed.
  FWorkBox->SetModulText(ComboBoxModul->currentText());
}

void TTavlinPohledForm::ComboBoxModulKeyDown(int key) {
  if (!IsEnter(key))
    return;
  // Text that the work box did not take over is replaced here by the module it really uses.
  SetComboText(ComboBoxModul, FWorkBox->GetModulText());
  FWorkBox->setFocus(Qt::OtherFocusReason);
}

void TTavlinPohledForm::ComboTloustkaChange() {
  // The box is not rewritten here; WorkBoxChangeActive later shows the work box's own text in it,
  // and the same holds for the hole size below.
  FWorkBox->SetThicknessText(ComboTloustka->currentText());
}

void TTavlinPohledForm::ComboHoleOutChange() {
  FWorkBox->SetHoleText(ComboHoleOut->currentText());
}
