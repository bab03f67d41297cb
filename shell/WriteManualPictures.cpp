// Takes the screenshots of the manual from the program's own windows, drawn by the offscreen
// platform, so that the pictures always show the windows as they are built.
// usage: tavlin-manual-pictures OUTDIR BOARD
#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"
#include "shell/TDesignRuleDialog.h"
#include "shell/TFabricationDialog.h"
#include "shell/TMillingDialog.h"
#include "shell/TPrintCommands.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinMainForm.h"
#include "shell/TTavlinPrintLayoutForm.h"
#include "views/TPartDialog.h"
#include "views/TPropertiesDialog.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <iostream>

namespace {

// The mouse over a point of the box, as the window system reports it.
void MoveMouse(TWorkBox& box, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, box.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&box, &move);
}

bool Save(QWidget& widget, const QString& file) {
  QApplication::processEvents();
  if (widget.grab().save(file))
    return true;
  std::cerr << "tavlin-manual-pictures: cannot write " << file.toStdString() << "\n";
  return false;
}

// The point of the board nearest the middle of its list: the middle pad of the example.
TBod* MiddlePoint(const TTavlin& tavlin) {
  int count = 0;
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    ++count;
  TBod* bod = tavlin.GetBody();
  for (int i = 0; bod && i < count / 2; ++i)
    bod = bod->Next;
  return bod;
}

// The view in connection mode, every point shown, the grid on and the whole board in sight;
// the mouse over the middle pad, whose sizes the boxes then show.
void PrepareView(TTavlinPohledForm& view, const TTavlin& tavlin) {
  view.resize(780, 380);
  view.SpojModeBtn->click();
  view.PointAllBtn->click();
  view.GridBtn->click();
  TWorkBox* box = view.GetWorkBox();
  QTest::keyClick(box, Qt::Key_Home);
  QPoint at = box->rect().center();
  if (const TBod* bod = MiddlePoint(tavlin)) {
    const TCanvasWriter& writer = *box->GetCanvasWriter();
    at = QPoint(static_cast<int>(writer.BoardToScreenX(box->Pohled(), bod->X)),
                static_cast<int>(writer.BoardToScreenY(box->Pohled(), bod->Y)));
  }
  MoveMouse(*box, at);
}

// The exact values of the middle pad, marked, as Vlastnosti (E) shows them.
bool SaveProperties(TTavlinEditorForm& editor, TTavlinPohledForm& view, const QString& file) {
  TTavlin& tavlin = *editor.GetTavlin();
  tavlin.MarkOnlyBod(MiddlePoint(tavlin));
  tavlin.MarkOnlySpoj(nullptr);
  TPropertiesDialog dialog(&view, tavlin, view.GetWorkBox()->Pohled());
  dialog.show();
  return Save(dialog, file);
}

// The whole net of the first connection marked, as a press on a marked connection leaves it,
// with the mouse away over empty board.
bool SaveMarkedNet(TTavlinEditorForm& editor, TTavlinPohledForm& view, const QString& file) {
  TTavlin* tavlin = editor.GetTavlin();
  tavlin->MarkNet(tavlin->GetSpoje());
  TWorkBox* box = view.GetWorkBox();
  MoveMouse(*box, QPoint(12, 12));
  editor.GetAsistent()->RepaintAll();
  return Save(view, file);
}

// The design rule check of the example with the outlines of its group Napajeni as the board
// edge, which two pads come too near; and the milling settings as they start.
bool SaveChecks(TTavlinMainForm& mainForm, TTavlin& tavlin, const QDir& out) {
  QTemporaryDir home;
  QSettings settings(home.filePath(QStringLiteral("tavlin.ini")), QSettings::IniFormat);
  TDesignRuleDialog check(settings, &mainForm);
  check.SetDocument(&tavlin);
  check.ProfileBox->setCurrentIndex(check.ProfileBox->findText(QStringLiteral("Napajeni")));
  check.show();
  check.Run();
  bool saved = Save(check, out.filePath(QStringLiteral("kontrola-navrhu.png")));
  TMillingDialog milling(tavlin, settings, &mainForm);
  milling.show();
  saved = Save(milling, out.filePath(QStringLiteral("frezovani-g-kod.png"))) && saved;
  // A 14-pin DIP, no part of one's own.
  TPartDialog part(&mainForm, {});
  part.PinsBox->setValue(14);
  part.show();
  return Save(part, out.filePath(QStringLiteral("vlozit-soucastku.png"))) && saved;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: tavlin-manual-pictures OUTDIR BOARD\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TTavlinApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::cerr << "tavlin-manual-pictures: cannot create " << argv[1] << "\n";
    return 1;
  }
  TTavlinMainForm mainForm;
  mainForm.resize(640, 400);
  mainForm.show();
  TTavlinEditorForm* editor = mainForm.OpenDocumentWindow(QString::fromLocal8Bit(argv[2]));
  if (!editor) {
    std::cerr << "tavlin-manual-pictures: cannot read " << argv[2] << "\n";
    return 1;
  }
  editor->UpdateStatusBar();
  editor->TreeView->expandAll();
  mainForm.MdiArea()->activeSubWindow()->setGeometry(8, 8, 430, 240);
  TTavlinPohledForm* view = editor->PohledBtnClick();
  PrepareView(*view, *editor->GetTavlin());

  TTavlinPrintLayoutForm printSettings(&mainForm);
  printSettings.SetSettings(mainForm.PrintCommands().Settings());
  printSettings.show();
  TFabricationDialog fabrication(*editor->GetTavlin(), &mainForm);
  fabrication.show();

  bool saved = Save(mainForm, out.filePath(QStringLiteral("hlavni-okno.png")));
  saved = Save(*view, out.filePath(QStringLiteral("pohled.png"))) && saved;
  saved = SaveChecks(mainForm, *editor->GetTavlin(), out) && saved;
  saved = SaveProperties(*editor, *view, out.filePath(QStringLiteral("vlastnosti.png"))) && saved;
  saved = SaveMarkedNet(*editor, *view, out.filePath(QStringLiteral("oznacena-sit.png"))) && saved;
  saved = Save(printSettings, out.filePath(QStringLiteral("nastaveni-tisku.png"))) && saved;
  saved = Save(fabrication, out.filePath(QStringLiteral("podklady-pro-vyrobu.png"))) && saved;
  return saved ? 0 : 1;
}
