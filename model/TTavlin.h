#pragma once

#include "model/Real48.h"
#include "model/TRecordPool.h"
#include "model/TShortString.h"
#include "model/TTavlinListener.h"
#include "model/TavlinTypes.h"
#include "platform/MessageDialogs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTavlinHistory;
class TTavlinIndex;

// What reading the document's file found.
enum class TLoadResult {
  Missing,    // no such file: a new document
  Board,      // a board file (it has a TAVLIN element)
  Empty,      // an empty file: a new document that will be saved there
  NotABoard,  // a file with text but no TAVLIN element (a program, a picture, a letter)
  Unreadable, // a folder, a device, a file without read permission
};

// How a save ended.
enum class TSaveResult {
  Saved,
  Declined, // the user chose not to overwrite the file
  Failed,   // the file could not be written; the old one is as it was
};

// What a read found, with the message the user was shown about it (empty when none was).
struct TLoadOutcome {
  TLoadResult Result = TLoadResult::Missing;
  std::string Reason;
};

// How a save ended, and for a failure why: the warning the user was shown.
struct TSaveOutcome {
  TSaveResult Result = TSaveResult::Failed;
  std::string Reason;

  bool Saved() const { return Result == TSaveResult::Saved; }
};

// A board document: owns every point, connection, outline, outline vertex and group, keeps
// them in doubly linked lists with new records at the head, and keeps the counts in step.
class TTavlin {
public:
  // Creates the empty document and reads the file at once (a missing file makes a new,
  // empty document). A read error raises InOutError out of the constructor.
  explicit TTavlin(const std::string& fileName);
  // An empty document of no file, read from nothing and telling nothing (a new board before
  // its first save, a scratch board, a test).
  TTavlin();
  // The document of fileName, read from another file (a recovery copy of its changes).
  TTavlin(const std::string& fileName, const std::string& readFrom);
  virtual ~TTavlin();
  TTavlin(const TTavlin&) = delete;
  TTavlin& operator=(const TTavlin&) = delete;

  // Adding. Each hands the new record back; none changes FModified. Every change of the
  // document except marks and expanded groups counts as an unsaved change (IsUnsaved).
  TBod* AddBod(TSkupina* skupina, Real48 x, Real48 y, uint16_t number);
  TSpoj* AddSpoj(TBod* bod1, TBod* bod2); // nil when either end is nil
  TObrys* AddObrys(TSkupina* skupina);
  TObrysBod* AddObrysBod(TObrys* obrys, Real48 x, Real48 y); // nil without an outline
  // A vertex in the outline's list right after `after` (nil without one).
  TObrysBod* InsertObrysBodAfter(TObrysBod* after, Real48 x, Real48 y);
  TSkupina* AddSkupina(TSkupina* parent);

  // Deleting. Each takes the caller's reference, does nothing for nil and clears it.
  void DeleteBod(TBod*& bod);
  void DeleteSpoj(TSpoj*& spoj);
  void DeleteObrys(TObrys*& obrys);
  // One vertex out of its outline; the outline stays, even with no vertex left.
  void DeleteObrysBod(TObrysBod*& vertex);

  // The point with that number added earliest, or nil.
  TBod* FindBodByNumber(uint16_t number) const;

  // Moving. Coordinates of points and outline vertices change only through these (or, for
  // changes made elsewhere, are announced by CoordinatesChanged), so that the spatial index
  // stays exact. Neither changes FModified.
  void MoveBod(TBod* bod, Real48 x, Real48 y);
  void MoveObrysBod(TObrysBod* vertex, Real48 x, Real48 y);
  void CoordinatesChanged();

  // Marks (bit 0x40 of Flags). None of these changes FModified; each is a mark change.
  void MarkBod(TBod* bod);
  void MarkOnlyBod(TBod* bod);
  void MarkSpoj(TSpoj* spoj);
  void MarkOnlySpoj(TSpoj* spoj);
  void MarkObrys(TObrys* obrys);
  void MarkOnlyObrys(TObrys* obrys);
  // Marks exactly the connections connected to the given one through shared points.
  void MarkNet(TSpoj* spoj);
  // Whoever sets mark flags itself (a group marked in the tree) says so here.
  void MarksChanged() { NoteMarks(); }
  void SetThicknessOfMarked(Real48 thickness);
  void SetHoleOfMarked(Real48 size);
  // One record's values, as typed in its properties: a point's pad radius (HoleOut) and hole
  // radius (HoleIn), a connection's thickness, the group of a point or an outline.
  void SetBodSizes(TBod* bod, Real48 holeOut, Real48 holeIn);
  void SetSpojThickness(TSpoj* spoj, Real48 thickness);
  void SetSkupinaOfBod(TBod* bod, TSkupina* skupina);
  void SetSkupinaOfObrys(TObrys* obrys, TSkupina* skupina);

  // The group tree.
  void DeleteSkupina(TSkupina*& skupina);
  void DissolveSkupina(TSkupina*& skupina);
  void CreateSkupinaAfter(TSkupina* after, std::string_view name);
  void MergeSkupiny();
  void SplitSpoj(TSpoj*& spoj, TSkupina* skupina, Real48 x, Real48 y);
  // The name keeps its first 64 characters. Does nothing for nil.
  void RenameSkupina(TSkupina* skupina, std::string_view name);

  // The file. Reading tells the user through the message handler that the file is new or
  // cannot be read; a read error raises InOutError.
  TLoadOutcome LoadFromFile(const std::string& fileName,
                            TMessageHandler& messages = CurrentMessageHandler());
  // Asks before it replaces a file and reports the outcome in a message box.
  TSaveOutcome SaveToFile(const std::string& fileName,
                          TMessageHandler& messages = CurrentMessageHandler());
  // Saves to a file the user chose: without asking before replacing it and without a box on
  // success (a failure is shown). The document is then that file.
  TSaveOutcome SaveChosen(const std::string& fileName,
                          TMessageHandler& messages = CurrentMessageHandler());
  // Writes the board to the file as a save would, safely, but without asking or telling
  // anything and without changing the document (a recovery copy).
  TSaveOutcome SaveCopyToFile(const std::string& fileName);
  TLoadResult GetLoadResult() const { return FLoad.Result; }
  const TLoadOutcome& GetLoadOutcome() const { return FLoad; }

  // The fields of the board that its file holds beside the records. The file's reader and
  // writer set them; setting them is not a change the user made (IsUnsaved stays).
  void SetName(std::string_view name); // keeps the first 64 characters
  void SetVerze(uint8_t verze) { FVerze = verze; }
  void SetBaseUnit(int32_t unit) { FBaseUnit = unit; }
  void SetModified(bool modified) { FModified = modified; }

  // Unsaved changes: set by every change that a save would write except marks and the
  // expanded state of groups, cleared by reading and by a successful save. Kept apart from
  // FModified, whose meaning the file format fixes.
  bool IsUnsaved() const { return FUnsaved; }
  // Counts the changes ever made; tells whether anything changed since a given moment.
  uint64_t GetChangeCount() const { return FChangeCount; }
  // Counts the mark changes ever made, which the change count leaves out.
  uint64_t GetMarkCount() const { return FMarkCount; }
  // Listeners hear DocumentChanged at the first change or mark change after this call, once:
  // whoever follows the document looks at it once for many changes (a million marks made by
  // one rectangle) and calls this when done, after the event that made them.
  void ChangesSeen() { FAnnounced = false; }
  // A board restored from a recovery copy holds changes its own file does not.
  void MarkUnsaved();
  void MarkSaved();

  // Read access.
  TBod* GetBody() const { return FBody; }
  TSpoj* GetSpoje() const { return FSpoje; }
  TObrys* GetObrysy() const { return FObrysy; }
  TSkupina* GetSkupiny() const { return FSkupiny; }
  std::string GetFileName() const { return FFileName; }
  std::string GetName() const { return FName.Str(); }
  int32_t GetBodCount() const { return FBodCount; }
  int32_t GetSpojCount() const { return FSpojCount; }
  int32_t GetObrysCount() const { return FObrysCount; }
  int32_t GetObrysBodCount() const { return FObrysBodCount; }
  int32_t GetSkupinaCount() const { return FSkupinaCount; }
  int32_t GetBaseUnit() const { return FBaseUnit; }
  uint8_t GetVerze() const { return FVerze; }
  bool IsModified() const { return FModified; }
  // Where the records lie, for hit tests and painting; kept by the document.
  TTavlinIndex& GetIndex() const { return *FIndex; }

  // The undo history, off until EnableHistory (a board read by a tool keeps none). Every
  // change between BeginStep and EndStep is one step, named by its label (UTF-8, e.g.
  // "přesun bodu"); a BeginStep inside a step joins the outer step. Changes made outside any
  // step form a step of their own, labelled "úprava", that ends at the next BeginStep, Undo or
  // Redo. Marks and the expanded state of groups are not steps. Undo and Redo restore the
  // document exactly (lists in their order, every field), tell listeners of every record
  // they take out, and keep the unsaved state: back at the last save, nothing is unsaved.
  void EnableHistory();
  bool HasHistory() const;
  void BeginStep(std::string_view label);
  // A step that joins the step before it when both carry the same non-empty merge key and
  // nothing came between them (no other step, no save, no undo): a number typed key by key
  // into one box is one step.
  void BeginStep(std::string_view label, std::string_view mergeKey);
  void EndStep();
  // Takes back every change of the step open now and forgets it, as if it had never begun
  // (a gesture cancelled with Esc). The step is closed; its EndStep does nothing.
  void AbortStep();
  bool CanUndo() const;
  bool CanRedo() const;
  std::string UndoLabel() const; // the step Undo takes back, or empty
  std::string RedoLabel() const;
  void Undo();
  void Redo();
  // The memory the history holds (what its bound of about 512 MB counts); 0 without one.
  size_t HistoryBytes() const;

  // Whoever keeps references to records registers here to hear of them before they go.
  void AddListener(TTavlinListener* listener);
  void RemoveListener(TTavlinListener* listener);

private:
  friend class TTavlinHistory;

  // Taking records out of the document and putting them back exactly where they were: a
  // record that goes keeps its Prev and Next (see TTavlinHistory). Detaching tells the
  // listeners and the index; the counts follow.
  void DetachBod(TBod* b);
  void AttachBod(TBod* b);
  void DetachSpoj(TSpoj* s);
  void AttachSpoj(TSpoj* s);
  void DetachObrys(TObrys* o); // with its vertices
  void AttachObrys(TObrys* o);
  void DetachObrysBod(TObrysBod* v);
  void AttachObrysBod(TObrysBod* v);
  void DetachSkupina(TSkupina* g); // with the groups below it
  void AttachSkupina(TSkupina* g);
  // A group moving among the groups: only the links change.
  void UnspliceSkupina(TSkupina* g);
  void SpliceSkupina(TSkupina* g);
  void SpliceSkupinaAfter(TSkupina* g, TSkupina* after);
  TSkupina*& SiblingHead(TSkupina* g) { return g->Parent ? g->Parent->FirstChild : FSkupiny; }
  // Frees a record that is out of the document (an outline with its vertices, a group with
  // the groups below it).
  void FreeBod(TBod* b) { FBodPool.Delete(b); }
  void FreeSpoj(TSpoj* s) { FSpojPool.Delete(s); }
  void FreeObrys(TObrys* o);
  void FreeObrysBod(TObrysBod* v) { FObrysBodPool.Delete(v); }
  void FreeSkupina(TSkupina* g);
  // The history when changes are being recorded, else nil.
  TTavlinHistory* Journal() const;
  void SetBodSkupina(TBod* b, TSkupina* skupina);
  void SetObrysSkupina(TObrys* o, TSkupina* skupina);
  void SetSkupinaParent(TSkupina* g, TSkupina* parent);

  void RemoveGroupRecursive(TSkupina* g);
  void UnlinkSpojEnd(TBod* bod, TSpojEnd& end);
  void LinkSpojEnd(TBod* bod, TSpoj* spoj, TSpojEnd& end);
  // Tells every listener; a listener may unregister itself meanwhile, so a copy is walked.
  template <typename F> void Notify(F&& f) {
    if (FListeners.empty())
      return;
    const std::vector<TTavlinListener*> listeners = FListeners;
    for (TTavlinListener* l : listeners)
      f(*l);
  }
  void FreeAll();
  void NoteChange() {
    ++FChangeCount;
    if (!FUnsaved)
      SetUnsaved(true);
    Announce();
  }
  void NoteMarks() {
    ++FMarkCount;
    Announce();
  }
  void Announce() {
    if (FAnnounced)
      return;
    FAnnounced = true;
    Notify([this](TTavlinListener& l) { l.DocumentChanged(this); });
  }
  void SetUnsaved(bool unsaved);

  TShortString FName;
  std::string FFileName;
  bool FModified = false;
  bool FUnsaved = false;
  uint64_t FChangeCount = 0;
  uint64_t FMarkCount = 0;
  bool FAnnounced = false; // DocumentChanged was told since the last ChangesSeen
  TLoadOutcome FLoad;
  int32_t FBodCount = 0;
  int32_t FSpojCount = 0;
  int32_t FObrysCount = 0;
  int32_t FObrysBodCount = 0;
  int32_t FSkupinaCount = 0;
  TSkupina* FSkupiny = nullptr;
  TSpoj* FSpoje = nullptr;
  TBod* FBody = nullptr;
  TObrys* FObrysy = nullptr;
  uint8_t FVerze = 1;
  int32_t FBaseUnit = 1000;

  std::vector<TTavlinListener*> FListeners;
  std::vector<TBod*> FNetPoints; // MarkNet's work lists, kept with their memory
  std::vector<TSpojEnd*> FNetEnds;
  std::unique_ptr<TTavlinIndex> FIndex;
  std::unique_ptr<TTavlinHistory> FHistory;
  TRecordPool<TBod> FBodPool;
  TRecordPool<TSpoj> FSpojPool;
  TRecordPool<TObrys> FObrysPool;
  TRecordPool<TObrysBod> FObrysBodPool;
};
