#include "format/TTavlinReader.h"

#include "format/TBoardParser.h"
#include "format/TFileDescriptor.h"
#include "format/TItemScanner.h"
#include "format/TReadChunk.h"
#include "format/TReadPipeline.h"
#include "format/TTavlinTokenizer.h"
#include "format/TavlinNumbers.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "platform/UsableCores.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

TLoadOutcome TTavlinReader::Unreadable(const std::string& fileName) {
  const std::string text = "Soubor \"" + fileName + "\" se nepodařilo načíst.";
  FMessages.MessageDlg(text, TMsgDlgType::mtWarning, Buttons(mbOK));
  return {TLoadResult::Unreadable, text};
}

// Only a name that names nothing makes a new document; anything that is there but cannot be
// read as a file (a folder, a pipe or a device, a file without read permission, a path that
// cannot be examined) gets the warning instead.
TLoadOutcome TTavlinReader::Load(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      const std::string text = "Vytvořen tavlin, který bude uložen jako: \r" + fileName;
      FMessages.ShowMessage(text);
      return {TLoadResult::Missing, text};
    }
    return Unreadable(fileName);
  }
  if (S_ISDIR(st.st_mode))
    return Unreadable(fileName);
  // Only a plain file is read. A pipe without a writer would keep the open waiting, and a
  // device such as /dev/zero would keep the reader reading, for ever; the open does not wait
  // and the check is made on what was opened, whatever the name named a moment before.
  TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Unreadable(fileName);
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK); // reads may wait
  // Every point line the writer makes is longer than 16 characters, so the numbers of its
  // files stay below a sixteenth of the file's size. Up to there they go to the number table
  // (8 bytes an entry: at most half the size of the file); larger ones to its hash map.
  FIndex.SetTableLimit(uint64_t(st.st_size) / 16);
  TTavlinTokenizer tokens(file.Get());
  return {ParseAll(tokens, uint64_t(st.st_size)), {}};
}

TLoadResult TTavlinReader::LoadBytes(std::string_view bytes) {
  FTavlin.SetVerze(1);
  FIndex.SetTableLimit(bytes.size() / 16);
  TTavlinTokenizer tokens(bytes);
  const TLoadResult result = ParseAll(tokens, bytes.size());
  FTavlin.SetModified(false);
  FTavlin.MarkSaved();
  return result;
}

TLoadResult TTavlinReader::ParseAll(TTavlinTokenizer& tokens, uint64_t size) {
  TBoardParser parser(tokens, FTavlin.GetVerze());
  TReadPipeline pipeline(parser, Threaded(size), size);
  while (const TReadChunk* chunk = pipeline.Next())
    Apply(*chunk);
  AddPendingSpoje();
  if (FFoundTavlin)
    return TLoadResult::Board;
  return size == 0 ? TLoadResult::Empty : TLoadResult::NotABoard;
}

bool TTavlinReader::Threaded(uint64_t size) const {
  switch (FThreads) {
  case TReaderThreads::One:
    return false;
  case TReaderThreads::Two:
    return true;
  case TReaderThreads::Auto:
    break;
  }
  return size >= TwoThreadsFrom && UsableCores() > 1;
}

void TTavlinReader::Apply(const TReadChunk& chunk) {
  for (const TReadStep& step : chunk)
    Apply(chunk, step);
}

// The name and attribute targets move to whatever opens last and stay there when it closes.
void TTavlinReader::Apply(const TReadChunk& chunk, const TReadStep& step) {
  if (step.Kind != TReadStepKind::Spoj)
    AddPendingSpoje(); // nothing else happens to the document while connections are pending
  switch (step.Kind) {
  case TReadStepKind::OpenTavlin:
    FNamedGroup = nullptr;
    FFoundTavlin = true;
    break;
  case TReadStepKind::OpenSkupina:
    FOuterGroups.push_back(FSkupina);
    FSkupina = FTavlin.AddSkupina(FSkupina);
    FNamedGroup = FSkupina;
    FAttrTarget = &FSkupina->Flags;
    break;
  case TReadStepKind::OpenObrys:
    FObrys = FTavlin.AddObrys(FSkupina);
    FAttrTarget = &FObrys->Flags;
    break;
  case TReadStepKind::CloseTavlin:
    FClosedTavlin = true;
    break;
  case TReadStepKind::CloseSkupina:
    FSkupina = FOuterGroups.back();
    FOuterGroups.pop_back();
    break;
  case TReadStepKind::Nazev: // a name keeps its first 64 characters
    if (FNamedGroup)
      FNamedGroup->Name = chunk.Text(step);
    else
      FTavlin.SetName(chunk.Text(step));
    break;
  case TReadStepKind::Bod:
    AddBod(step);
    break;
  case TReadStepKind::Spoj:
    AddSpoj(step);
    break;
  case TReadStepKind::ObrysBod:
    FTavlin.AddObrysBod(FObrys, step.X, step.Y);
    break;
  case TReadStepKind::Verze:
    FTavlin.SetVerze(static_cast<uint8_t>(step.Value));
    break;
  case TReadStepKind::BaseUnit:
    SetBaseUnit(step.Value);
    break;
  case TReadStepKind::Attr:
    if (step.Value <= 255 && FAttrTarget)
      *FAttrTarget = static_cast<uint8_t>(step.Value);
    break;
  }
}

void TTavlinReader::AddBod(const TReadStep& step) {
  TBod* bod = FTavlin.AddBod(FSkupina, step.X, step.Y, static_cast<uint16_t>(step.Number1));
  bod->Flags = static_cast<uint8_t>(step.Value);
  bod->HoleIn = step.Size1;
  bod->HoleOut = step.Size2;
  FIndex.Add(step.Number1, bod);
}

// The ends are found by the full number read, so boards of more than 65535 points keep
// every connection on its own points.
//
// The items are added in batches, in the order read: the ends of a connection lie anywhere in
// memory, and fetching the number table entries and the points of a whole batch at once lets
// those fetches overlap instead of each waiting for the one before. Nothing else happens to
// the document while a batch is pending: any other step adds the pending items first.
void TTavlinReader::AddSpoj(const TReadStep& step) {
  FPending[FPendingCount++] = step;
  FIndex.Prefetch(step.Number1);
  FIndex.Prefetch(step.Number2);
  if (FPendingCount == SpojBatch)
    AddPendingSpoje();
}

void TTavlinReader::AddPendingSpoje() {
  TBod* ends[SpojBatch][2];
  for (size_t i = 0; i < FPendingCount; ++i) {
    for (int k = 0; k < 2; ++k) {
      TBod* b = FIndex.Find(k == 0 ? FPending[i].Number1 : FPending[i].Number2);
      ends[i][k] = b;
      if (b) {
        __builtin_prefetch(&b->SpojCount, 1);
        __builtin_prefetch(&b->FirstEnd, 1);
      }
    }
  }
  // The ends already at each point are linked behind the new one.
  for (size_t i = 0; i < FPendingCount; ++i)
    for (TBod* b : ends[i])
      if (b && b->FirstEnd)
        __builtin_prefetch(b->FirstEnd, 1);
  const size_t count = FPendingCount;
  FPendingCount = 0;
  for (size_t i = 0; i < count; ++i) {
    TSpoj* spoj = FTavlin.AddSpoj(ends[i][0], ends[i][1]);
    if (!spoj)
      continue; // an end that was never read: the item is passed over
    spoj->Flags = static_cast<uint8_t>(FPending[i].Value);
    spoj->Thickness = FPending[i].Size1;
  }
}

// Views divide by the base unit, so a base unit of 0 (or one without digits, or one beyond
// the 32-bit range) is not taken: the document keeps the one it has.
void TTavlinReader::SetBaseUnit(uint32_t unit) {
  if (unit != 0 && unit <= uint32_t(INT32_MAX))
    FTavlin.SetBaseUnit(static_cast<int32_t>(unit));
}
