/*
 * Checks how a message request becomes a Qt message box and how the result comes back. The static
 * functions CreateBox, AnswerOf and MessageText are tested separately, so no box is executed and
 * no click is simulated. Only the last test builds a handler object, because the parent chosen for
 * a box depends on the fallback window stored in it.
 */
#include "platform/qt/TQtMessageHandler.h"

#include "tests/QtTestEnvironment.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Widgets can't be constructed without a QApplication; a QCoreApplication or QGuiApplication isn't
// enough.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

struct BoxCase {
  TMsgDlgType Type;
  // A set of buttons joined with |, where 0 means none asked.
  TMsgDlgButtons Asked;
  QMessageBox::Icon Icon;
  QMessageBox::StandardButtons Shown;
  QMessageBox::StandardButton Default;
};

TEST(QtMessageHandlerTest, BoxHasTheIconOfItsTypeAndExactlyTheButtonsAsked) {
  const BoxCase cases[] = {
      {TMsgDlgType::mtWarning, Buttons(mbOK), QMessageBox::Warning, QMessageBox::Ok,
       QMessageBox::Ok},
      {TMsgDlgType::mtConfirmation, Buttons(mbYes) | Buttons(mbNo), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
      {TMsgDlgType::mtInformation, Buttons(mbOK), QMessageBox::Information, QMessageBox::Ok,
       QMessageBox::Ok},
      {TMsgDlgType::mtError, Buttons(mbOK) | Buttons(mbCancel), QMessageBox::Critical,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
      {TMsgDlgType::mtCustom, Buttons(mbAbort) | Buttons(mbRetry) | Buttons(mbIgnore),
       QMessageBox::NoIcon, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
       QMessageBox::Retry},
      // A box without any button could not be closed: it gets OK.
      {TMsgDlgType::mtWarning, 0, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
  };
  for (const BoxCase& c : cases) {
    std::unique_ptr<QMessageBox> box =
        TQtMessageHandler::CreateBox("Soubor", c.Type, c.Asked, nullptr);
    EXPECT_EQ(box->icon(), c.Icon);
    EXPECT_EQ(box->standardButtons(), c.Shown);
    // Maps the default push button back to its enum value; with no default set this gives NoButton
    // and the case fails.
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.Default);
    EXPECT_EQ(box->text(), QStringLiteral("Soubor"));
  }
}

TEST(QtMessageHandlerTest, AnswerIsThePressedButtonOrTheEscapeButton) {
  const TMsgDlgButtons yesNo = Buttons(mbYes) | Buttons(mbNo);
  EXPECT_EQ(TQtMessageHandler::AnswerOf(QMessageBox::Yes, yesNo), mbYes);
  EXPECT_EQ(TQtMessageHandler::AnswerOf(QMessageBox::No, yesNo), mbNo);
  // Closed with the window's close box.
  EXPECT_EQ(TQtMessageHandler::AnswerOf(QMessageBox::NoButton, yesNo), mbNo);
  EXPECT_EQ(TQtMessageHandler::AnswerOf(QMessageBox::NoButton, Buttons(mbOK)), mbOK);
  // Cancel takes precedence over No: Yes|No answers mbNo, but adding Cancel changes the answer to
  // mbCancel.
  EXPECT_EQ(TQtMessageHandler::AnswerOf(QMessageBox::NoButton, yesNo | Buttons(mbCancel)),
            mbCancel);
}

TEST(QtMessageHandlerTest, TextShowsFileNamesInUtf8AndGroupNamesInCodePage1250) {
  EXPECT_EQ(TQtMessageHandler::MessageText("Soubor \"d\xC5\xA1.tvl\" byl uložen."),
            QString::fromUtf8("Soubor \"dš.tvl\" byl uložen."));
  // 9A cannot start a UTF-8 character, so these bytes are read as code page 1250, where 9A E8 is
  // "šč". The carriage return becomes a line feed.
  EXPECT_EQ(TQtMessageHandler::MessageText("Skupina \x9A\xE8 byla rozpustena,\rdalsi"),
            QString::fromUtf8("Skupina šč byla rozpustena,\ndalsi"));
}

} // namespace

// With no window of the program active, a box still belongs to the program's main window,
// so it never opens loose behind the other windows; once that window is gone, to none.
TEST(QtMessageHandlerTest, WithoutAnActiveWindowABoxBelongsToTheFallbackWindow) {
  // An active window could be picked instead of the fallback, so the checks below need there to be
  // none.
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  TQtMessageHandler handler;
  EXPECT_EQ(handler.BoxParent(), nullptr);
  auto main = std::make_unique<QWidget>();
  handler.SetFallbackParent(main.get());
  EXPECT_EQ(handler.BoxParent(), main.get());
  // Destroys the window without telling the handler, which must not keep a dangling pointer.
  main.reset();
  EXPECT_EQ(handler.BoxParent(), nullptr);
}
