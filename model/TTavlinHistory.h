#pragma once

#include "model/Real48.h"
#include "model/TShortString.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class TTavlin;
struct TSkupina;

// The undo history of one document: the changes of each step, as the document made them,
// so that a step can be taken back and made again exactly.
//
// A record that leaves its list keeps its own Prev and Next: when the later steps have been
// taken back, its neighbours are again exactly those, so putting it back between them restores
// the list as it was. That holds for every list (records, connection ends at a point, vertices
// of an outline, groups among their siblings), because steps are only ever taken back from the
// last one and made again from the first one taken back. Records out of the document belong to
// the history, which frees them when the steps that know them are dropped.
//
// Memory grows with the edits, not with the board: a move keeps the old coordinates once per
// record and step, a deletion keeps the deleted records. At most MaxSteps steps are kept, and
// the oldest go while the history holds more than MaxBytes (the last step always stays).
class TTavlinHistory {
public:
  static constexpr size_t MaxSteps = 1000;
  static constexpr size_t MaxBytes = size_t(512) << 20;

  explicit TTavlinHistory(TTavlin& tavlin) : FTavlin(tavlin) {}
  ~TTavlinHistory();
  TTavlinHistory(const TTavlinHistory&) = delete;
  TTavlinHistory& operator=(const TTavlinHistory&) = delete;

  // What happened to a record: each kind is undone and made again by the document.
  enum class TKind : uint8_t {
    BodIn, // the record went into the document
    BodOut,
    SpojIn,
    SpojOut,
    ObrysIn,
    ObrysOut,
    ObrysBodIn,
    ObrysBodOut,
    SkupinaIn,
    SkupinaOut,
    SkupinaSpliceIn,  // a group moved among the groups: in at its new place (its neighbours,
    SkupinaSpliceOut, // in and out, in FSiblings: moving writes over its own Prev and Next)
    BodXY,            // the other coordinates
    ObrysBodXY,
    Thickness, // the other value
    HoleOut,
    HoleIn,
    BodSkupina, // the other group
    ObrysSkupina,
    SkupinaParent,
    SkupinaName, // the other name, in FNames
  };
  struct TEntry {
    TKind Kind;
    void* Record;
    Real48 A = {}; // coordinates or a size
    Real48 B = {};
    void* Other = nullptr; // a group, or the index of a name
  };

  void BeginStep(std::string_view label, std::string_view mergeKey = {});
  void EndStep();
  // Takes back the changes of the open step and forgets it; the nesting of BeginStep ends.
  void AbortStep();
  // Whether changes are being recorded now: not while a step is taken back or made again.
  bool Recording() const { return !FApplying; }
  // Notes a change; opens a step of its own when none is open.
  void Record(const TEntry& entry);
  // Whether the change of the record's coordinates is noted in the open step already (a drag
  // keeps the coordinates from before the step only).
  bool MovedInStep(const void* record);
  void RecordName(void* skupina, const TShortString& oldName);
  // A record has left the tavlin's lists: notes the change, and keeps the record when the
  // history is recording (true); otherwise the caller frees it (false).
  static bool Retire(TTavlin& tavlin, TKind kind, void* record);
  // A group came to or left a place among its siblings (those it has now).
  void RecordSplice(TKind kind, TSkupina* skupina, TSkupina* prev, TSkupina* next);

  bool CanUndo() const;
  bool CanRedo() const;
  std::string UndoLabel() const;
  std::string RedoLabel() const;
  void Undo();
  void Redo();
  // The document was saved (or read): this is the state without unsaved changes.
  void MarkSaved();
  // No state of the history is the one in the file (a board restored from a recovery copy).
  void MarkUnsavedFromStart();
  // Whether the document stands where it was last saved.
  bool AtSavePoint() const;
  // The records out of the document that the history owns go back to the document to be
  // freed; called before the document frees its lists.
  void Release();
  size_t Bytes() const { return FBytes; }
  size_t StepCount() const { return FSteps.size(); }

private:
  struct TStep {
    std::string Label;
    std::string MergeKey; // joins the step before it with the same key
    std::vector<TEntry> Entries;
    std::vector<TShortString> Names;
    std::vector<std::pair<TSkupina*, TSkupina*>> Siblings; // Prev and Next of a splice
    bool ModifiedBefore = false;
    bool ModifiedAfter = false;
    size_t Bytes = 0;
  };

  void CloseOpenStep();
  void TakeBackLastMade();
  bool MergeIntoPrevious();
  void Apply(TStep& step, TEntry& entry, bool undo);
  void Settle();
  void DropRedo();
  void DropOldest();
  // Frees the records that are out of the document once the step is forgotten: those it took
  // out when it is made (applied), those it put in when it is taken back.
  void FreeOutside(TStep& step, bool applied);
  static size_t EntryBytes(const TEntry& entry);

  TTavlin& FTavlin;
  std::deque<TStep> FSteps;
  size_t FApplied = 0; // the steps made; those after them are taken back
  // The state at the last save: this many steps made, or none when it cannot be reached.
  long long FSavedAt = 0;
  std::string FPendingLabel; // of the step that the next change opens
  std::string FPendingMergeKey;
  int FDepth = 0;                         // nesting of BeginStep
  bool FOpen = false;                     // FSteps.back() is being recorded
  bool FImplicit = false;                 // ... and was opened by a change outside any step
  bool FApplying = false;                 // Undo or Redo under way
  std::unordered_set<const void*> FMoved; // records whose coordinates the open step keeps
  size_t FBytes = 0;
};
