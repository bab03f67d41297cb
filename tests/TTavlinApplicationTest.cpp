#include "shell/TTavlinApplication.h"

#include "tests/QtTestEnvironment.h"

#include "platform/PlatformErrors.h"
#include "tests/TestSupport.h"

#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <memory>

TAVLIN_QT_TEST_APPLICATION(TTavlinApplication);

namespace {

// An object whose handling of a user event throws.
class TThrowingObject : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User)
      throw InOutError("read error: Input/output error");
    return QObject::event(e);
  }
};

// Answers every message by running a step, as a box with its own message loop could.
class TReenteringHandler : public TRecordingMessageHandler {
public:
  std::function<void()> OnMessage;
  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type,
                        TMsgDlgButtons buttons) override {
    const TMsgDlgBtn answer = TRecordingMessageHandler::MessageDlg(text, type, buttons);
    if (OnMessage)
      OnMessage();
    return answer;
  }
};

TEST(TavlinApplicationTest, AnErrorOutOfAnEventHandlerIsShownOnceAndTheProgramGoesOn) {
  TReenteringHandler messages;
  TMessageHandlerScope scope(messages);
  TThrowingObject object;
  QEvent event(QEvent::User);
  int handledMeanwhile = 0;
  messages.OnMessage = [&] {
    // The same error while its box is up is not shown again.
    QEvent again(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &again));
    ++handledMeanwhile;
  };

  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(messages.Messages()[0].Text, "read error: Input/output error");
  EXPECT_EQ(handledMeanwhile, 1);

  messages.OnMessage = nullptr;
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  EXPECT_EQ(messages.Messages().size(), 2u);
}

} // namespace

// Qt's own buttons and dialogs speak Czech, as the rest of the program does.
TEST(TavlinApplicationTest, QtsOwnButtonsAndDialogsSpeakCzech) {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), QString::fromUtf8("Hledat v:"));
  EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QString::fromUtf8("Název &souboru:"));
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QString::fromUtf8("Zrušit"));
}
