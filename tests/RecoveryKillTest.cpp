// A real program is killed after edits, and the next start restores its changes. The program
// is this test executable run again with only the RecoveryKillProgram test, which plays
// a user who edits a board and never saves; the parent kills it with SIGKILL once its
// recovery copy is written.

#include "shell/TTavlinMainForm.h"

#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "shell/TAutosave.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinEditorForm.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

using testing_support::ReadFile;
using testing_support::ShownCaption;
using testing_support::TempDir;
using testing_support::WriteFile;

TAVLIN_QT_TEST_APPLICATION(TTavlinApplication);

namespace {

const char* const RecoveryVariable = "TAVLIN_TEST_RECOVERY";
const char* const BoardVariable = "TAVLIN_TEST_BOARD";
const char* const Board =
    "<TAVLIN><NAZEV>Deska</NAZEV><SKUPINA><NAZEV>A</NAZEV></SKUPINA></TAVLIN>";

std::string Question(const std::string& path) {
  return "Obnovit neuložené změny dokumentu \"" + path + "\"?";
}

// The program's side: opens the board, adds a connected point with the space bar in a view
// and renames the group in the tree, then waits for its end with the copy written.
TEST(RecoveryKillProgram, EditsAndIsKilled) {
  const char* folder = std::getenv(RecoveryVariable);
  const char* board = std::getenv(BoardVariable);
  if (!folder || !board)
    GTEST_SKIP() << "run by the other tests as the program to kill";
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  TTavlinMainForm form;
  form.show();
  form.StartRecovery(QString::fromLocal8Bit(folder));
  form.Autosave()->SetInterval(20);
  TTavlinEditorForm* editor = form.OpenDocumentWindow(QString::fromLocal8Bit(board));
  ASSERT_NE(editor, nullptr);
  TTavlinPohledForm* view = editor->PohledBtnClick();
  TWorkBox* box = view->GetWorkBox();
  box->SetEditMode(1);
  QTest::mouseMove(box, box->rect().center());
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(box, &space);
  editor->TreeView->topLevelItem(0)->setText(0, QStringLiteral("Zmeneno"));
  ASSERT_TRUE(editor->IsUnsaved());

  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Autosave()->HasCopy(editor); }, 20000));
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  QTest::qWait(60000); // killed long before
  ADD_FAILURE() << "the program was not killed";
}

class RecoveryKillTest : public ::testing::Test {
protected:
  RecoveryKillTest() : FScope(FMessages) { WriteFile(BoardPath(), Board); }

  std::string BoardPath() const { return FDir.File("deska.tvl"); }
  QString RecoveryFolder() const { return QString::fromStdString(FDir.File("recovery")); }

  // Starts the program; it answers once its copy is on the disk.
  void StartProgram(QProcess& program) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(RecoveryVariable, RecoveryFolder());
    environment.insert(BoardVariable, QString::fromStdString(BoardPath()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=RecoveryKillProgram.EditsAndIsKilled")});
    ASSERT_TRUE(program.waitForStarted(20000));
    QByteArray said;
    while (!said.contains("ready\n") && program.state() == QProcess::Running)
      if (program.waitForReadyRead(60000))
        said += program.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready\n")) << said.toStdString();
  }

  void Kill(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
  }

  // Runs the program, edits, kills it.
  void CrashAfterEdits() {
    QProcess program;
    StartProgram(program);
    Kill(program);
    EXPECT_EQ(ReadFile(BoardPath()), Board) << "the user's file is never written";
  }

  size_t Offered() {
    TRecoveryStore store(RecoveryFolder().toStdString());
    return store.ClaimOrphans().size();
  }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
};

TEST_F(RecoveryKillTest, AnoRestoresTheChangesOfAKilledProgramAsUnsaved) {
  {
    QProcess program;
    StartProgram(program);
    EXPECT_EQ(Offered(), 0u) << "a running program's copies are its own";
    Kill(program);
  }
  TTavlinMainForm form;
  form.show();
  FMessages.Answer(mbYes);
  form.StartRecovery(RecoveryFolder());
  ASSERT_FALSE(FMessages.Messages().empty());
  EXPECT_EQ(FMessages.Messages()[0].Text, Question(BoardPath()));
  EXPECT_EQ(FMessages.Messages()[0].Buttons, Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel));

  ASSERT_EQ(form.EditorWindows().size(), 1);
  TTavlinEditorForm* editor = form.EditorWindows()[0];
  TTavlin* tavlin = editor->GetTavlin();
  EXPECT_EQ(tavlin->GetFileName(), BoardPath());
  EXPECT_EQ(tavlin->GetBodCount(), 2);
  EXPECT_EQ(tavlin->GetSpojCount(), 1);
  EXPECT_EQ(tavlin->GetSkupiny()->Name, "Zmeneno");
  EXPECT_TRUE(editor->IsUnsaved());
  EXPECT_FALSE(editor->IsNeverSaved());
  EXPECT_EQ(ShownCaption(editor), QStringLiteral("deska.tvl (Deska)*"));
  EXPECT_EQ(editor->TreeView->topLevelItem(0)->text(0), QStringLiteral("Zmeneno"));
  // The copy is this program's now: kept while the window is open, gone with a clean close.
  EXPECT_TRUE(form.Autosave()->HasCopy(editor));
  EXPECT_EQ(Offered(), 0u);

  FMessages.Answer(mbYes); // save
  FMessages.Answer(mbYes); // overwrite
  EXPECT_TRUE(form.close());
  EXPECT_NE(ReadFile(BoardPath()).find("Zmeneno"), std::string::npos);
  EXPECT_EQ(Offered(), 0u);
}

// Ne deletes the copy; a question closed without an answer keeps it for the next start.
TEST_F(RecoveryKillTest, NeDeletesTheCopyAndNoAnswerKeepsIt) {
  CrashAfterEdits();
  {
    TTavlinMainForm form;
    FMessages.Answer(mbCancel);
    form.StartRecovery(RecoveryFolder());
    EXPECT_TRUE(form.EditorWindows().isEmpty());
  }
  {
    TTavlinMainForm form;
    FMessages.Clear();
    FMessages.Answer(mbNo);
    form.StartRecovery(RecoveryFolder());
    ASSERT_EQ(FMessages.Messages().size(), 1u) << "offered again";
    EXPECT_EQ(FMessages.Messages()[0].Text, Question(BoardPath()));
    EXPECT_TRUE(form.EditorWindows().isEmpty());
  }
  EXPECT_EQ(Offered(), 0u);
  EXPECT_EQ(ReadFile(BoardPath()), Board);
}

// The copy of a killed program is offered only when it reads as a board: garbage in its place
// is not opened (Ne keeps it, Ano deletes it), a copy cut short says so in the question and
// restores what it holds (here: all but its end), and a path in a record with line breaks shows on
// one line.
TEST_F(RecoveryKillTest, ACopyIsOfferedOnlyWhenItReadsAsABoard) {
  CrashAfterEdits();
  std::string copy, record;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FDir.File("recovery"))) {
    if (entry.path().extension() == ".tvl")
      copy = entry.path().string();
    if (entry.path().extension() == ".rec")
      record = entry.path().string();
  }
  ASSERT_FALSE(copy.empty());
  const std::string notABoard = "Soubor \"" + copy +
                                "\" není deska Tavlin.\nZáloha neuložených změn dokumentu \"" +
                                BoardPath() + "\" se nedá obnovit. Smazat ji?";
  WriteFile(copy, "\x7f"
                  "ELF garbage, no board at all");
  for (const TMsgDlgBtn answer : {mbNo, mbYes}) {
    TTavlinMainForm form;
    FMessages.Clear();
    FMessages.Answer(answer);
    form.StartRecovery(RecoveryFolder());
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_EQ(FMessages.Messages()[0].Text, notABoard);
    EXPECT_EQ(FMessages.Messages()[0].Buttons, Buttons(mbYes) | Buttons(mbNo));
    EXPECT_TRUE(form.EditorWindows().isEmpty());
    EXPECT_EQ(std::filesystem::exists(copy), answer == mbNo);
  }
  EXPECT_EQ(ReadFile(BoardPath()), Board);

  // Cut short, with a record whose path would write lines of its own into the question.
  CrashAfterEdits();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FDir.File("recovery"))) {
    if (entry.path().extension() == ".tvl")
      copy = entry.path().string();
    if (entry.path().extension() == ".rec")
      record = entry.path().string();
  }
  WriteFile(copy, ReadFile(copy).substr(0, ReadFile(copy).find("</TAVLIN>")));
  const std::string forged = BoardPath() + "\"?\nAno: smazat vse";
  WriteFile(record, "TAVLIN-RECOVERY 1\n" + forged);
  TTavlinMainForm form;
  FMessages.Clear();
  FMessages.Answer(mbYes);
  form.StartRecovery(RecoveryFolder());
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text,
            "Obnovit neuložené změny dokumentu \"" + BoardPath() +
                "\"?\\nAno: smazat vse\"?\nZáloha je neúplná (končí dřív než deska): obnoví se "
                "jen to, co se z ní dalo načíst.");
  ASSERT_EQ(form.EditorWindows().size(), 1);
  EXPECT_EQ(form.EditorWindows()[0]->GetTavlin()->GetBodCount(), 2);
  EXPECT_TRUE(form.EditorWindows()[0]->IsUnsaved());
  form.EditorWindows()[0]->CloseAsked();
}

} // namespace
