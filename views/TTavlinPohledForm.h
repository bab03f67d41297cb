#pragma once

#include "drawing/TBoardUnits.h"
#include "drawing/TPohled.h"
#include "editing/TNewObjects.h"
#include "views/TInvForm.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSettings;
class TEditTool;
class QStatusBar;
class QToolButton;
class TTavlinPohledAsistent;
class TWorkBox;
struct TViewSettings;

// The window of one view of a document: a tool bar over the work box and a status bar under
// it. It belongs to the document window that opened it and goes with it. It is a tool window
// of the program's main window: it stays above that window, but below the program's dialogs
// and message boxes and below other programs' windows.
class TTavlinPohledForm : public TInvForm {
  Q_OBJECT
public:
  // owner is the document window; the assistant is the document's keeper of view windows.
  TTavlinPohledForm(QWidget* owner, TTavlinPohledAsistent* asistent);
  ~TTavlinPohledForm() override;

  // The caption names the board by its name, or by what the document window calls its file
  // when the board has no name.
  void SetDocumentTitle(const QString& fileName);
  void InvalidateView() override;
  TWorkBox* GetWorkBox() const { return FWorkBox; }
  // Where the sizes of new objects are remembered for the user (nil: nowhere); they are read
  // at once and written at every change.
  void SetSettings(QSettings* settings);
  const TNewObjects& GetNewObjects() const { return FNewObjects; }
  // The dialogs of the tool row, for the marked objects or the one under the mouse; a message
  // when there is none.
  void OpenProperties();
  void OpenMove();
  void OpenPart();

  // The controls, in the order of the tool bar's layout.
  QWidget* SpeedPanel = nullptr;
  QToolButton* GridBtn = nullptr;
  QToolButton* ZoomInBtn = nullptr;
  QToolButton* ZoomOutBtn = nullptr;
  QComboBox* ComboBoxZoom = nullptr;
  QStatusBar* StatusBar = nullptr;
  // The second row: the drawing tools and dialogs (each with its key), the sizes of new objects
  // in mm and the group they go into.
  QWidget* ToolPanel = nullptr;
  QToolButton* RouteBtn = nullptr;
  QToolButton* PadBtn = nullptr;
  QToolButton* OutlineBtn = nullptr;
  QToolButton* PropertiesBtn = nullptr;
  QToolButton* MoveBtn = nullptr;
  QToolButton* PartBtn = nullptr; // "Vložit součástku..."
  QLineEdit* EditTrackWidth = nullptr;
  QLineEdit* EditPadDiameter = nullptr;
  QLineEdit* EditHoleDiameter = nullptr;
  QLabel* LabelNewSkupina = nullptr;
  // The hint of the tool at work, or why a size typed for new objects was refused.
  QLabel* HintPanel = nullptr;
  QToolButton* PointNoBtn = nullptr;
  QToolButton* PointOneBtn = nullptr;
  QToolButton* PointAllBtn = nullptr;
  QLineEdit* EditZoom = nullptr;
  QComboBox* ComboBoxModul = nullptr;
  QToolButton* CatchBtn = nullptr;
  QToolButton* ViewModeBtn = nullptr;
  QToolButton* SpojModeBtn = nullptr;
  QToolButton* ObrysModeBtn = nullptr;
  QComboBox* ComboTloustka = nullptr;
  QComboBox* ComboHoleOut = nullptr;
  QLabel* LabelTloustka = nullptr;
  QLabel* LabelDira = nullptr;
  QToolButton* ZoomFitBtn = nullptr;
  // The panels of the status bar: mouse position, dragged position, active group, and the
  // mouse position in millimetres or mils (a click switches), with the distance from the cross
  // of a right press while it is shown.
  QLabel* StatusPanels[4] = {};

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateSpeedPanel();
  void CreateSpeedButtons();
  void CreateBoxes();
  void FitSpeedPanel();
  void CreateStatusBar();
  void CreateToolPanel();
  QToolButton* ToolButton(const char* name, const char* text, const char* hint, Qt::Key key);
  QLineEdit* SizeBox(const char* name, const char* label, long double TNewObjects::*size);
  void ConnectTools();
  void ChooseTool(std::unique_ptr<TEditTool> tool, TEditMode mode);
  void SizeChange(QLineEdit* box, long double TNewObjects::*size);
  void ShowSizes();
  void ShowToolState();
  void ShowNewSkupina();
  void DropDrawingTool();
  void ShowHint(const QString& hint);
  void WorkBoxDoubleClick();
  void CreateUnitsPanel();
  void CreateLayout();
  void ConnectControls();
  void CenterOnScreen();

  void FormShow();
  void WorkBoxChangeActive(QObject* sender, TPohled pohled);
  void GridBtnClick();
  void CatchBtnClick();
  void PointNoBtnClick();
  void PointOneBtnClick();
  void PointAllBtnClick();
  void ViewModeBtnClick();
  void SpojModeBtnClick();
  void ObrysModeBtnClick();
  void ZoomInBtnClick();
  void ZoomOutBtnClick();
  void ZoomFitBtnClick();
  void ComboBoxZoomChange();
  void EditZoomChange();
  void ComboBoxZoomDblClick();
  void EditZoomDblClick();
  void ComboBoxZoomKeyDown(int key);
  void EditZoomKeyDown(int key);
  void ComboBoxModulChange();
  void ComboBoxModulKeyDown(int key);
  void ComboTloustkaChange();
  void ComboHoleOutChange();
  void UnitsPanelClick();
  // R and Shift+R turn the marked objects by 90 degrees, F and Shift+F mirror them, A places
  // a part; a tool chosen beside the mode's (a paste floating) has these keys first.
  bool CommandKey(const QKeyEvent& key);

  void ShowZoom();
  void ShowMeasure();

  void SetPointMode(TPointMode mode);
  void ApplyViewSettings(const TViewSettings& settings);
  void StoreViewSettings() const;
  QString ZoomText() const;
  void SetComboText(QComboBox* box, const QString& text);

  TWorkBox* FWorkBox = nullptr;
  TTavlinPohledAsistent* FAsistent = nullptr;
  QButtonGroup* FPointGroup = nullptr;
  QButtonGroup* FModeGroup = nullptr;
  bool FShownOnce = false;
  TLengthUnit FUnit = TLengthUnit::Millimetre;
  TNewObjects FNewObjects;
  QSettings* FSettings = nullptr;
};
