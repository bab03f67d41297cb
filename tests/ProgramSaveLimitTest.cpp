// The program under a file size limit (ulimit -f, a quota): a save that would pass the limit
// fails with the usual warning, and the program, with every other unsaved board, lives on.

#include "bench/TBoardGenerator.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinEditorForm.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TAVLIN_QT_TEST_APPLICATION(TTavlinApplication);

// The child inherits the program's own handling of the signal and sets nothing itself.
TEST(ProgramSaveLimit, ASaveBeyondTheLimitFailsAndTheProgramLivesOn) {
  TempDir dir;
  const std::string file = dir.File("board.tvl");
  const std::string old = "<TAVLIN><NAZEV>Stara</NAZEV></TAVLIN>";
  WriteFile(file, old);
  TTavlinEditorForm editor(file);
  TBoardGenerator({20000, 20000, 10, 20, 5}).Fill(*editor.GetTavlin());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    TRecordingMessageHandler messages;
    messages.Answer(mbYes);
    TMessageHandlerScope scope(messages);
    const TSaveResult result = editor.SaveDocument(file);
    const bool warned =
        !messages.Messages().empty() &&
        messages.Messages().back().Text == "Není možné vytvořit soubor \"" + file + "\"";
    _exit(result == TSaveResult::Failed && warned ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(file), old);
}
