#pragma once

#include <QWidget>

// A window that the view assistant can ask to repaint its view.
class TInvForm : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  virtual void InvalidateView() = 0;
};
