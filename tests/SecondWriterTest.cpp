// Two programs on one board. The other program is this test executable run again with only
// the SecondWriterProgram test, which opens the board in a real main window (offscreen) and
// then follows the parent's orders on its standard input: save a change, or end cleanly.
// The parent is the second program: it finds the lock, opens read-only or anyway, notices the
// other's save when it gets the focus back, and is asked before it overwrites that save.

#include "shell/TTavlinMainForm.h"

#include "tests/QtTestEnvironment.h"

#include "format/TBoardLock.h"
#include "model/TTavlin.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinEditorForm.h"
#include "tests/TestSupport.h"

#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TAVLIN_QT_TEST_APPLICATION(TTavlinApplication);

namespace {

const char* const BoardVariable = "TAVLIN_TEST_BOARD";
const char* const Board = "<TAVLIN><NAZEV>Deska</NAZEV></TAVLIN>\r\n";

// The other program: opens the board, says "ready", then on "save" renames the board to
// "Druhy" and saves it, over whatever is there ("saved"), and on "exit" closes cleanly
// ("closed").
TEST(SecondWriterProgram, OpensSavesAndCloses) {
  const char* board = std::getenv(BoardVariable);
  if (!board)
    GTEST_SKIP() << "run by the other tests as the other program";
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  TTavlinMainForm form;
  form.show();
  TTavlinEditorForm* editor = form.OpenDocumentWindow(QString::fromLocal8Bit(board));
  ASSERT_NE(editor, nullptr);
  std::cout << "ready" << std::endl;
  for (std::string order; std::getline(std::cin, order);) {
    if (order == "save") {
      editor->GetTavlin()->SetName("Druhy");
      editor->GetTavlin()->MarkUnsaved();
      TRecordingMessageHandler answers; // Ano to every question, changed file included
      TMessageHandlerScope answering(answers);
      for (int i = 0; i < 3; ++i)
        answers.Answer(mbYes);
      EXPECT_EQ(editor->SaveDocument(std::string()), TSaveResult::Saved);
      std::cout << "saved" << std::endl;
    } else if (order == "exit") {
      EXPECT_TRUE(form.close());
      std::cout << "closed" << std::endl;
      return;
    }
  }
}

class SecondWriterTest : public ::testing::Test {
protected:
  SecondWriterTest() : FScope(FMessages) { WriteFile(BoardPath(), Board); }
  ~SecondWriterTest() override {
    if (FOther.state() == QProcess::Running) {
      FOther.kill();
      FOther.waitForFinished(20000);
    }
  }

  std::string BoardPath() const { return FDir.File("deska.tvl"); }
  std::string LockPath() const { return FDir.File(".~lock.deska.tvl#"); }

  void StartOther() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(BoardVariable, QString::fromStdString(BoardPath()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    FOther.setProcessEnvironment(environment);
    FOther.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FOther.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondWriterProgram.OpensSavesAndCloses")});
    ASSERT_TRUE(FOther.waitForStarted(20000));
    Await("ready");
  }
  // Sends an order and waits for its answer.
  void Order(const char* order, const char* answer) {
    FOther.write((std::string(order) + "\n").c_str());
    Await(answer);
  }
  void Await(const char* word) {
    while (!FSaid.contains(word) && FOther.state() == QProcess::Running)
      if (FOther.waitForReadyRead(60000))
        FSaid += FOther.readAllStandardOutput();
    ASSERT_TRUE(FSaid.contains(word)) << FSaid.toStdString();
    FSaid.remove(0, FSaid.indexOf(word) + qsizetype(std::strlen(word)));
  }

  // Opens the board in this program, answering the lock's question.
  TTavlinEditorForm* Open(TTavlinMainForm& form, TMsgDlgBtn answer) {
    FMessages.Clear();
    FMessages.Answer(answer);
    return form.OpenDocumentWindow(QString::fromStdString(BoardPath()));
  }
  std::string Shown(size_t i) const {
    return i < FMessages.Messages().size() ? FMessages.Messages()[i].Text : std::string();
  }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  QProcess FOther;
  QByteArray FSaid;
};

// A board open in a live program is claimed by its lock; opened read-only here, it really
// cannot be saved over; the other program's clean end removes its lock.
TEST_F(SecondWriterTest, ABoardOpenElsewhereOpensReadOnlyWhenTheUserSaysSo) {
  StartOther();
  ASSERT_TRUE(std::filesystem::exists(LockPath()));
  TTavlinMainForm form;
  TTavlinEditorForm* editor = Open(form, mbNo);
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(Shown(0).find("Dokument \"" + BoardPath() + "\" má otevřený "), std::string::npos)
      << Shown(0);
  EXPECT_NE(Shown(0).find("(proces " + std::to_string(FOther.processId()) + ")"),
            std::string::npos);
  EXPECT_TRUE(editor->IsReadOnly());
  EXPECT_TRUE(editor->windowTitle().contains(QString::fromUtf8("jen pro čtení")))
      << editor->windowTitle().toStdString();

  editor->GetTavlin()->SetName("Moje");
  editor->GetTavlin()->MarkUnsaved();
  FMessages.Clear();
  EXPECT_EQ(editor->SaveDocument(std::string()), TSaveResult::Failed);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_NE(Shown(0).find("je otevřen jen pro čtení"), std::string::npos) << Shown(0);
  EXPECT_EQ(ReadFile(BoardPath()), Board);
  editor->CloseAsked();
  QApplication::processEvents();
  EXPECT_TRUE(std::filesystem::exists(LockPath())) << "the read-only window claims nothing";

  Order("exit", "closed");
  ASSERT_TRUE(FOther.waitForFinished(20000));
  EXPECT_FALSE(std::filesystem::exists(LockPath()));
}

// Opened anyway: the other program's save is noticed when the focus comes back (Ne keeps this
// window's changes), and a save here asks before it overwrites the other's file.
TEST_F(SecondWriterTest, AChangeOnTheDiskIsOfferedAndNeverOverwrittenUnasked) {
  StartOther();
  TTavlinMainForm form;
  form.show();
  TTavlinEditorForm* editor = Open(form, mbYes);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->IsReadOnly());
  editor->GetTavlin()->SetName("Moje");
  editor->GetTavlin()->MarkUnsaved();

  Order("save", "saved");
  const std::string theirs = ReadFile(BoardPath());
  ASSERT_NE(theirs.find("Druhy"), std::string::npos);
  FMessages.Clear();
  FMessages.Answer(mbNo); // keep this window's changes
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(Shown(0), "Soubor \"" + BoardPath() +
                          "\" změnil jiný program.\nNačíst ho znovu? Neuložené změny v tomto "
                          "okně se tím zahodí (Ne: ponechat své změny).");
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(FMessages.Messages().size(), 1u) << "one question for one change";

  FMessages.Clear();
  FMessages.Answer(mbNo); // do not overwrite
  EXPECT_EQ(editor->SaveDocument(std::string()), TSaveResult::Declined);
  EXPECT_NE(Shown(0).find("se od načtení změnil"), std::string::npos) << Shown(0);
  EXPECT_EQ(ReadFile(BoardPath()), theirs);
  FMessages.Clear();
  FMessages.Answer(mbYes); // overwrite after all
  EXPECT_EQ(editor->SaveDocument(std::string()), TSaveResult::Saved);
  EXPECT_NE(ReadFile(BoardPath()).find("Moje"), std::string::npos);

  // The other saves again; with nothing unsaved here, Ano reads the board anew.
  Order("save", "saved");
  FMessages.Clear();
  FMessages.Answer(mbYes);
  form.CheckFilesOnDisk();
  EXPECT_EQ(Shown(0), "Soubor \"" + BoardPath() + "\" změnil jiný program.\nNačíst ho znovu?");
  QApplication::processEvents();
  ASSERT_EQ(form.EditorWindows().size(), 1);
  EXPECT_EQ(form.EditorWindows()[0]->GetTavlin()->GetName(), "Druhy");
  EXPECT_FALSE(form.EditorWindows()[0]->IsUnsaved());
  Order("exit", "closed");
}

// A lock left by a program that was killed is stale: the board opens without a question.
TEST_F(SecondWriterTest, TheLockOfAKilledProgramIsIgnored) {
  StartOther();
  FOther.kill();
  ASSERT_TRUE(FOther.waitForFinished(20000));
  ASSERT_TRUE(std::filesystem::exists(LockPath()));
  TTavlinMainForm form;
  TTavlinEditorForm* editor = Open(form, mbNo);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->IsReadOnly());
  EXPECT_EQ(FMessages.Messages().size(), 0u) << Shown(0);
  EXPECT_NE(ReadFile(LockPath()).find("\npid=" + std::to_string(getpid()) + "\n"),
            std::string::npos);
}

} // namespace
