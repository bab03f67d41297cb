#include "editing/TBoardFragment.h"

#include "editing/TRecordCopier.h"
#include "format/TStringWriter.h"
#include "format/TTavlinReader.h"
#include "format/TTavlinWriter.h"
#include "model/TTavlin.h"
#include "platform/RecordingMessageHandler.h"

#include <algorithm>
#include <exception>

namespace {

// The records of a board read from a fragment's text in the order of the lists of the copy
// that wrote it, as far as the text tells it. The reader adds every record at the head of its
// list, so a read reverses what was written: the connections in list order, the outlines of
// each group in list order, and the points by group, numbered in list order (a number keeps
// its low 16 bits, so in a fragment of more points the order is kept only in part).
TRecordSet InCopiedOrder(const TTavlin& read) {
  TRecordSet set = TRecordSet::All(read);
  std::reverse(set.Spoje.begin(), set.Spoje.end());
  std::reverse(set.Obrysy.begin(), set.Obrysy.end());
  std::reverse(set.Body.begin(), set.Body.end());
  std::stable_sort(set.Body.begin(), set.Body.end(),
                   [](const TBod* a, const TBod* b) { return a->Number < b->Number; });
  return set;
}

} // namespace

TBoardFragment::TBoardFragment() : FBoard(std::make_unique<TTavlin>()) {}
TBoardFragment::TBoardFragment(std::unique_ptr<TTavlin> board) : FBoard(std::move(board)) {}
TBoardFragment::~TBoardFragment() = default;
TBoardFragment::TBoardFragment(TBoardFragment&&) noexcept = default;
TBoardFragment& TBoardFragment::operator=(TBoardFragment&&) noexcept = default;

TBoardFragment TBoardFragment::Copy(const TRecordSet& set) {
  TBoardFragment fragment;
  TRecordCopier copier(*fragment.FBoard, TPlaneTransform());
  copier.CopyGroupsOf(set, nullptr);
  copier.Copy(set);
  return fragment;
}

bool TBoardFragment::Parse(std::string_view text, TBoardFragment& fragment, std::string& reason) {
  if (text.size() > MaxTextSize) {
    reason = "Text ve schránce je příliš dlouhý (" + std::to_string(text.size() >> 20) +
             " MB), desku z něj nelze vložit.";
    return false;
  }
  TBoardFragment read;
  TRecordingMessageHandler quiet;
  TLoadResult result = TLoadResult::NotABoard;
  try {
    result = TTavlinReader(*read.FBoard, quiet).LoadBytes(text);
  } catch (const std::exception& error) {
    reason = std::string("Desku ve schránce nelze přečíst: ") + error.what();
    return false;
  }
  if (result != TLoadResult::Board) {
    reason = "Ve schránce není deska Tavlin.";
    return false;
  }
  return Take(*read.FBoard, fragment, reason);
}

bool TBoardFragment::Take(const TTavlin& read, TBoardFragment& fragment, std::string& reason) {
  if (!read.GetBody() && !read.GetObrysy()) {
    reason = "Deska ve schránce neobsahuje žádné body ani obrysy.";
    return false;
  }
  fragment = TBoardFragment();
  TRecordCopier copier(*fragment.FBoard, TPlaneTransform());
  copier.ReverseVertices();
  copier.CopyAllGroups(read, nullptr);
  copier.Copy(InCopiedOrder(read));
  return true;
}

bool TBoardFragment::Load(const std::string& fileName, TBoardFragment& fragment,
                          std::string& reason) {
  TTavlin read;
  TRecordingMessageHandler quiet;
  TLoadOutcome outcome;
  try {
    outcome = TTavlinReader(read, quiet).Load(fileName);
  } catch (const std::exception& error) {
    reason = std::string("soubor nelze přečíst: ") + error.what();
    return false;
  }
  if (outcome.Result != TLoadResult::Board) {
    reason = outcome.Result == TLoadResult::Unreadable
                 ? "soubor nelze přečíst" + (outcome.Reason.empty() ? "" : ": " + outcome.Reason)
                 : std::string("soubor není deska Tavlin");
    return false;
  }
  if (!Take(read, fragment, reason)) {
    reason = "deska neobsahuje žádné body ani obrysy";
    return false;
  }
  return true;
}

std::string TBoardFragment::Text() const {
  return TextOf(*FBoard);
}

std::string TBoardFragment::TextOf(TTavlin& board) {
  std::string text;
  TStringWriter out(text);
  TRecordingMessageHandler quiet;
  TTavlinWriter(board, quiet).WriteText(out);
  out.Finish();
  return text;
}

bool TBoardFragment::IsEmpty() const {
  return !FBoard->GetBody() && !FBoard->GetObrysy();
}

TBoardBox TBoardFragment::Box() const {
  return TRecordSet::All(*FBoard).Box();
}

TRecordSet TBoardFragment::PasteInto(TTavlin& tavlin, TSkupina* parent,
                                     const TPlaneTransform& transform) const {
  TRecordCopier copier(tavlin, transform);
  copier.CopyAllGroups(*FBoard, parent);
  const TRecordSet copies = copier.Copy(TRecordSet::All(*FBoard));
  tavlin.MarkOnlyBod(nullptr);
  tavlin.MarkOnlySpoj(nullptr);
  tavlin.MarkOnlyObrys(nullptr);
  copies.Mark();
  tavlin.MarksChanged();
  return copies;
}
