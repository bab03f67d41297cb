#pragma once

#include "shell/THelpWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// F1 in any window of the program opens the manual at the page about that window. It watches
// the keys of the whole application, so the windows need not know of it. A window names its
// page in the dynamic property "helpPage"; the program's own windows are known by their class.
class THelpKey : public QObject {
  Q_OBJECT
public:
  explicit THelpKey(QObject* parent = nullptr);
  ~THelpKey() override;

  // The page about the widget's window: the nearest "helpPage" up its parents, else that of
  // the nearest window of a known class, else the contents.
  static QString PageFor(const QWidget* widget);
  // Opens the help window at the page about the widget, the focus widget when none is given.
  // While a modal dialog is up, the help window is one of the dialog's, which it would
  // otherwise block.
  THelpWindow* ShowHelpFor(QWidget* widget = nullptr);
  // Opens the help window at a page of the manual ("index.html", "pohled.html#mys").
  THelpWindow* ShowPage(const QString& page);
  // The help window opened last; nil before the first.
  THelpWindow* HelpWindow() const { return FLast; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  THelpWindow* WindowFor(QWidget* modal);

  QPointer<THelpWindow> FWindow; // the program's, outside modal dialogs
  QPointer<THelpWindow> FLast;
};
