#pragma once

// The one application object a widget test program needs, made before the first test and
// destroyed after the last. Tests run offscreen unless QT_QPA_PLATFORM says otherwise.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <ostream>

// Colours in failure messages as #rrggbb.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& c, std::ostream* os) {
  *os << c.name().toStdString();
}
QT_END_NAMESPACE

namespace testing_support {

// A caption as the user sees it: "[*]" shows as "*" while the window is modified and not at
// all otherwise. A top-level window's own title is the one Qt gave the window system.
inline QString ShownCaption(const QWidget* widget) {
  if (widget->isWindow() && widget->windowHandle())
    return widget->windowHandle()->title();
  QString caption = widget->windowTitle();
  caption.replace(QStringLiteral("[*]"),
                  widget->isWindowModified() ? QStringLiteral("*") : QString());
  return caption;
}

template <typename TApp> class QtTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApp = std::make_unique<TApp>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FArg0[8] = "test";
  char* FArgv[2] = {FArg0, nullptr};
  std::unique_ptr<TApp> FApp;
};

} // namespace testing_support

// Registers the environment with GoogleTest; use once per test program, at namespace scope.
#define TAVLIN_QT_TEST_APPLICATION(App)                                                            \
  static const auto* const gTavlinQtEnvironment =                                                  \
      ::testing::AddGlobalTestEnvironment(new ::testing_support::QtTestEnvironment<App>)
