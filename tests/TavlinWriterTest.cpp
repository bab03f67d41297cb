/*
 * Builds boards in memory, saves them and checks the bytes written, the messages shown and the
 * modified state; most boards are then read back and compared with the one saved. The order of
 * lists runs through all of it: adding a record puts it at the head, the writer goes from the
 * head, and reading adds again, so a board read back has its lists reversed. TRoundTrip pairs the
 * records with that in mind. The number tests check the formatter on its own, without a document.
 */
#include "format/TavlinNumbers.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

using testing_support::ListOf;

namespace {
// The raw strings below hold bare line feeds while the file format ends lines with CR LF. The
// input must not hold CR LF already, or the CR would be doubled.
std::string Crlf(const std::string& lines) {
  std::string out;
  for (char c : lines)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Within a group the points come first, then the outlines, then the child groups; connections
// follow all groups because they refer to points by number.
const std::string ExampleText = Crlf(R"(<TAVLIN>
 <NAZEV>Deska</NAZEV>
 <VERZE>2</VERZE>
 <BASE_UNIT>1000.0</BASE_UNIT>
 <SKUPINA>
  <NAZEV>Napajeni</NAZEV>
  <ATTR>128</ATTR>
  <BODY>
   1(2540.0,5080.0,800.0,3000.0,0);
   2(10160.0,5080.0,800.0,3000.0,0);
  </BODY>
   <OBRYS>
    <ATTR>0</ATTR>
    0.0,0.0;20000.0,0.0;20000.0,10000.0;0.0,10000.0;
   </OBRYS>
  <SKUPINA>
   <NAZEV>Nova skupina</NAZEV>
   <ATTR>0</ATTR>
   <BODY>
    3(15240.0,7620.0,800.0,3000.0,0);
   </BODY>
  </SKUPINA>
 </SKUPINA>
 <SPOJE>
  1:2(0,1500.0);
  2:3(0,1500.0);
 </SPOJE>
</TAVLIN>
)");

// Gives each test a temporary folder and helpers that install a message handler just for the
// length of one read or save. The handler is declared before its scope, so the scope ends while
// the handler still exists.
class WriterTest : public ::testing::Test {
protected:
  // A document whose name is set the only way a name is set: by reading it.
  std::unique_ptr<TTavlin> Named(const std::string& name) {
    const std::string file = dir.File("name-only.tvl");
    WriteFile(file, "<TAVLIN><NAZEV>" + name + "</NAZEV></TAVLIN>\r\n");
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    auto t = std::make_unique<TTavlin>(file);
    // Tests that count the entries of the folder must find only the files they wrote. The document
    // still keeps this path as its file name.
    std::filesystem::remove(file);
    return t;
  }
  std::unique_ptr<TTavlin> Load(const std::string& file) {
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    auto t = std::make_unique<TTavlin>(file);
    // A read that shows any message fails the calling test, even when it yields a usable document.
    EXPECT_TRUE(quiet.Messages().empty());
    return t;
  }
  // Saves, answering Yes to an overwrite question; returns the messages shown.
  std::vector<TRecordingMessageHandler::TMessage> Save(TTavlin& t, const std::string& file) {
    TRecordingMessageHandler recorder;
    // A save to a new name asks nothing and gives one message; over an existing file there are
    // two, the question first.
    recorder.Answer(mbYes);
    TMessageHandlerScope scope(recorder);
    t.SaveToFile(file);
    return recorder.Messages();
  }

  // The document of the format's own example, built the way the program would build it.
  std::unique_ptr<TTavlin> Example() {
    // Everything is added back to front, because each addition goes to the head of its list:
    // points 3, 2, 1 are written as 1, 2, 3, and the last vertex added, 0,0, is the first in the
    // file.
    auto t = Named("Deska");
    TSkupina* napajeni = t->AddSkupina(nullptr);
    napajeni->Name = "Napajeni";
    napajeni->Flags = ExpandedFlag;
    TSkupina* child = t->AddSkupina(napajeni);
    child->Name = "Nova skupina"; // as the example file names it
    TBod* p3 = t->AddBod(child, 15240.0L, 7620.0L, 0);
    TBod* p2 = t->AddBod(napajeni, 10160.0L, 5080.0L, 0);
    TBod* p1 = t->AddBod(napajeni, 2540.0L, 5080.0L, 0);
    TObrys* o = t->AddObrys(napajeni);
    t->AddObrysBod(o, 0.0L, 10000.0L);
    t->AddObrysBod(o, 20000.0L, 10000.0L);
    t->AddObrysBod(o, 20000.0L, 0.0L);
    t->AddObrysBod(o, 0.0L, 0.0L);
    t->AddSpoj(p2, p3);
    t->AddSpoj(p1, p2);
    return t;
  }

  TempDir dir;
};

std::string Text(long double v) {
  char buf[MaxNumberText];
  // The formatter fills the buffer and returns the length, and both happen before the string
  // constructor starts copying.
  return std::string(buf, FormatTavlinReal(v, buf));
}
} // namespace

TEST(WriterNumbers, RealsAreWrittenWithFiveDecimalsOrOne) {
  // The value is rounded to five decimals first, and a fraction that comes out as zero is then cut
  // to one digit: 0.999996 rounds to 1.00000 and gives 1.0. Exact halves go to the even digit:
  // 1/64 is 0.015625 and gives 0.01562, while 3/64 is 0.046875 and gives 0.04688.
  const struct {
    long double Value;
    const char* Text;
  } cases[] = {
      {1500, "1500.0"},
      {2.5, "2.50000"},
      {1.05L, "1.05000"},
      {-0.25, "-0.25000"},
      {0.999996L, "1.0"},
      {-0.999996L, "-1.0"},
      {0, "0.0"},
      {-1.5, "-1.50000"},
      {0.000004L, "0.0"},
      {123456.78901L, "123456.78901"},
      {1.0L / 64, "0.01562"},
      {3.0L / 64, "0.04688"},
      {Real48(1e30L), "999999999999534741748122124288.0"}, // exactly the value stored
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(c.Value), c.Text) << static_cast<double>(c.Value);
}

TEST_F(WriterTest, ExampleIsWrittenByteForByte) {
  auto t = Example();
  const std::string file = dir.File("deska.tvl");
  const auto messages = Save(*t, file);
  EXPECT_EQ(ReadFile(file), ExampleText);
  // Ties the example file on disk to the text above, so neither can be changed alone.
  EXPECT_EQ(ReadFile(std::string(TAVLIN_EXAMPLES) + "/deska.tvl"), ExampleText);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Soubor \"" + file + "\" byl uložen.");
  EXPECT_EQ(messages[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(messages[0].Buttons, Buttons(mbOK));
  EXPECT_EQ(t->GetVerze(), 2);
  EXPECT_EQ(t->GetFileName(), dir.File("name-only.tvl")); // the document's own name stays
  // The same text under any extension, and no temporary file left behind.
  Save(*t, dir.File("deska.XML"));
  EXPECT_EQ(ReadFile(dir.File("deska.XML")), ExampleText);
  // The two entries are deska.tvl and deska.XML.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(WriterTest, EmptyDocumentAndAnOutlineWithoutVertices) {
  auto t = NewEmptyTavlin();
  t->AddObrys(t->AddSkupina(nullptr))->Flags = 64;
  // Replaces the default name, so that the writer has an empty name to write.
  t->GetSkupiny()->Name = "";
  const std::string file = dir.File("empty.tvl");
  Save(*t, file);
  // The seven spaces before the closing OBRYS tag are the four that indent the vertex line, which
  // gets no line end when there are no vertices, followed by the tag's own three.
  EXPECT_EQ(ReadFile(file), Crlf(R"(<TAVLIN>
 <NAZEV></NAZEV>
 <VERZE>2</VERZE>
 <BASE_UNIT>1000.0</BASE_UNIT>
 <SKUPINA>
  <NAZEV></NAZEV>
  <ATTR>0</ATTR>
  <BODY>
  </BODY>
   <OBRYS>
    <ATTR>64</ATTR>
       </OBRYS>
 </SKUPINA>
 <SPOJE>
 </SPOJE>
</TAVLIN>
)"));
  const auto back = Load(file);
  EXPECT_EQ(back->GetSkupiny()->Name, DefaultSkupinaName); // an empty text gives no item
  EXPECT_EQ(back->GetObrysy()->Flags, 64);
}

TEST_F(WriterTest, OverwriteQuestion) {
  const std::string file = dir.File("board.tvl");
  WriteFile(file, "old");
  auto t = Example();
  TSkupina* g = t->GetSkupiny();
  t->DeleteSkupina(g); // modified
  ASSERT_TRUE(t->IsModified());
  {
    TRecordingMessageHandler recorder;
    recorder.Answer(mbNo);
    TMessageHandlerScope scope(recorder);
    t->SaveToFile(file);
    // Answering No ends the save after the question, with no second message; the file and the
    // modified state stay as they were.
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].Text, "Soubor \"" + file + "\" existuje, přepsat?");
    EXPECT_EQ(recorder.Messages()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(recorder.Messages()[0].Buttons, Buttons(mbYes) | Buttons(mbNo));
  }
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_TRUE(t->IsModified());
  EXPECT_EQ(t->GetVerze(), 2);
  const auto messages = Save(*t, file);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Text, "Soubor \"" + file + "\" byl uložen.");
  EXPECT_FALSE(t->IsModified());
  EXPECT_NE(ReadFile(file), "old");
}

TEST_F(WriterTest, AFileThatCannotBeCreatedIsReported) {
  auto t = Example();
  TBod* b = t->GetBody();
  // Sets the modified state, which the failed save must not clear, and leaves the former second
  // point at the head, where it has to be number 1.
  t->DeleteBod(b);
  const std::string file = dir.File("no-such-folder/board.tvl");
  const auto messages = Save(*t, file);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Není možné vytvořit soubor \"" + file + "\"");
  EXPECT_EQ(messages[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(messages[0].Buttons, Buttons(mbOK));
  EXPECT_TRUE(t->IsModified());
  EXPECT_EQ(t->GetBody()->Number, 1); // renumbered before the attempt
}

// The file grows past its size limit part-way through the write; the old file must come
// through byte for byte, with no temporary file left and the document still modified.
TEST_F(WriterTest, AFailedWriteLeavesTheOldFileIntact) {
  const std::string file = dir.File("board.tvl");
  const std::string old = ExampleText;
  WriteFile(file, old);
  auto t = Example();
  // A point takes at least 31 bytes in the file, so 20000 of them need over 600000, well past the
  // limit of 100000 set below.
  for (int i = 0; i < 20000; ++i)
    t->AddBod(t->GetSkupiny(), i, i, 0);
  TBod* b = t->GetBody();
  t->DeleteBod(b);
  // The size limit holds for a whole process, and lowering the hard limit cannot be undone without
  // privileges, so it is set in a child and the test runner keeps its own.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // By default this signal ends the process at the limit; once it is ignored, the write fails
    // with an error that the writer can handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto messages = Save(*t, file);
    const bool warned = messages.size() == 2 &&
                        messages[1].Text == "Není možné vytvořit soubor \"" + file + "\"" &&
                        messages[1].Type == TMsgDlgType::mtWarning;
    // The exit status is the only way the result reaches the parent. _exit skips destructors and
    // exit handlers, so the child does not go on as a second test runner.
    _exit(warned && t->IsModified() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(file), old);
  // The only entry is board.tvl itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(WriterTest, NamesThatWouldBreakTheFileAreWrittenWithUnderscores) {
  auto t = Named("Deska");
  TSkupina* b = t->AddSkupina(nullptr);
  b->Name = "after";
  TSkupina* a = t->AddSkupina(nullptr);
  // The characters <, >, ; and = and the byte 0x1A each become one underscore, so the length stays
  // the same: U<5V>;R=1 turns into U_5V__R_1.
  a->Name = "U<5V>;R=1\x1a!";
  t->AddBod(b, 1.0L, 2.0L, 0);
  t->AddObrys(b);
  const std::string file = dir.File("names.tvl");
  Save(*t, file);
  EXPECT_NE(ReadFile(file).find("<NAZEV>U_5V__R_1_!</NAZEV>"), std::string::npos);
  const auto back = Load(file);
  EXPECT_INVARIANTS(*back);
  ASSERT_EQ(back->GetSkupinaCount(), 2);
  // This group stands second in the file, after the one with the odd name. Finding it whole, with
  // its point and outline, shows that the name did not upset the reading of what follows.
  EXPECT_EQ(back->GetSkupiny()->Name, "after");
  EXPECT_EQ(back->GetSkupiny()->Next->Name, "U_5V__R_1_!");
  EXPECT_EQ(back->GetBody()->Skupina, back->GetSkupiny());
  EXPECT_EQ(back->GetObrysy()->Skupina, back->GetSkupiny());
}

// A deep tree is written without recursion; the indentation stops growing at 255 spaces.
TEST_F(WriterTest, DeepGroupTree) {
  auto t = NewEmptyTavlin();
  TSkupina* g = nullptr;
  // Each group is the child of the one before, so g ends as the deepest, 3000 levels down.
  for (int i = 0; i < 3000; ++i)
    g = t->AddSkupina(g);
  t->AddBod(g, 1.0L, 1.0L, 0);
  const std::string file = dir.File("deep.tvl");
  Save(*t, file);
  const std::string text = ReadFile(file);
  // The leading line feed matters: without it a longer run of spaces would match too.
  EXPECT_NE(text.find("\n" + std::string(255, ' ') + "1(1.0,1.0,800.0,3000.0,0);"),
            std::string::npos);
  EXPECT_EQ(text.find(std::string(256, ' ')), std::string::npos);
  const auto back = Load(file);
  EXPECT_EQ(back->GetSkupinaCount(), 3000);
  int depth = 0;
  for (const TSkupina* s = back->GetBody()->Skupina; s; s = s->Parent)
    ++depth;
  EXPECT_EQ(depth, 3000);
}

namespace {
// Compares the stored bytes, so no difference can be lost in a conversion to another type.
bool Same(const Real48& a, const Real48& b) {
  return a.GetBytes() == b.GetBytes();
}

// Compares a saved document with the one read back from its file: the same group tree (each
// sibling list reversed), the points and outlines in the reverse of the file's order (group
// by group, ungrouped ones last), vertex and connection lists reversed, and every field.
// Returns the first difference, or "".
class TRoundTrip {
public:
  // Only references are kept, so both documents must outlive this object.
  TRoundTrip(const TTavlin& saved, const TTavlin& read) : A(saved), B(read) {}

  // The order of the steps is fixed: Groups fills GroupOf and Order, which Points and Outlines
  // need, and Points fills PointOf for Connections. Use an object for one call only, since a
  // second would append the groups to Order again and count their records twice.
  std::string Difference() {
    if (A.GetName() != B.GetName() || B.GetVerze() != 2 || A.GetBaseUnit() != B.GetBaseUnit())
      return "document fields";
    if (std::string e = Groups(A.GetSkupiny(), B.GetSkupiny()); !e.empty())
      return e;
    if (std::string e = Points(); !e.empty())
      return e;
    if (std::string e = Outlines(); !e.empty())
      return e;
    return Connections();
  }

private:
  // Pairs sibling i of the saved list with sibling n-1-i of the one read: of three, the first goes
  // with the last. A group enters Order before its children, which is the order of writing. The
  // recursion goes as deep as the groups are nested.
  std::string Groups(TSkupina* a, TSkupina* b) {
    std::vector<TSkupina*> as = ListOf(a), bs = ListOf(b);
    if (as.size() != bs.size())
      return "sibling count";
    for (size_t i = 0; i < as.size(); ++i) {
      TSkupina* ga = as[i];
      TSkupina* gb = bs[bs.size() - 1 - i];
      if (!(ga->Name == gb->Name) || ga->Flags != gb->Flags)
        return "group " + ga->Name.Str();
      GroupOf[ga] = gb;
      Order.push_back(ga);
      if (std::string e = Groups(ga->FirstChild, gb->FirstChild); !e.empty())
        return e;
    }
    return "";
  }

  // The records of a list in the order the file holds them.
  template <typename T> std::vector<T*> FileOrder(T* head) {
    std::vector<T*> out;
    std::vector<TSkupina*> groups = Order;
    // The null entry stands for records without a group, which the file holds after all groups.
    groups.push_back(nullptr);
    for (TSkupina* g : groups)
      for (T* r = head; r; r = r->Next)
        if (r->Skupina == g)
          out.push_back(r);
    return out;
  }

  std::string Points() {
    const std::vector<TBod*> file = FileOrder(A.GetBody());
    const std::vector<TBod*> read = ListOf(B.GetBody());
    if (file.size() != read.size())
      return "point count";
    for (size_t i = 0; i < file.size(); ++i) {
      const TBod& a = *file[i];
      const TBod& b = *read[read.size() - 1 - i];
      // Numbers must come back as saved although the list order differs. The lookup in GroupOf
      // finds an entry for every grouped point, because FileOrder returns only points whose group
      // is in Order.
      if (a.Number != b.Number || !Same(a.X, b.X) || !Same(a.Y, b.Y) || !Same(a.HoleIn, b.HoleIn) ||
          !Same(a.HoleOut, b.HoleOut) || a.Flags != b.Flags ||
          (a.Skupina ? GroupOf[a.Skupina] : nullptr) != b.Skupina)
        return "point " + std::to_string(i);
      PointOf[&a] = &b;
    }
    return "";
  }

  std::string Outlines() {
    const std::vector<TObrys*> file = FileOrder(A.GetObrysy());
    const std::vector<TObrys*> read = ListOf(B.GetObrysy());
    if (file.size() != read.size())
      return "outline count";
    for (size_t i = 0; i < file.size(); ++i) {
      const TObrys& a = *file[i];
      const TObrys& b = *read[read.size() - 1 - i];
      const std::vector<TObrysBod*> va = ListOf(a.FirstBod), vb = ListOf(b.FirstBod);
      if (a.Flags != b.Flags || (a.Skupina ? GroupOf[a.Skupina] : nullptr) != b.Skupina ||
          va.size() != vb.size())
        return "outline " + std::to_string(i);
      // Vertices are paired from opposite ends, as each outline has its own list that reading
      // reverses.
      for (size_t k = 0; k < va.size(); ++k)
        if (!Same(va[k]->X, vb[vb.size() - 1 - k]->X) || !Same(va[k]->Y, vb[vb.size() - 1 - k]->Y))
          return "vertex of outline " + std::to_string(i);
    }
    return "";
  }

  // Connections form one list that is not split by group, so they need no FileOrder. Their ends
  // are compared as the paired points and not by number, which still works where 16-bit numbers
  // repeat.
  std::string Connections() {
    const std::vector<TSpoj*> sa = ListOf(A.GetSpoje()), sb = ListOf(B.GetSpoje());
    if (sa.size() != sb.size())
      return "connection count";
    for (size_t i = 0; i < sa.size(); ++i) {
      const TSpoj& a = *sa[i];
      const TSpoj& b = *sb[sb.size() - 1 - i];
      if (PointOf[a.Bod1] != b.Bod1 || PointOf[a.Bod2] != b.Bod2 || a.Flags != b.Flags ||
          !Same(a.Thickness, b.Thickness))
        return "connection " + std::to_string(i);
    }
    return "";
  }

  const TTavlin& A;
  const TTavlin& B;
  std::vector<TSkupina*> Order; // groups in the order of writing
  std::map<const TSkupina*, TSkupina*> GroupOf;
  std::unordered_map<const TBod*, const TBod*> PointOf;
};

// A value with at most five decimals, as a file can hold it exactly.
Real48 FileValue(std::mt19937& random) {
  // Gives -10000.00000 to 9999.99999 in steps of 0.00001. The signed 64-bit cast comes before the
  // subtraction, so that the lower half turns negative instead of wrapping.
  return static_cast<long double>(int64_t(random() % 2000000000) - 1000000000) / 100000.0L;
}
// Sizes and thicknesses are never negative: the file holds them without a sign.
Real48 FileSize(std::mt19937& random) {
  return static_cast<long double>(random() % 1000000000) / 100000.0L;
}
} // namespace

// A random board with nested groups, points and outlines in groups and without one (left,
// for instance, by dissolving a root group), self connections and every flag value.
TEST_F(WriterTest, RoundTripKeepsEveryFieldAndOrder) {
  // The fixed seed gives the same sequence of random numbers on every run, so a failure can be
  // repeated.
  std::mt19937 random(11);
  auto t = Named("Random board");
  // The null entry lets the picks below produce root groups and records without a group.
  std::vector<TSkupina*> groups{nullptr};
  for (int i = 0; i < 12; ++i) {
    TSkupina* g = t->AddSkupina(groups[random() % groups.size()]);
    g->Name = "Skupina " + std::to_string(i);
    g->Flags = static_cast<uint8_t>(random());
    groups.push_back(g);
  }
  std::vector<TBod*> points;
  for (int i = 0; i < 300; ++i) {
    TBod* b = t->AddBod(groups[random() % groups.size()], FileValue(random), FileValue(random), 0);
    b->HoleIn = FileSize(random);
    b->HoleOut = FileSize(random);
    b->Flags = static_cast<uint8_t>(random());
    points.push_back(b);
  }
  for (int i = 0; i < 40; ++i) {
    TObrys* o = t->AddObrys(groups[random() % groups.size()]);
    o->Flags = static_cast<uint8_t>(random());
    // Draws 0 to 5 vertices, so empty outlines take part as well.
    for (int k = random() % 6; k > 0; --k)
      t->AddObrysBod(o, FileValue(random), FileValue(random));
  }
  for (int i = 0; i < 500; ++i) {
    TBod* a = points[random() % points.size()];
    // Every fiftieth connection, ten in all, is given the same point at both ends.
    TSpoj* s = t->AddSpoj(a, i % 50 ? points[random() % points.size()] : a);
    s->Flags = static_cast<uint8_t>(random());
    s->Thickness = FileSize(random);
  }
  const std::string file = dir.File("random.tvl");
  Save(*t, file);
  const auto back = Load(file);
  EXPECT_INVARIANTS(*back);
  EXPECT_EQ(TRoundTrip(*t, *back).Difference(), "");
  // Saved again, the board read back gives the same text after a second round.
  Save(*back, dir.File("again.tvl"));
  const auto again = Load(dir.File("again.tvl"));
  // Reading has reversed the lists once more, so this round is compared with the board it saved
  // and not with the first one.
  EXPECT_EQ(TRoundTrip(*back, *again).Difference(), "");
}

TEST_F(WriterTest, UngroupedRecordsStandAfterTheGroups) {
  auto t = Named("D");
  TSkupina* g = t->AddSkupina(nullptr);
  g->Name = "G";
  // Added first, this point ends behind the grouped one in the list and gets number 2, hence the
  // connection 2:1 below.
  TBod* free = t->AddBod(nullptr, 1.0L, 2.0L, 0);
  TBod* grouped = t->AddBod(g, 3.0L, 4.0L, 0);
  TObrys* o = t->AddObrys(nullptr);
  t->AddObrysBod(o, 5.0L, 6.0L);
  t->AddSpoj(free, grouped);
  const std::string file = dir.File("ungrouped.tvl");
  Save(*t, file);
  EXPECT_NE(ReadFile(file).find(Crlf(R"( </SKUPINA>
  <BODY>
   2(1.0,2.0,800.0,3000.0,0);
  </BODY>
   <OBRYS>
    <ATTR>0</ATTR>
    5.0,6.0;
   </OBRYS>
 <SPOJE>
  2:1(0,1500.0);
 </SPOJE>
)")),
            std::string::npos);
  const auto back = Load(file);
  EXPECT_EQ(TRoundTrip(*t, *back).Difference(), "");
  EXPECT_EQ(back->GetSpojCount(), 1);
}

// Past 65535 points the 16-bit numbers wrap, but the file carries the full sequence numbers
// and every connection comes back on its own two points.
TEST_F(WriterTest, SeventyThousandPointChain) {
  // Number 70000 does not fit in 16 bits: it wraps to 70000 - 65536 = 4464, the same as another
  // point's. A connection looked up by the short number could therefore land on the wrong point.
  auto t = NewEmptyTavlin();
  TSkupina* g = t->AddSkupina(nullptr);
  TBod* previous = nullptr;
  for (int i = 0; i < 70000; ++i) {
    // Neighbours alternate between the group and no group, so the file holds the two ends of every
    // connection in different sections. X is the position in the chain, which the last check
    // relies on.
    TBod* b = t->AddBod(i % 2 ? g : nullptr, i, 0.0L, 0);
    // On the first pass previous is null and no connection results, which is why 70000 points give
    // 69999.
    t->AddSpoj(previous, b);
    previous = b;
  }
  const std::string file = dir.File("chain.tvl");
  Save(*t, file);
  // The first point added is last in the list and so has the highest number; its connection leads
  // to the second point, 69999.
  EXPECT_NE(ReadFile(file).find("  70000:69999(0,1500.0);"), std::string::npos);
  const auto back = Load(file);
  EXPECT_EQ(back->GetSpojCount(), 69999);
  EXPECT_EQ(TRoundTrip(*t, *back).Difference(), "");
  // Each connection runs from a point to the next one added, so X must grow by exactly 1. ASSERT
  // stops at the first bad one instead of reporting thousands.
  for (const TSpoj* s = back->GetSpoje(); s; s = s->Next)
    ASSERT_EQ(static_cast<long double>(s->Bod2->X) - static_cast<long double>(s->Bod1->X), 1.0L);
}

// The bit-level formatting of stored values agrees with the general rule for every kind of
// value: integers, fractions, ties, tiny and huge magnitudes.
TEST(WriterNumbers, StoredValuesFormatLikeTheGeneralRule) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    Real48::Bytes b;
    for (auto& x : b)
      x = static_cast<uint8_t>(random());
    b[0] = static_cast<uint8_t>(100 + random() % 100); // magnitudes from 2^-29 to 2^70
    // Every fourth value draws the first byte from its whole range, including 0, which in this
    // format means zero whatever the other bytes hold.
    if (i % 4 == 0)
      b[0] = static_cast<uint8_t>(random());
    const Real48 r = Real48::FromBytes(b);
    char fast[MaxNumberText], general[MaxNumberText];
    // The overload for Real48 is set against the one for long double. The second gets the stored
    // value converted back, so both format exactly the same number.
    ASSERT_EQ(std::string(fast, FormatTavlinReal(r, fast)),
              std::string(general, FormatTavlinReal(static_cast<long double>(r), general)))
        << static_cast<double>(r);
  }
  // x/64 makes the scaled fraction end in exactly one half.
  const long double ties[] = {1.0L / 64, 3.0L / 64, -5.0L / 64, 7.0L + 1.0L / 64, 0.5L};
  for (long double v : ties) {
    const Real48 r(v);
    char fast[MaxNumberText], general[MaxNumberText];
    EXPECT_EQ(std::string(fast, FormatTavlinReal(r, fast)),
              std::string(general, FormatTavlinReal(static_cast<long double>(r), general)));
  }
}
