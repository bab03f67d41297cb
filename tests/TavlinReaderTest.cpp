/*
 * Checks that board text turns into the right document, by flattening the document into one line
 * and comparing that with an expected string. The fixture writes the text to a temporary file,
 * loads it through the TTavlin constructor while a recording message handler is installed, and
 * checks the invariants before the lists are dumped. The thread tests need no expected string:
 * they take the one-thread read as the reference for the two-thread one. The number tests call the
 * conversions and the scanner directly, and the last test drives tokenizer, parser and pipeline
 * without a document.
 */
#include "bench/TBoardGenerator.h"
#include "format/TBoardParser.h"
#include "format/TItemScanner.h"
#include "format/TReadPipeline.h"
#include "format/TTavlinReader.h"
#include "format/TTavlinTokenizer.h"
#include "format/TavlinNumbers.h"
#include "tests/TestSupport.h"

#include "platform/PlatformErrors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using testing_support::FilesIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
// Ten significant digits hide the rounding of the stored 6-byte reals: 1.2 has no exact binary
// form but still prints as 1.2, and a run of 38 nines prints as 1e+38.
std::string Num(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10Lg", v);
  return buf;
}

// A null group means the record lies outside every group; it prints as "-", as in 1@-(0,0,0,0,0).
std::string GroupName(const TSkupina* g) {
  return g ? g->Name.Str() : "-";
}

// The whole document in one line, lists in their own order, so a table can say what a file
// must read into.
std::string Dump(const TTavlin& t) {
  std::string s = "name=" + t.GetName() + " v=" + std::to_string(t.GetVerze()) +
                  " unit=" + std::to_string(t.GetBaseUnit());
  s += " groups:";
  // A group with children comes up twice, on entering and on leaving, so the braces show the
  // nesting: B inside A gives "A/0{ B/0 }". The FirstChild test on both sides keeps the braces
  // paired and leaves a childless group without them.
  for (TConstSkupinaWalker w(t.GetSkupiny()); w.Next();) {
    const TSkupina* g = w.Group();
    if (w.Entering())
      s += " " + g->Name.Str() + "/" + std::to_string(g->Flags) + (g->FirstChild ? "{" : "");
    else if (g->FirstChild)
      s += " }";
  }
  s += " points:";
  for (const TBod* b = t.GetBody(); b; b = b->Next)
    s += " " + std::to_string(b->Number) + "@" + GroupName(b->Skupina) + "(" + Num(b->X) + "," +
         Num(b->Y) + "," + Num(b->HoleIn) + "," + Num(b->HoleOut) + "," + std::to_string(b->Flags) +
         ")";
  s += " spoje:";
  // A connection holds pointers to its two points, and the numbers printed are read through them.
  // Both must be set, so a connection whose point was not found has to be absent from the list,
  // not half filled.
  for (const TSpoj* p = t.GetSpoje(); p; p = p->Next)
    s += " " + std::to_string(p->Bod1->Number) + ":" + std::to_string(p->Bod2->Number) + "(" +
         std::to_string(p->Flags) + "," + Num(p->Thickness) + ")";
  s += " obrysy:";
  for (const TObrys* o = t.GetObrysy(); o; o = o->Next) {
    s += " @" + GroupName(o->Skupina) + "/" + std::to_string(o->Flags) + "[";
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      s += Num(v->X) + "," + Num(v->Y) + ";";
    s += "]";
  }
  return s;
}

// GoogleTest builds a new fixture for each test, so neither the folder nor the recorded messages
// carry over from one test to the next.
class ReaderTest : public ::testing::Test {
protected:
  // Reads the text as a board file; the messages shown are kept in `messages`.
  std::unique_ptr<TTavlin> Read(const std::string& text) {
    // Repeated calls in one test reuse the same file name, which lets a table run through here row
    // by row. The messages, in contrast, pile up over the calls.
    const std::string file = dir.File("board.tvl");
    WriteFile(file, text);
    // The handler is installed just for the load: the return value is built before the scope ends.
    // A test that constructs a TTavlin itself needs its own scope.
    TMessageHandlerScope scope(messages);
    return std::make_unique<TTavlin>(file);
  }
  std::string ReadDump(const std::string& text) {
    const auto t = Read(text);
    // An EXPECT, so the dump is still made after a failure and the row's text difference is
    // reported too.
    EXPECT_INVARIANTS(*t);
    return Dump(*t);
  }

  TempDir dir;
  TRecordingMessageHandler messages;
};

// Leaves TAVLIN open for the rows to continue. Version 2 takes coordinates as written, while
// version 1 scales them, so 1.5 would be stored as 1500 and the expected strings would differ.
const std::string Header = "<TAVLIN><VERZE>2</VERZE>";

// The listing opens a descriptor of its own, which adds the same to both counts, so a before and
// after comparison still holds. The iterator throws where /proc is absent, hence the callers'
// check beforehand.
long OpenFileCount() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator());
}
// The defaults of a new document: version 1 and base unit 1000. Rows whose input must have no
// effect compare with this.
const std::string Empty = "name= v=1 unit=1000 groups: points: spoje: obrysy:";
} // namespace

// New records go to the front of their list, so the point read last is dumped first (3, 2, 1), and
// connection 2:3 stands before 1:2.
TEST_F(ReaderTest, ExampleBoardReadsIntoReversedLists) {
  TRecordingMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  TTavlin t(std::string(TAVLIN_EXAMPLES) + "/deska.tvl");
  EXPECT_INVARIANTS(t);
  EXPECT_TRUE(quiet.Messages().empty());
  EXPECT_EQ(Dump(t), "name=Deska v=2 unit=1000 groups: Napajeni/128{ Nova skupina/0 }"
                     " points: 3@Nova skupina(15240,7620,800,3000,0)"
                     " 2@Napajeni(10160,5080,800,3000,0) 1@Napajeni(2540,5080,800,3000,0)"
                     " spoje: 2:3(0,1500) 1:2(0,1500)"
                     " obrysy: @Napajeni/0[0,10000;20000,10000;20000,0;0,0;]");
  // The count covers outline vertices, not outlines: the single outline above has four coordinate
  // pairs.
  EXPECT_EQ(t.GetObrysBodCount(), 4);
  EXPECT_EQ(t.GetFileName(), std::string(TAVLIN_EXAMPLES) + "/deska.tvl");
  // Filling the document from a file must not count as a change by the user.
  EXPECT_FALSE(t.IsModified());
}

// Each row: a file and the document it must read into.
TEST_F(ReaderTest, FormatCases) {
  // A group's end tag moves records back to the enclosing group but leaves the NAZEV and ATTR
  // targets alone. So after C closes, D and then E rename that inner group and ATTR 1 marks it,
  // giving "B/0{ E/1 }". Oversized values differ by field: VERZE 258 wraps to 2, ATTR 300 is
  // ignored, and point number 99999999999 is first capped at 4294967295 and then stored in 16 bits
  // as 65535. Literals are split after \x8E and \x1a because a following hex digit would otherwise
  // join the escape.
  const struct {
    const char* Why;
    std::string File;
    std::string Expected;
  } cases[] = {
      {"empty file", "", Empty},
      {"version 1 scales coordinates only",
       "<TAVLIN><SKUPINA><BODY>1(1.5,-2,800,3000,0);</BODY><OBRYS>0.5,1;</OBRYS></SKUPINA>"
       "<SPOJE>1:1(0,1500.0);</SPOJE></TAVLIN>\r\n",
       "name= v=1 unit=1000 groups: Nov\xe1 skupina/0 points: 1@Nov\xe1 "
       "skupina(1500,-2000,800,3000,0)"
       " spoje: 1:1(0,1500) obrysy: @Nov\xe1 skupina/0[500,1000;]"},
      {"VERZE acts on the items after it",
       "<TAVLIN><BODY>1(1,1);</BODY><VERZE>2</VERZE><BODY>2(1,1);</BODY></TAVLIN>\r\n",
       "name= v=2 unit=1000 groups: points: 2@-(1,1,0,0,0) 1@-(1000,1000,0,0,0) spoje: obrysy:"},
      {"VERZE modulo 256", "<TAVLIN><VERZE>258</VERZE></TAVLIN>\r\n",
       "name= v=2 unit=1000 groups: points: spoje: obrysy:"},
      {"point without sizes", Header + "<BODY>5(1.5,2.5)</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 5@-(1.5,2.5,0,0,0) spoje: obrysy:"},
      {"base unit from the digits before the point",
       "<TAVLIN><BASE_UNIT>2540.9</BASE_UNIT></TAVLIN>\r\n",
       "name= v=1 unit=2540 groups: points: spoje: obrysy:"},
      {"base unit 0 is not taken", "<TAVLIN><BASE_UNIT>0.0</BASE_UNIT></TAVLIN>\r\n", Empty},
      {"base unit without digits", "<TAVLIN><BASE_UNIT>abc</BASE_UNIT></TAVLIN>\r\n", Empty},
      {"base unit beyond 32 bits", "<TAVLIN><BASE_UNIT>99999999999</BASE_UNIT></TAVLIN>\r\n",
       Empty},
      {"after a group closes, records go to the group around it",
       Header + "<SKUPINA><NAZEV>A</NAZEV><SKUPINA><NAZEV>B</NAZEV><BODY>1(0,0);</BODY></SKUPINA>"
                "<BODY>2(0,0);</BODY><OBRYS>1,1;</OBRYS></SKUPINA><BODY>3(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: A/0{ B/0 } points: 3@-(0,0,0,0,0) 2@A(0,0,0,0,0)"
       " 1@B(0,0,0,0,0) spoje: obrysy: @A/0[1,1;]"},
      {"a connection read before its points is passed over",
       Header + "<SPOJE>1:2(0,1);</SPOJE><BODY>1(0,0);2(1,1);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 2@-(1,1,0,0,0) 1@-(0,0,0,0,0) spoje: obrysy:"},
      {"connection to a point never read",
       Header + "<BODY>1(0,0);</BODY><SPOJE>1:9(0,1);9:1(0,1);1:1(64,2.5);</SPOJE>\r\n",
       "name= v=2 unit=1000 groups: points: 1@-(0,0,0,0,0) spoje: 1:1(64,2.5) obrysy:"},
      {"two points with one number: the first read wins",
       Header + "<BODY>7(1,0);7(2,0);8(3,0);</BODY><SPOJE>7:8(0,1);</SPOJE>\r\n",
       "name= v=2 unit=1000 groups: points: 8@-(3,0,0,0,0) 7@-(2,0,0,0,0) 7@-(1,0,0,0,0)"
       " spoje: 7:8(0,1) obrysy:"},
      {"ATTR out of range, before any group, and marking a group",
       "<TAVLIN><ATTR>5</ATTR><SKUPINA><ATTR>64</ATTR><ATTR>300</ATTR></SKUPINA></TAVLIN>\r\n",
       "name= v=1 unit=1000 groups: Nov\xe1 skupina/64 points: spoje: obrysy:"},
      {"the targets stay on the element opened last",
       "<TAVLIN><SKUPINA><NAZEV>A</NAZEV><NAZEV>B</NAZEV><SKUPINA><NAZEV>C</NAZEV></SKUPINA>"
       "<NAZEV>D</NAZEV><ATTR>1</ATTR></SKUPINA><NAZEV>E</NAZEV></TAVLIN>\r\n",
       "name= v=1 unit=1000 groups: B/0{ E/1 } points: spoje: obrysy:"},
      {"TAVLIN takes the name target back",
       "<SKUPINA><NAZEV>A</NAZEV></SKUPINA><TAVLIN><NAZEV>Doc</NAZEV></TAVLIN>\r\n",
       "name=Doc v=1 unit=1000 groups: A/0 points: spoje: obrysy:"},
      {"names: letters of code page 1250 stay, other bytes go, leading spaces, ; and = ",
       "<TAVLIN><NAZEV>  De\xe8ska\xd7\x81</NAZEV><SKUPINA><NAZEV>a;b=c \x8E"
       "d</NAZEV></SKUPINA>"
       "</TAVLIN>\r\n",
       "name=De\xe8ska v=1 unit=1000 groups: c \x8E"
       "d/0 points: spoje: obrysy:"},
      {"a name may begin with a letter with diacritics",
       "<TAVLIN><NAZEV>\xc8erpadlo</NAZEV></TAVLIN>\r\n",
       "name=\xc8erpadlo v=1 unit=1000 groups: points: spoje: obrysy:"},
      {"names keep 64 characters", "<TAVLIN><NAZEV>" + std::string(100, 'x') + "</NAZEV>\r\n",
       "name=" + std::string(64, 'x') + " v=1 unit=1000 groups: points: spoje: obrysy:"},
      {"tags are case sensitive", Header + "<body>1(0,0);</body><BODY>2(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 2@-(0,0,0,0,0) spoje: obrysy:"},
      {"a space before > makes a tag unknown, after < does no harm",
       Header + "<BODY >1(0,0);</BODY ><  BODY>2(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 2@-(0,0,0,0,0) spoje: obrysy:"},
      {"Ctrl-Z ends the file",
       Header + "<BODY>1(0,0);2(0,0);\x1a"
                "3(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 1@-(0,0,0,0,0) spoje: obrysy:"},
      {"a lone / at the top level ends the read",
       "<TAVLIN><VERZE>2</VERZE></TAVLIN></><BODY>1(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: spoje: obrysy:"},
      {"a stray end tag opens an element that never closes; what is inside still reads",
       Header + "<SKUPINA></BODY></SKUPINA><BODY>1(0,0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: Nov\xe1 skupina/0 points: 1@Nov\xe1 skupina(0,0,0,0,0) spoje:"
       " obrysy:"},
      {"elements never closed", "<TAVLIN><SKUPINA><OBRYS><ATTR>7</ATTR>1,2;",
       "name= v=1 unit=1000 groups: Nov\xe1 skupina/0 points: spoje: obrysy: @Nov\xe1 skupina/7[]"},
      {"odd real runs convert their leading valid part",
       Header + "<BODY>1(1-2,1.2.3);2(-,--5);3(-.5,5.);4(.,-0);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 4@-(0,0,0,0,0) 3@-(-0.5,5,0,0,0) 2@-(0,0,0,0,0)"
       " 1@-(1,1.2,0,0,0) spoje: obrysy:"},
      {"a minus before an integer or an unsigned real is a separator",
       Header + "<BODY>-3(1,2,-4,-5,-6);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 3@-(1,2,4,5,6) spoje: obrysy:"},
      {"integers beyond 32 bits count as 4294967295",
       Header + "<BODY>99999999999(0,0,0,0,4294967296);</BODY><SKUPINA><ATTR>99999999999</ATTR>"
                "</SKUPINA><SPOJE>4294967295:99999999999(0,1);</SPOJE>\r\n",
       "name= v=2 unit=1000 groups: Nov\xe1 skupina/0 points: 65535@-(0,0,0,0,255) spoje:"
       " 65535:65535(0,1) obrysy:"},
      {"reals too large for a 6-byte real read as 0",
       Header + "<BODY>1(" + std::string(60, '9') + ",2," + std::string(40, '9') + "," +
           std::string(38, '9') + ");</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 1@-(0,2,0,1e+38,0) spoje: obrysy:"},
      {"items keep their first 255 characters",
       Header + "<BODY>7(1," + std::string(300, '0') + "5,2);8(3,4);</BODY>\r\n",
       "name= v=2 unit=1000 groups: points: 8@-(3,4,0,0,0) 7@-(1,0,0,0,0) spoje: obrysy:"},
  };
  // An item standing directly before the end of the input is not taken: the Ctrl-Z row keeps point
  // 1 and loses point 2, and the unclosed OBRYS row ends as "[]" although 1,2; was written. In the
  // 255-character row the cut falls among the zeros, so the 5 and the 2 are lost and point 7 reads
  // as (1,0), while point 8 after it is unharmed. EXPECT lets the remaining rows run after a
  // failure, and Why tells which row it was.
  for (const auto& c : cases)
    EXPECT_EQ(ReadDump(c.File), c.Expected) << c.Why;
}

// The comparison with strtold is exact, without a tolerance. The long runs carry more digits than
// a long double can hold, so a conversion that rounds more than once on the way could differ in
// the last bit.
TEST(ReaderNumbers, RealsAreConvertedCorrectlyRounded) {
  const char* runs[] = {"0.1",
                        "2540.00001",
                        "-123456789.98765",
                        "0.000001",
                        "1234567890123456789012345.5",
                        "3.14159265358979323846264338327950288"};
  for (const char* run : runs)
    EXPECT_EQ(ParseTavlinReal(run), std::strtold(run, nullptr)) << run;
  // Leading zeros do not count towards overflow, so 23 digits can still give 42. The cap equals
  // the largest 32-bit value, so 4294967295 and 4294967296 read alike.
  EXPECT_EQ(ParseTavlinInteger("00000000000000000000042"), 42u);
  EXPECT_EQ(ParseTavlinInteger("4294967295"), 4294967295u);
  EXPECT_EQ(ParseTavlinInteger("4294967296"), 4294967295u);
}

TEST(ReaderNumbers, ScannerSkipsWhateverStandsBetweenNumbers) {
  // The calls share one position and must follow the order of the text. SignedReal takes the minus
  // as part of -3.5, and the calls after it step over ";;" and the x to reach 4.25 and 7.
  TItemScanner s(" 12 ( -3.5 ;; 4.25 x 7 )");
  EXPECT_EQ(s.PointNumber(), 12u);
  EXPECT_EQ(s.SignedReal(), -3.5L);
  EXPECT_EQ(s.UnsignedReal(), 4.25L);
  EXPECT_EQ(s.Integer(), 7u);
  EXPECT_EQ(s.Integer(), 0u); // past the end
}

TEST_F(ReaderTest, MissingFileMakesANewDocument) {
  const std::string file = dir.File("new.tvl");
  TMessageHandlerScope scope(messages);
  TTavlin t(file);
  // An ASSERT, because the lines below index the first message and would run past an empty list.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].Plain);
  EXPECT_EQ(messages.Messages()[0].Text, "Vytvořen tavlin, který bude uložen jako: \r" + file);
  EXPECT_EQ(Dump(t), Empty);
  // The document keeps the requested name although nothing was on disk, so a later save knows
  // where to go.
  EXPECT_EQ(t.GetFileName(), file);
  EXPECT_FALSE(t.IsModified());
}

// A path that cannot be opened as a file gives a warning and an empty document, not an exception.
// A read that fails after opening throws instead, as the /proc/self/mem tests show.
TEST_F(ReaderTest, AFolderCannotBeRead) {
  const std::string folder = dir.Path().string();
  TMessageHandlerScope scope(messages);
  TTavlin t(folder);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Text, "Soubor \"" + folder + "\" se nepodařilo načíst.");
  EXPECT_EQ(messages.Messages()[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(messages.Messages()[0].Buttons, Buttons(mbOK));
  EXPECT_EQ(Dump(t), Empty);
  EXPECT_EQ(t.GetFileName(), folder);
}

// What the reader found decides whether the program shows the file as a board: a file
// without a TAVLIN element is something else, which a save must not replace unasked; an
// empty file is a new board.
TEST_F(ReaderTest, TheLoadResultSaysWhatTheFileIs) {
  // An opening TAVLIN tag is enough for Board: it need not be closed, and junk may stand before
  // it. The tag must match in case, and a group alone does not qualify. Empty means zero bytes, so
  // a single space is already NotABoard.
  const std::pair<std::string, TLoadResult> cases[] = {
      {Header + "</TAVLIN>", TLoadResult::Board},
      {"<TAVLIN>\r\n", TLoadResult::Board},
      {"junk <TAVLIN><NAZEV>x</NAZEV>", TLoadResult::Board},
      {"", TLoadResult::Empty},
      {"#include <stdio.h>\nint main() { return 0; }\n", TLoadResult::NotABoard},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", TLoadResult::NotABoard},
      {"<SKUPINA><NAZEV>a</NAZEV></SKUPINA>", TLoadResult::NotABoard},
      {"<tavlin></tavlin>", TLoadResult::NotABoard},
      {" ", TLoadResult::NotABoard},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Read(text)->GetLoadResult(), expected);
  }
  // Read installs the handler for its own load, so the two documents built directly below need
  // this one.
  TMessageHandlerScope scope(messages);
  EXPECT_EQ(TTavlin(dir.File("missing.tvl")).GetLoadResult(), TLoadResult::Missing);
  EXPECT_EQ(TTavlin(dir.Path().string()).GetLoadResult(), TLoadResult::Unreadable);
}

// /proc/self/mem opens like a file but fails on the first read at offset 0.
TEST_F(ReaderTest, AReadErrorRaisesInOutErrorAndReleasesTheFile) {
  if (!std::filesystem::exists("/proc/self/mem"))
    GTEST_SKIP() << "no /proc";
  // Taken before the load, so that the count afterwards shows whether the failed read left a
  // descriptor open.
  const auto before = OpenFileCount();
  TMessageHandlerScope scope(messages);
  // The constructor throws, so the destructor of TTavlin does not run; the file has to be released
  // while the exception unwinds.
  EXPECT_THROW(TTavlin("/proc/self/mem"), InOutError);
  EXPECT_EQ(OpenFileCount(), before);
  // The failure is reported through the exception alone, with no message shown as well.
  EXPECT_TRUE(messages.Messages().empty());
}

// A million nested elements, and a million nested groups, use no call stack per level.
TEST_F(ReaderTest, DeepNestingIsRead) {
  // The unknown <a> elements build no groups, so this half loads the element nesting alone, and
  // the point inside still has to be read outside any group.
  std::string elements;
  for (int i = 0; i < 1000000; ++i)
    elements += "<a>";
  EXPECT_EQ(ReadDump(Header + elements + "<BODY>1(2,3);</BODY>\r\n"),
            "name= v=2 unit=1000 groups: points: 1@-(2,3,0,0,0) spoje: obrysy:");

  std::string groups = Header;
  for (int i = 0; i < 1000000; ++i)
    groups += "<SKUPINA>";
  groups += "<BODY>1(2,3);</BODY>\r\n";
  // Kept as a document and not dumped: the depth is checked by walking the Parent links in a loop.
  // Destroying this document at the end of the test also has to cope with a million levels.
  const auto t = Read(groups);
  EXPECT_EQ(t->GetSkupinaCount(), 1000000);
  // The loop below dereferences the first point, so the test must stop here if it was not read.
  ASSERT_NE(t->GetBody(), nullptr);
  int depth = 0;
  for (const TSkupina* g = t->GetBody()->Skupina; g; g = g->Parent)
    ++depth;
  EXPECT_EQ(depth, 1000000);
}

// Random bytes, and broken copies of a real board, read without a fault and leave a sound
// document.
TEST_F(ReaderTest, GarbageNeverBreaksTheDocument) {
  const std::string board = ReadFile(std::string(TAVLIN_EXAMPLES) + "/deska.tvl");
  // A fixed seed gives the same texts on each run, so the round number in a failure message is
  // enough to reproduce it.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Odd rounds are up to 3999 random bytes. Even rounds stay close to the format, so that they
    // get past the tokenizer and reach the building of the document.
    if (round % 2) {
      text.resize(random() % 4000);
      for (char& c : text)
        c = static_cast<char>(random());
    } else {
      // Two copies in a row make the point numbers repeat and put a second TAVLIN element after
      // the first.
      text = board + board;
      // The literal has 21 characters, ten marks, ten digits and Ctrl-Z. Index 21 picks its
      // terminating zero byte, so NUL bytes get in as well.
      for (int i = 0; i < 8; ++i)
        text[random() % text.size()] = "<>/;=:(,.-0123456789\x1a"[random() % 22];
    }
    const auto t = Read(text);
    ASSERT_INVARIANTS(*t) << "round " << round;
  }
}

TEST(ReaderNumbers, StoredValuesMatchTheGeneralNarrowing) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    // The random shift spreads the values over all bit lengths: a shift of 60 leaves at most 4
    // bits, a shift of 0 all 64. The sign alternates with i.
    const int64_t whole = static_cast<int64_t>(random() >> (random() % 64)) * (i % 2 ? 1 : -1);
    // The second value is a number of thousandths below 100000 in size, which brings in fractions
    // with no exact binary form.
    const long double values[] = {static_cast<long double>(whole),
                                  static_cast<long double>(whole % 100000000) / 1000.0L};
    for (long double v : values) {
      if (std::fabs(v) < 1e30L) {
        // Compares the stored bytes and not the numbers, so sign, exponent and mantissa must agree
        // exactly with the Real48 constructor.
        ASSERT_EQ(ToStoredReal(v).GetBytes(), Real48(v).GetBytes()) << static_cast<double>(v);
      }
    }
  }
  // The limit lies between 1e38 and 1e39: beyond it the result is the default Real48 for either
  // sign, below it the value is kept. The row with 40 and 38 nines in FormatCases shows the same
  // from a file.
  EXPECT_EQ(ToStoredReal(1e39L).GetBytes(), Real48().GetBytes());
  EXPECT_EQ(ToStoredReal(-1e39L).GetBytes(), Real48().GetBytes());
  EXPECT_EQ(static_cast<long double>(ToStoredReal(1e38L)), static_cast<long double>(Real48(1e38L)));
}

// Big files are cut and scanned on a thread of their own beside the building of the document.
// Whatever the bytes, that must build the very document one thread builds.
namespace {
// The load result is compared along with the dump, because two reads could agree on the document
// and still differ on what the file is.
struct TReadDump {
  TLoadResult Result;
  std::string Board;
};

TReadDump ReadBytesWith(std::string_view bytes, TReaderThreads threads) {
  TRecordingMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  // The path does not exist, so the constructor gives a new, empty document for LoadBytes to fill,
  // and its message goes to the quiet handler.
  TTavlin tavlin("/nonexistent-tavlin-test/NONAME1");
  const TLoadResult result = TTavlinReader(tavlin, quiet, threads).LoadBytes(bytes);
  EXPECT_INVARIANTS(tavlin);
  return {result, Dump(tavlin)};
}

void ExpectSameOnTwoThreads(std::string_view bytes) {
  const TReadDump one = ReadBytesWith(bytes, TReaderThreads::One);
  const TReadDump two = ReadBytesWith(bytes, TReaderThreads::Two);
  EXPECT_EQ(one.Result, two.Result);
  EXPECT_EQ(one.Board, two.Board);
}

// Every kind of step, many chunks long: groups nested and closed, names and attributes for the
// board, groups and outlines, the version changing the scale of coordinates on the way,
// connections between points of earlier and later groups, items as long as tokens go, and
// items after the top level has closed (which are not read).
std::string ManyChunks() {
  // Begins in version 1 with a base unit other than the default, so coordinates are scaled until
  // group 12 switches to version 2.
  std::string t = "<TAVLIN><NAZEV>Velka deska</NAZEV><VERZE>1</VERZE><BASE_UNIT>500.0</BASE_UNIT>";
  // The next free point number, one past the last point written. It runs on across the groups and
  // stands at 42001 after the 60 groups of 700 points.
  int number = 1;
  for (int g = 0; g < 60; ++g) {
    t += "<SKUPINA><NAZEV>skupina " + std::to_string(g) + "</NAZEV><ATTR>" +
         std::to_string(g % 3 == 0 ? 128 : 0) + "</ATTR>";
    if (g == 12)
      t += "<VERZE>2</VERZE>";
    t += "<BODY>";
    for (int i = 0; i < 700; ++i, ++number)
      t += std::to_string(number) + "(" + std::to_string(number * 7 % 5000) + ".5," +
           std::to_string(number * 13 % 7000) + ",800.0,3000.0," + std::to_string(number % 2) +
           ");";
    t += "</BODY><OBRYS><ATTR>" + std::to_string(g) + "</ATTR>";
    for (int v = 0; v < 50; ++v)
      t += std::to_string(v * 10) + ".0," + std::to_string(g * 3) + ".25;";
    t += "</OBRYS><SPOJE>";
    // The modulus yields numbers from 1 up to number itself, which has not been written yet. Some
    // connections therefore name a missing point, and both paths must pass over the same ones.
    for (int i = 0; i < 900; ++i)
      t += std::to_string(1 + (i * 37 + g) % number) + ":" + std::to_string(1 + (i * 91) % number) +
           "(" + std::to_string(i % 2) + "," + std::to_string(100 + i) + ".0);";
    t += "</SPOJE>";
    // Three groups open for two that close, so the nesting grows by one level every third group
    // and 20 groups are still open after the loop.
    if (g % 3 == 2)
      t += "</SKUPINA></SKUPINA>";
  }
  // Names of the longest length fill a chunk's characters before its steps.
  for (int i = 0; i < 3000; ++i)
    t += "<NAZEV>" + std::to_string(i) + std::string(250, 'n') + "</NAZEV>";
  // The 225 spaces stretch an item to about 245 characters, just under the 255 that are kept, so
  // the numbers after the gap still count.
  t += "<SPOJE>";
  for (int i = 0; i < 3000; ++i)
    t += std::to_string(1 + i % number) + ":" + std::string(225, ' ') +
         std::to_string(1 + (i * 7) % number) + "(0," + std::to_string(i) + ".0);";
  t += "</SPOJE></TAVLIN></><BODY>99999(1,1);</BODY>";
  return t;
}
} // namespace

TEST(ReaderThreads, TwoThreadsReadWhatOneReads) {
  const std::string many = ManyChunks();
  ExpectSameOnTwoThreads(many);
  // The cut copy lives until the call returns, long enough for the string_view the function takes.
  ExpectSameOnTwoThreads(many.substr(0, many.size() / 2 + 17)); // cut off in the middle
  ExpectSameOnTwoThreads("");
  ExpectSameOnTwoThreads("not a board");
  for (const char* folder :
       {TAVLIN_TEST_DATA, TAVLIN_EXAMPLES, TAVLIN_FUZZ_SEEDS, TAVLIN_FUZZ_REGRESSIONS})
    for (const auto& file : FilesIn(folder)) {
      // Names the file in a failure message, since the same comparison runs over whole folders.
      SCOPED_TRACE(file.string());
      ExpectSameOnTwoThreads(ReadFile(file.string()));
    }
}

// A generated board of a megabyte and more is read on two threads when the machine has them.
TEST_F(ReaderTest, ABigBoardFileReadsAsOnOneThread) {
  TMessageHandlerScope scope(messages);
  auto generated = std::make_unique<TTavlin>(dir.File("big.tvl"));
  TBoardGenerator({20000, 20000, 30, 200, 3}).Fill(*generated);
  ASSERT_TRUE(generated->SaveToFile(dir.File("big.tvl"), messages).Saved());
  // A smaller file would not reach the size for two threads, and the comparison below would then
  // set one thread against itself.
  ASSERT_GE(std::filesystem::file_size(dir.File("big.tvl")), TTavlinReader::TwoThreadsFrom);
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    TTavlin tavlin(dir.File("none.tvl"));
    // The first pass is the reference. Auto lets the reader choose, so on a machine without a
    // second thread to use both passes may take the same path.
    const TReaderThreads threads = i == 0 ? TReaderThreads::One : TReaderThreads::Auto;
    EXPECT_EQ(TTavlinReader(tavlin, messages, threads).Load(dir.File("big.tvl")).Result,
              TLoadResult::Board);
    EXPECT_EQ(tavlin.GetBodCount(), 20000);
    dumps[i] = Dump(tavlin);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(ReaderTest, AReadErrorOnTwoThreadsRaisesInOutErrorAndReleasesTheFile) {
  if (!std::filesystem::exists("/proc/self/mem"))
    GTEST_SKIP() << "no /proc";
  // The document is built before the failing Load and is still alive at the second count, so Load
  // itself must have released the file, without help from the destructor.
  const auto before = OpenFileCount();
  TMessageHandlerScope scope(messages);
  TTavlin tavlin(dir.File("none.tvl"));
  EXPECT_THROW(TTavlinReader(tavlin, messages, TReaderThreads::Two).Load("/proc/self/mem"),
               InOutError);
  EXPECT_EQ(OpenFileCount(), before);
}

// The steps come out in file order on either path, and a pipeline given up half way stops its
// thread (which is then waiting for the caller to give back a chunk).
TEST(ReaderThreads, ThePipelineHandsOutTheStepsInOrderAndStopsWhenLeft) {
  const std::string many = ManyChunks();
  const auto steps = [&](bool threaded, size_t most) {
    // The pipeline draws on the parser and the parser on the tokenizer. Locals are destroyed in
    // reverse order, so the pipeline goes first, and its thread is stopped before the objects it
    // works with disappear.
    TTavlinTokenizer tokens(many);
    TBoardParser parser(tokens, 1);
    TReadPipeline pipeline(parser, threaded, many.size());
    EXPECT_EQ(pipeline.IsThreaded(), threaded);
    std::vector<std::string> seen;
    // The limit is tested between chunks, so a limit of 1 still takes the whole first chunk and
    // then leaves, with the rest of the text unread.
    while (seen.size() < most) {
      // A null chunk marks the end of the steps.
      const TReadChunk* chunk = pipeline.Next();
      if (!chunk)
        break;
      // The step and its text are copied into a string of their own here, while the chunk is at
      // hand, because chunks go back to the pipeline to be filled again.
      for (const TReadStep& s : *chunk)
        seen.push_back(std::to_string(int(s.Kind)) + " " + std::to_string(s.Number1) + " " +
                       std::to_string(s.Number2) + " " + std::to_string(s.Value) + " " + Num(s.X) +
                       " " + Num(s.Y) + " " + Num(s.Size1) + " " + Num(s.Size2) + " " +
                       std::string(chunk->Text(s)));
    }
    return seen;
  };
  const std::vector<std::string> inPlace = steps(false, SIZE_MAX);
  // ManyChunks writes 42,000 points and 57,000 connections, well above 5 * 16384 = 81,920. The
  // threaded run must therefore reuse chunks, which would show any step overwritten too early.
  EXPECT_GT(inPlace.size(), size_t(5 * 16384)); // more chunks than the ring holds
  EXPECT_EQ(steps(true, SIZE_MAX), inPlace);
  // This is the early exit: the pipeline is destroyed after one chunk, and a thread that did not
  // stop would hang the test here.
  const std::vector<std::string> first = steps(true, 1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], inPlace[0]);
}
