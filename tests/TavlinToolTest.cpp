/*
 * Runs the built command-line tool as a separate process through the shell and checks what a user
 * would see: exit status, both output streams and the files left behind. Each test gets its own
 * temporary folder, and Run starts the tool inside it, so relative names in the arguments land
 * there. Every Run replaces the captured output, so checks on it must come before the next call.
 */
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
// Run changes folder before the tool sees this path, so TAVLIN_EXAMPLES has to be absolute.
const std::string Example = std::string(TAVLIN_EXAMPLES) + "/deska.tvl";

// Runs the built tavlin-tool in a folder with the given arguments (already quoted for the
// shell); keeps its exit status, standard output and standard error.
class ToolTest : public ::testing::Test {
protected:
  int Run(const std::string& args) {
    const std::string command = "cd '" + dir.Path().string() + "' && '" TAVLIN_TOOL "' " + args +
                                " >stdout.txt 2>stderr.txt";
    // The result is a wait status, not an exit code: an exit with 1 has to be unpacked by
    // WEXITSTATUS. A shell that did not exit normally gives -1, which matches no expected status.
    const int status = std::system(command.c_str());
    out = ReadFile(dir.File("stdout.txt"));
    err = ReadFile(dir.File("stderr.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir;
  std::string out;
  std::string err;
};
} // namespace

TEST_F(ToolTest, InfoPrintsTheDocumentsLines) {
  EXPECT_EQ(Run("info '" + Example + "'"), 0);
  EXPECT_EQ(out, "name: Deska\nversion: 2\nbase_unit: 1000\npoints: 3\nconnections: 2\n"
                 "outlines: 1\noutline_vertices: 4\ngroups: 2\n");
  EXPECT_EQ(err, "");

  EXPECT_EQ(Run("info missing.tvl"), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("Vytvořen tavlin, který bude uložen jako: \nmissing.tvl"), std::string::npos);

  EXPECT_EQ(Run("info ."), 1);
  EXPECT_NE(err.find("Soubor \".\" se nepodařilo načíst."), std::string::npos);
}

TEST_F(ToolTest, ConvertWritesAndAsksBeforeReplacing) {
  EXPECT_EQ(Run("convert '" + Example + "' out.tvl"), 0);
  // The example read back has its lists reversed, so the points are renumbered.
  const std::string first = ReadFile(dir.File("out.tvl"));
  // Point 1 of the example becomes 3: reading puts each record in front of the last, so the file's
  // 1, 2, 3 end up as 3, 2, 1 and are numbered again from the head.
  EXPECT_NE(first.find("   3(2540.0,5080.0,800.0,3000.0,0);\r\n"), std::string::npos);
  EXPECT_NE(err.find("Soubor \"out.tvl\" byl uložen."), std::string::npos);

  WriteFile(dir.File("out.tvl"), "old");
  EXPECT_EQ(Run("convert '" + Example + "' out.tvl"), 1);
  EXPECT_NE(err.find("Soubor \"out.tvl\" existuje, přepsat?"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("out.tvl")), "old");

  // The option is accepted before the names as well as after them.
  EXPECT_EQ(Run("convert --force '" + Example + "' out.tvl"), 0);
  EXPECT_EQ(ReadFile(dir.File("out.tvl")), first);

  EXPECT_EQ(Run("convert missing.tvl other.tvl"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.tvl")));

  EXPECT_EQ(Run("convert '" + Example + "' no-such-folder/out.tvl"), 1);
  EXPECT_NE(err.find("Není možné vytvořit soubor \"no-such-folder/out.tvl\""), std::string::npos);
}

TEST_F(ToolTest, ArgumentsNotUnderstood) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(out.find("usage: tavlin-tool"), std::string::npos);
  EXPECT_NE(out.find("convert IN OUT [--force]"), std::string::npos);
  // Bad usage exits with 2 and prints the usage on standard error, apart from the 1 of a failed
  // operation; --help prints it on standard output.
  for (const char* args : {"", "frobnicate", "info", "info a b", "info --force a", "convert a",
                           "convert a b c", "convert --bogus a b"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(err.find("usage: tavlin-tool"), std::string::npos) << args;
  }
}

// The subcommands that paint come from the module in lib/tavlin beside the program; a program
// copied away from it still reads and converts boards, and says what it misses to paint.
TEST_F(ToolTest, PaintingNeedsTheModuleBesideTheProgram) {
  EXPECT_EQ(Run("render '" + Example + "' view.png --size 80x60"), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("view.png")));

  // The copy looks for its module in bin/../lib/tavlin, which does not exist in the temporary
  // folder.
  std::filesystem::create_directory(dir.File("bin"));
  std::filesystem::copy_file(TAVLIN_TOOL, dir.File("bin/tavlin-tool"));
  const std::string alone = "'" + dir.File("bin/tavlin-tool") + "'";
  EXPECT_EQ(std::system((alone + " info '" + Example + "' >/dev/null").c_str()), 0);
  // Run always starts TAVLIN_TOOL, so the copy needs a command of its own, with its own file for
  // the messages.
  const std::string command = alone + " render '" + Example + "' alone.png 2>alone.txt";
  const int status = std::system(("cd '" + dir.Path().string() + "' && " + command).c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(ReadFile(dir.File("alone.txt"))
                .find("error: the part of tavlin-tool that paints (" + dir.File("bin") +
                      "/../lib/tavlin/tavlin-tool-qt.so) cannot be loaded: "),
            std::string::npos)
      << ReadFile(dir.File("alone.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("alone.png")));
}
