#include "model/TTavlinHistory.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"

#include <unordered_map>
#include <utility>

namespace {

using TKind = TTavlinHistory::TKind;

const char* const ImplicitLabel = "úprava";

bool IsIn(TKind kind) {
  return kind == TKind::BodIn || kind == TKind::SpojIn || kind == TKind::ObrysIn ||
         kind == TKind::ObrysBodIn || kind == TKind::SkupinaIn;
}

bool IsOut(TKind kind) {
  return kind == TKind::BodOut || kind == TKind::SpojOut || kind == TKind::ObrysOut ||
         kind == TKind::ObrysBodOut || kind == TKind::SkupinaOut;
}

template <typename T> T* As(void* record) {
  return static_cast<T*>(record);
}

// A group reference of a record and the one an entry keeps trade places.
void SwapGroup(TSkupina*& field, void*& other) {
  TSkupina* const kept = static_cast<TSkupina*>(other);
  other = field;
  field = kept;
}

} // namespace

TTavlinHistory::~TTavlinHistory() {
  Release();
}

void TTavlinHistory::BeginStep(std::string_view label, std::string_view mergeKey) {
  if (FDepth++ > 0)
    return;
  CloseOpenStep();
  FPendingLabel = label;
  FPendingMergeKey = mergeKey;
}

void TTavlinHistory::AbortStep() {
  FDepth = 0;
  if (!FOpen) {
    FMoved.clear();
    return;
  }
  FOpen = false;
  FMoved.clear();
  TakeBackLastMade(); // the open step is the last one made
  DropRedo();         // the step taken back, with the records it made
  Settle();
}

void TTavlinHistory::EndStep() {
  if (FDepth == 0)
    return; // the step was closed already (an undo in the middle of a drag)
  if (--FDepth == 0)
    CloseOpenStep();
}

// A step exists only once it changes something: a press that moves nothing leaves the steps
// that could be made again as they are.
void TTavlinHistory::Record(const TEntry& entry) {
  if (!FOpen) {
    DropRedo();
    TStep step;
    step.Label = FDepth > 0 ? FPendingLabel : std::string(ImplicitLabel);
    if (FDepth > 0)
      step.MergeKey = FPendingMergeKey;
    step.ModifiedBefore = FTavlin.FModified; // each change is noted before it sets the flag
    FSteps.push_back(std::move(step));
    ++FApplied;
    FOpen = true;
    FTavlin.Notify([this](TTavlinListener& l) { l.HistoryChanged(&FTavlin); });
  }
  TStep& step = FSteps.back();
  step.Entries.push_back(entry);
  const size_t bytes = EntryBytes(entry);
  step.Bytes += bytes;
  FBytes += bytes;
}

bool TTavlinHistory::Retire(TTavlin& tavlin, TKind kind, void* record) {
  TTavlinHistory* const h = tavlin.Journal();
  if (h)
    h->Record({kind, record}); // before the flag changes: the step keeps the flag from before
  tavlin.FModified = true;
  tavlin.NoteChange();
  return h != nullptr;
}

bool TTavlinHistory::MovedInStep(const void* record) {
  if (!FOpen) {
    FMoved.clear();
    return false;
  }
  return !FMoved.insert(record).second;
}

void TTavlinHistory::RecordName(void* skupina, const TShortString& oldName) {
  TEntry entry{TKind::SkupinaName, skupina};
  Record(entry); // opens the step first
  TStep& step = FSteps.back();
  step.Entries.back().Other = reinterpret_cast<void*>(step.Names.size());
  step.Names.push_back(oldName);
  step.Bytes += sizeof(TShortString);
  FBytes += sizeof(TShortString);
}

void TTavlinHistory::RecordSplice(TKind kind, TSkupina* skupina, TSkupina* prev, TSkupina* next) {
  Record({kind, skupina});
  TStep& step = FSteps.back();
  step.Entries.back().Other = reinterpret_cast<void*>(step.Siblings.size());
  step.Siblings.emplace_back(prev, next);
}

void TTavlinHistory::CloseOpenStep() {
  FMoved.clear();
  if (!FOpen)
    return;
  FOpen = false;
  FSteps.back().ModifiedAfter = FTavlin.FModified;
  if (!MergeIntoPrevious())
    DropOldest();
}

// Only steps that change values (not records in or out) carry merge keys, so the joined
// step keeps, for each record, its value from before the first of them.
bool TTavlinHistory::MergeIntoPrevious() {
  const size_t count = FSteps.size();
  if (count < 2 || FApplied != count || FSavedAt == static_cast<long long>(count - 1))
    return false;
  TStep& last = FSteps[count - 1];
  TStep& previous = FSteps[count - 2];
  if (last.MergeKey.empty() || last.MergeKey != previous.MergeKey)
    return false;
  std::unordered_set<const void*> known;
  for (const TEntry& e : previous.Entries)
    if (e.Kind == TKind::Thickness || e.Kind == TKind::HoleOut)
      known.insert(e.Record);
    else
      return false;
  for (const TEntry& e : last.Entries) {
    if (e.Kind != TKind::Thickness && e.Kind != TKind::HoleOut)
      return false;
  }
  for (const TEntry& e : last.Entries)
    if (known.insert(e.Record).second) {
      previous.Entries.push_back(e);
      previous.Bytes += EntryBytes(e);
    } else {
      FBytes -= EntryBytes(e);
    }
  previous.ModifiedAfter = last.ModifiedAfter;
  FSteps.pop_back();
  --FApplied;
  FTavlin.Notify([this](TTavlinListener& l) { l.HistoryChanged(&FTavlin); });
  return true;
}

bool TTavlinHistory::CanUndo() const {
  return FApplied > 0;
}

bool TTavlinHistory::CanRedo() const {
  return FApplied < FSteps.size();
}

std::string TTavlinHistory::UndoLabel() const {
  return CanUndo() ? FSteps[FApplied - 1].Label : std::string();
}

std::string TTavlinHistory::RedoLabel() const {
  return CanRedo() ? FSteps[FApplied].Label : std::string();
}

void TTavlinHistory::Undo() {
  CloseOpenStep();
  FDepth = 0;
  if (!CanUndo())
    return;
  TakeBackLastMade();
  Settle();
}

void TTavlinHistory::TakeBackLastMade() {
  TStep& step = FSteps[FApplied - 1];
  FApplying = true;
  for (auto it = step.Entries.rbegin(); it != step.Entries.rend(); ++it)
    Apply(step, *it, true);
  FApplying = false;
  FTavlin.FModified = step.ModifiedBefore;
  --FApplied;
}

void TTavlinHistory::Redo() {
  CloseOpenStep();
  FDepth = 0;
  if (!CanRedo())
    return;
  TStep& step = FSteps[FApplied];
  FApplying = true;
  for (TEntry& entry : step.Entries)
    Apply(step, entry, false);
  FApplying = false;
  FTavlin.FModified = step.ModifiedAfter;
  ++FApplied;
  Settle();
}

// After a step is taken back or made again: a change for those who follow the document, and
// the unsaved state as the save point says.
void TTavlinHistory::Settle() {
  FTavlin.NoteChange();
  FTavlin.SetUnsaved(!AtSavePoint());
  FTavlin.Notify([this](TTavlinListener& l) { l.HistoryChanged(&FTavlin); });
}

void TTavlinHistory::MarkSaved() {
  CloseOpenStep();
  FDepth = 0;
  FSavedAt = static_cast<long long>(FApplied);
}

void TTavlinHistory::MarkUnsavedFromStart() {
  FSavedAt = -1;
}

bool TTavlinHistory::AtSavePoint() const {
  return FSavedAt == static_cast<long long>(FApplied);
}

// Applying an entry either way swaps what the document holds with what the entry holds, or
// takes a record out or puts it back: each is its own inverse.
void TTavlinHistory::Apply(TStep& step, TEntry& e, bool undo) {
  TTavlin& t = FTavlin;
  const bool in = IsIn(e.Kind) != undo; // the record goes (back) into the document
  switch (e.Kind) {
  case TKind::BodIn:
  case TKind::BodOut:
    in ? t.AttachBod(As<TBod>(e.Record)) : t.DetachBod(As<TBod>(e.Record));
    break;
  case TKind::SpojIn:
  case TKind::SpojOut:
    in ? t.AttachSpoj(As<TSpoj>(e.Record)) : t.DetachSpoj(As<TSpoj>(e.Record));
    break;
  case TKind::ObrysIn:
  case TKind::ObrysOut:
    in ? t.AttachObrys(As<TObrys>(e.Record)) : t.DetachObrys(As<TObrys>(e.Record));
    break;
  case TKind::ObrysBodIn:
  case TKind::ObrysBodOut:
    in ? t.AttachObrysBod(As<TObrysBod>(e.Record)) : t.DetachObrysBod(As<TObrysBod>(e.Record));
    break;
  case TKind::SkupinaIn:
  case TKind::SkupinaOut:
    in ? t.AttachSkupina(As<TSkupina>(e.Record)) : t.DetachSkupina(As<TSkupina>(e.Record));
    break;
  case TKind::SkupinaSpliceIn:
  case TKind::SkupinaSpliceOut: {
    TSkupina* g = As<TSkupina>(e.Record);
    if ((e.Kind == TKind::SkupinaSpliceIn) == undo) {
      t.UnspliceSkupina(g);
    } else {
      const auto& [prev, next] = step.Siblings[reinterpret_cast<size_t>(e.Other)];
      g->Prev = prev;
      g->Next = next;
      t.SpliceSkupina(g);
    }
    break;
  }
  case TKind::BodXY: {
    TBod* b = As<TBod>(e.Record);
    t.FIndex->BodMoving(b);
    std::swap(b->X, e.A);
    std::swap(b->Y, e.B);
    break;
  }
  case TKind::ObrysBodXY: {
    TObrysBod* v = As<TObrysBod>(e.Record);
    if (v->Obrys)
      t.FIndex->ObrysChanging(v->Obrys);
    else
      t.FIndex->Forget();
    std::swap(v->X, e.A);
    std::swap(v->Y, e.B);
    break;
  }
  case TKind::Thickness:
    std::swap(As<TSpoj>(e.Record)->Thickness, e.A);
    break;
  case TKind::HoleOut:
    std::swap(As<TBod>(e.Record)->HoleOut, e.A);
    break;
  case TKind::HoleIn:
    std::swap(As<TBod>(e.Record)->HoleIn, e.A);
    break;
  case TKind::BodSkupina:
    SwapGroup(As<TBod>(e.Record)->Skupina, e.Other);
    break;
  case TKind::ObrysSkupina:
    SwapGroup(As<TObrys>(e.Record)->Skupina, e.Other);
    break;
  case TKind::SkupinaParent:
    SwapGroup(As<TSkupina>(e.Record)->Parent, e.Other);
    break;
  case TKind::SkupinaName:
    std::swap(As<TSkupina>(e.Record)->Name, step.Names[reinterpret_cast<size_t>(e.Other)]);
    break;
  }
}

// A new step after steps were taken back: those can no longer be made again.
void TTavlinHistory::DropRedo() {
  while (FSteps.size() > FApplied) {
    FreeOutside(FSteps.back(), false);
    FBytes -= FSteps.back().Bytes;
    FSteps.pop_back();
  }
  if (FSavedAt > static_cast<long long>(FApplied))
    FSavedAt = -1;
}

void TTavlinHistory::DropOldest() {
  while (FSteps.size() > 1 && (FSteps.size() > MaxSteps || FBytes > MaxBytes)) {
    TStep& oldest = FSteps.front();
    FreeOutside(oldest, FApplied > 0);
    FBytes -= oldest.Bytes;
    FSteps.pop_front();
    if (FApplied > 0)
      --FApplied;
    if (FSavedAt >= 0)
      --FSavedAt; // from 0 to -1: the saved state can no longer be reached
  }
}

// A record's state before the step is what its first entry found, after the step what its
// last entry left. Records out of the document in the state the document is in belong to the
// history, and are freed with the step.
void TTavlinHistory::FreeOutside(TStep& step, bool applied) {
  std::unordered_map<void*, std::pair<TKind, TKind>> ends; // first and last entry
  for (const TEntry& e : step.Entries) {
    if (!IsIn(e.Kind) && !IsOut(e.Kind))
      continue;
    auto [it, added] = ends.try_emplace(e.Record, e.Kind, e.Kind);
    if (!added)
      it->second.second = e.Kind;
  }
  TTavlin& t = FTavlin;
  for (const auto& [record, kinds] : ends) {
    const bool outside = applied ? IsOut(kinds.second) : IsIn(kinds.first);
    if (!outside)
      continue;
    switch (kinds.first) {
    case TKind::BodIn:
    case TKind::BodOut:
      t.FreeBod(As<TBod>(record));
      break;
    case TKind::SpojIn:
    case TKind::SpojOut:
      t.FreeSpoj(As<TSpoj>(record));
      break;
    case TKind::ObrysIn:
    case TKind::ObrysOut:
      t.FreeObrys(As<TObrys>(record));
      break;
    case TKind::ObrysBodIn:
    case TKind::ObrysBodOut:
      t.FreeObrysBod(As<TObrysBod>(record));
      break;
    case TKind::SkupinaIn:
    case TKind::SkupinaOut:
      t.FreeSkupina(As<TSkupina>(record));
      break;
    default:
      break;
    }
  }
}

void TTavlinHistory::Release() {
  CloseOpenStep();
  for (size_t i = 0; i < FSteps.size(); ++i)
    FreeOutside(FSteps[i], i < FApplied);
  FSteps.clear();
  FApplied = 0;
  FBytes = 0;
}

// What an entry holds: itself, and the records it keeps while they are out of the document
// (when its step is made, or taken back), as the document allocates them: points, connections
// and vertices in pools, each group on the heap with the groups below it.
size_t TTavlinHistory::EntryBytes(const TEntry& entry) {
  constexpr size_t heapGroup = (sizeof(TSkupina) + 8 + 15) / 16 * 16; // with the heap's header
  switch (entry.Kind) {
  case TKind::BodIn:
  case TKind::BodOut:
    return sizeof(TEntry) + sizeof(TBod);
  case TKind::SpojIn:
  case TKind::SpojOut:
    return sizeof(TEntry) + sizeof(TSpoj);
  case TKind::ObrysIn:
  case TKind::ObrysOut: {
    size_t vertices = 0;
    for (const TObrysBod* v = static_cast<const TObrys*>(entry.Record)->FirstBod; v; v = v->Next)
      ++vertices;
    return sizeof(TEntry) + sizeof(TObrys) + vertices * sizeof(TObrysBod);
  }
  case TKind::ObrysBodIn:
  case TKind::ObrysBodOut:
    return sizeof(TEntry) + sizeof(TObrysBod);
  case TKind::SkupinaIn:
  case TKind::SkupinaOut: {
    size_t groups = 0;
    for (auto w = TSkupinaWalker::Subtree(static_cast<TSkupina*>(entry.Record)); w.Next();)
      groups += w.Entering() ? 1 : 0;
    return sizeof(TEntry) + groups * heapGroup;
  }
  case TKind::SkupinaSpliceIn:
  case TKind::SkupinaSpliceOut:
    return sizeof(TEntry) + 2 * sizeof(TSkupina*); // and its neighbours
  default:
    return sizeof(TEntry);
  }
}
