// Whatever the user picks to open, the program answers at once: what is not a readable file
// gets the warning and an empty document, and any plain file, however large and whatever its
// bytes or the letters of its name, opens with what can be read from it. Each case is checked
// on the document and in the program's main window.

#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinMainForm.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

std::string Unreadable(const std::string& file) {
  return "Soubor \"" + file + "\" se nepodařilo načíst.";
}

// An open that waits or reads for ever must fail the test, not hang the suite.
class TWatchdog {
public:
  explicit TWatchdog(unsigned seconds) { alarm(seconds); }
  ~TWatchdog() { alarm(0); }
};

// Noise of every byte but Ctrl-Z, which would end the text of the file where it stands.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t r = random();
    for (size_t j = 0; j < 8 && i + j < size; ++j)
      bytes[i + j] = char(r >> (8 * j)) == 26 ? char(27) : char(r >> (8 * j));
  }
  return bytes;
}

class UnreadableInputTest : public ::testing::Test {
protected:
  UnreadableInputTest() : FScope(FMessages) {}

  // Reads the file into a new document, as opening it does.
  std::unique_ptr<TTavlin> Read(const std::string& file) {
    FMessages.Clear();
    TWatchdog watchdog(30);
    return std::make_unique<TTavlin>(file);
  }

  void ExpectWarnedEmpty(const TTavlin& t, const std::string& file) {
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_EQ(FMessages.Messages()[0].Text, Unreadable(file));
    EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FMessages.Messages()[0].Buttons, Buttons(mbOK));
    EXPECT_EQ(t.GetBodCount() + t.GetSkupinaCount() + t.GetObrysCount(), 0);
    EXPECT_EQ(t.GetFileName(), file);
    EXPECT_FALSE(t.IsModified());
  }

  // Opens the file as the Open command does; the window must come up.
  TTavlinEditorForm* OpenInProgram(const std::string& file) {
    FMessages.Clear();
    if (!FForm) {
      FForm = std::make_unique<TTavlinMainForm>();
      FForm->show();
    }
    TWatchdog watchdog(30);
    return FForm->OpenDocumentWindow(QFile::decodeName(QByteArray::fromStdString(file)));
  }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlinMainForm> FForm;
};

} // namespace

// A folder, a pipe nobody writes to and an endless device: none is a file to read, and none
// may keep the program waiting. Each gives the warning and an empty document window.
TEST_F(UnreadableInputTest, WhatIsNoPlainFileGivesTheWarning) {
  const std::string folder = FDir.File("folder.tvl");
  const std::string fifo = FDir.File("pipe.tvl");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& file : {folder, fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(file);
    if (!std::filesystem::exists(file))
      continue;
    ExpectWarnedEmpty(*Read(file), file);
    TTavlinEditorForm* editor = OpenInProgram(file);
    ASSERT_NE(editor, nullptr);
    ExpectWarnedEmpty(*editor->GetTavlin(), file);
  }
}

// Root reads every file whatever its permission bits, so as root the read runs in a child
// process that has given up root for the user nobody.
TEST_F(UnreadableInputTest, AFileWithoutReadPermissionGivesTheWarning) {
  const std::string file = FDir.File("locked.tvl");
  WriteFile(file, "<TAVLIN><SKUPINA></SKUPINA></TAVLIN>");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  if (geteuid() != 0) {
    ExpectWarnedEmpty(*Read(file), file);
    TTavlinEditorForm* editor = OpenInProgram(file);
    ASSERT_NE(editor, nullptr);
    ExpectWarnedEmpty(*editor->GetTavlin(), file);
    return;
  }
  ASSERT_EQ(chmod(FDir.Path().c_str(), 0755), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(77);
    TRecordingMessageHandler messages;
    TMessageHandlerScope scope(messages);
    const TTavlin t(file);
    const bool warned = messages.Messages().size() == 1 &&
                        messages.Messages()[0].Text == Unreadable(file) &&
                        messages.Messages()[0].Type == TMsgDlgType::mtWarning;
    _exit(warned && t.GetSkupinaCount() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "running as root and cannot become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Random bytes, far larger than any board: the file is read to its end, whatever tags the
// noise happens to spell become records, and the document is sound and saves.
TEST_F(UnreadableInputTest, AHugeBinaryFileOpensWithWhatCanBeRead) {
  const std::string file = FDir.File("noise.tvl");
  WriteFile(file, RandomBytes(size_t(24) << 20, 5) +
                      "\x1a<TAVLIN><SKUPINA></SKUPINA></TAVLIN>"); // after the end of the text
  const auto t = Read(file);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_INVARIANTS(*t);
  EXPECT_EQ(t->GetSkupinaCount(), 0);

  // What can be read of a file is read, however much noise stands around it.
  const std::string board = FDir.File("board-in-noise.tvl");
  WriteFile(board, RandomBytes(size_t(8) << 20, 6) +
                       "<TAVLIN><SKUPINA><NAZEV>Deska</NAZEV><BODY>1(1,2,3,4,0);" +
                       "</BODY></SKUPINA></TAVLIN>" + RandomBytes(size_t(8) << 20, 7));
  TTavlinEditorForm* editor = OpenInProgram(board);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FMessages.Messages().empty());
  const TTavlin& read = *editor->GetTavlin();
  EXPECT_INVARIANTS(read);
  EXPECT_GE(read.GetBodCount(), 1);
  bool found = false;
  for (const TBod* b = read.GetBody(); b; b = b->Next)
    found = found || (b->Skupina && b->Skupina->Name.Str() == "Deska" && b->X == 1000.0L);
  EXPECT_TRUE(found);
}

// Names are bytes to the document; in the program they come from Qt's strings and must reach
// the file system as the same bytes, both ways.
TEST_F(UnreadableInputTest, PathsWithLettersBeyondAsciiOpenAndSave) {
  const std::filesystem::path folder =
      FDir.Path() / "Desky \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88";
  std::filesystem::create_directory(folder);
  const std::string file = (folder / "de\xc5\xa1ka \xc4\x8d.1.tvl").string();
  WriteFile(file, "<TAVLIN><NAZEV>Deska</NAZEV><SKUPINA><NAZEV>A</NAZEV></SKUPINA></TAVLIN>");

  const auto t = Read(file);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(t->GetSkupinaCount(), 1);
  const std::string copy = (folder / "kopie \xc5\x99.tvl").string();
  FMessages.Clear();
  t->SaveToFile(copy);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text, "Soubor \"" + copy + "\" byl uložen.");
  EXPECT_NE(ReadFile(copy).find("<NAZEV>A</NAZEV>"), std::string::npos);

  TTavlinEditorForm* editor = OpenInProgram(copy);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(editor->GetTavlin()->GetFileName(), copy);
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(testing_support::ShownCaption(editor), QString::fromUtf8("kopie \xc5\x99.tvl (Deska)"));
}
