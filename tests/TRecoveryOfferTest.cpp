// What the start asks about a recovery copy: only a board is offered, a board cut short says
// so, and whatever a record holds is shown on one line of visible characters.

#include "format/TRecoveryOffer.h"
#include "format/TavlinDisplayText.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(OneLineText, EscapesWhatWouldBreakOrTurnTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/eva/deska.tvl", "/home/eva/deska.tvl"},
      {"/home/eva/Plošný spoj.tvl", "/home/eva/Plošný spoj.tvl"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"back\\slash", "back\\\\slash"},
      {"\x1b[2Jdel\x7f", "\\x1B[2Jdel\\x7F"},
      {"\xc2\x85next line", "\\u{0085}next line"},              // C1 NEL
      {"x\xe2\x80\xa8y\xe2\x80\xa9z", "x\\u{2028}y\\u{2029}z"}, // line, paragraph separators
      {"abc\xe2\x80\xaelvt.exe", "abc\\u{202E}lvt.exe"},        // right-to-left override
      {"\xff\xfe bad \xc3", "\\xFF\\xFE bad \\xC3"},            // no UTF-8
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(OneLineText(text), shown) << text;
}

TEST(RecoveryOffer, OnlyABoardIsOfferedAndACopyCutShortSaysSo) {
  TempDir dir;
  const std::string copy = dir.File("doc-1.tvl");
  const TRecoveryEntry entry{copy, "/boards/a\n.tvl"};
  struct TCase {
    const char* What;
    std::string Text;
    TRecoveryOffer::TCopy Copy;
    TRecoveryOffer::TAction OnYes, OnNo, OnCancel;
  };
  using A = TRecoveryOffer::TAction;
  using C = TRecoveryOffer::TCopy;
  const TCase cases[] = {
      {"whole", "<TAVLIN><NAZEV>D</NAZEV><BODY>1:0,0(10,20,0);</BODY></TAVLIN>\r\n", C::Whole,
       A::Open, A::Discard, A::Keep},
      {"cut short", "<TAVLIN><NAZEV>D</NAZEV><BODY>1:0,0(10,20,0);", C::Partial, A::Open,
       A::Discard, A::Keep},
      {"garbage",
       "\x7f"
       "ELF\x02\x01 not a board",
       C::NotABoard, A::Discard, A::Keep, A::Keep},
      {"empty", "", C::NotABoard, A::Discard, A::Keep, A::Keep},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFile(copy, c.Text);
    const TRecoveryOffer offer(entry);
    EXPECT_EQ(offer.Copy(), c.Copy);
    EXPECT_EQ(offer.ActionFor(mbYes), c.OnYes);
    EXPECT_EQ(offer.ActionFor(mbNo), c.OnNo);
    EXPECT_EQ(offer.ActionFor(mbCancel), c.OnCancel);
    EXPECT_EQ(offer.Question().find('\n') == std::string::npos, c.Copy == C::Whole);
    EXPECT_NE(offer.Question().find("\"/boards/a\\n.tvl\""), std::string::npos);
  }
  // Gone or a folder: nothing to open, and the copy stays.
  std::filesystem::remove(copy);
  std::filesystem::create_directory(copy);
  const TRecoveryOffer folder(entry);
  EXPECT_EQ(folder.Copy(), C::Unreadable);
  EXPECT_EQ(folder.Choices(), Buttons(mbOK));
  EXPECT_EQ(folder.ActionFor(mbOK), A::Keep);
}
