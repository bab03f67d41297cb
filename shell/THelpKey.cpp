#include "shell/THelpKey.h"

#include "shell/THelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {

const char* const HelpPageProperty = "helpPage";

// The windows of the program and their pages. The walk up from the focus widget stops at the
// first of them, so a document window in the main window has its own page.
struct TWindowPage {
  const char* ClassName;
  const char* Page;
};
// clang-format off
const TWindowPage WindowPages[] = {
    {"TPropertiesDialog", "kresleni.html#vlastnosti"},
    {"TMoveDialog", "kresleni.html#posunout"},
    {"TArrayDialog", "schranka.html#opakovat"},
    {"TPartDialog", "soucastky.html#vlozit"},
    {"TTavlinPohledForm", "pohled.html"},
    {"TTavlinPrintLayoutForm", "tisk.html#nastaveni"},
    {"QPrintPreviewDialog", "tisk.html#prikazy"},
    {"TFabricationDialog", "vyroba.html"},
    {"TMillingDialog", "frezovani.html"},
    {"TDesignRuleDialog", "kontrola.html"},
    {"TTavlinEditorForm", "okna.html#dokument"},
    {"THelpWindow", "index.html"},
    {"TTavlinMainForm", "okna.html"},
};
// clang-format on

bool IsF1(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier;
}

} // namespace

THelpKey::THelpKey(QObject* parent) : QObject(parent) {}

// The program's help window has no parent, so it goes here; one of a dialog goes with it.
THelpKey::~THelpKey() {
  delete FWindow;
}

QString THelpKey::PageFor(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant page = w->property(HelpPageProperty);
    if (page.isValid())
      return page.toString();
    for (const TWindowPage& known : WindowPages)
      if (w->inherits(known.ClassName))
        return QString::fromLatin1(known.Page);
  }
  return QStringLiteral("index.html");
}

THelpWindow* THelpKey::WindowFor(QWidget* modal) {
  if (!modal) {
    if (!FWindow)
      FWindow = new THelpWindow;
    return FWindow;
  }
  if (auto* own = modal->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly))
    return own;
  return new THelpWindow(modal);
}

THelpWindow* THelpKey::ShowHelpFor(QWidget* widget) {
  if (!widget)
    widget =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  return ShowPage(PageFor(widget));
}

THelpWindow* THelpKey::ShowPage(const QString& page) {
  FLast = WindowFor(QApplication::activeModalWidget());
  FLast->ShowPage(page);
  FLast->show();
  FLast->raise();
  FLast->activateWindow();
  return FLast;
}

// The key is claimed before any shortcut of the window could take it, so that F1 means the
// same everywhere, in a text box too.
bool THelpKey::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType())
    return false;
  if (event->type() == QEvent::ShortcutOverride && IsF1(event)) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && IsF1(event)) {
    ShowHelpFor(static_cast<QWidget*>(watched));
    return true;
  }
  return false;
}
