#pragma once

#include "format/TFileDescriptor.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// One recovery copy left by a program that did not exit cleanly.
struct TRecoveryEntry {
  std::string Board;        // path of the recovery copy of the board
  std::string OriginalPath; // the file the document belongs to (as recorded by Write)
};

// The recovery copies of the open documents, kept apart from the user's own files so that a
// crash or a kill loses at most the last minute of work.
//
// Each running program keeps its copies in a session folder of its own inside the recovery
// folder, named "session-<start time in ns>-<pid>-<n>". The folder holds a "lock" file that
// the program keeps locked (flock) while it runs, and per document "<id>.tvl" (the board)
// and "<id>.rec" (the record: a header line "TAVLIN-RECOVERY 1", then the original path as
// raw bytes to the end of the file). Temporary files start with a dot. A lock that can be
// taken tells that its program is gone, since the kernel drops a flock with its process; a
// session is made under a dot name and renamed into place only once its lock is held, so no
// other program ever sees a session of a running program without its lock.
//
// Nothing in the store follows a symbolic link: the recovery folder, every session folder and
// every file it claims, lists, offers or removes is opened or looked at as what it is itself
// (O_NOFOLLOW, openat, fstat) and taken only when it is a real folder of this user or a plain
// file. Anything else (a link, a device, a pipe, another user's folder) is left alone and
// reported once in Warnings().
//
// A process made by fork shares the locks of its parent; it must leave by _exit or exec, never
// by destroying the store, which would end the parent's session.
class TRecoveryStore {
public:
  // Opens the recovery folder (creating it and its parents as needed, mode 0700) and starts
  // this program's session in it: a session folder of its own with a lock file held
  // (flock LOCK_EX) for the lifetime of the store. IsOpen() tells whether that worked;
  // a store that is not open does nothing and every Write fails.
  explicit TRecoveryStore(const std::string& folder);
  // A clean end: removes this session's entries, its lock and its folder; releases the
  // claimed orphan sessions (see ReleaseOrphans).
  ~TRecoveryStore();
  TRecoveryStore(const TRecoveryStore&) = delete;
  TRecoveryStore& operator=(const TRecoveryStore&) = delete;

  bool IsOpen() const { return FLock.IsOpen(); }
  std::string Folder() const { return FFolder; }               // the recovery folder as given
  std::string SessionFolder() const { return FSessionFolder; } // this session's folder

  // Writes the recovery copy of the document with the given id (ids are short names made by
  // the caller, e.g. "doc-3"; ids that are empty or longer than 128 bytes, hold '/' or a NUL
  // or start with '.' are rejected). writeBoard(path) must write the whole board to path and return
  // success; the original path (up to 64 KiB) is recorded beside the board. Returns false on any
  // failure, with LastError() saying why in plain ASCII. The board goes to a temporary file, so a
  // failure leaves the previous copy of that id as it was and never a half entry that would be
  // offered later.
  bool Write(const std::string& id, const std::string& originalPath,
             const std::function<bool(const std::string& path)>& writeBoard);
  // Removes the entry of that id, if any.
  void Remove(const std::string& id);
  // The session's entries outlive the store, as after a crash, for the next start to offer
  // (the program must end without the user being asked about its changes).
  void KeepEntries() { FKeepEntries = true; }
  bool Has(const std::string& id) const;
  // Why the last Write, Adopt or the opening failed; empty after a success.
  std::string LastError() const { return FLastError; }
  // What the store found in its folders and left alone, each once, as messages for the user
  // (UTF-8, the paths on one line).
  const std::vector<std::string>& Warnings() const { return FWarnings; }

  // Finds the sessions of programs that ended without a clean exit (their lock can be
  // taken), claims them (keeps their lock held by this store, so that another instance
  // starting at the same time does not offer them too), and lists their complete entries
  // (board and record both present), oldest session first, then by id. Never lists this
  // store's own session nor a session whose lock is held by a live process. Incomplete
  // leftovers (a board without its record, temporary files) are removed. Calling it again
  // returns nothing new for sessions already claimed.
  std::vector<TRecoveryEntry> ClaimOrphans();
  // Moves a claimed entry into this session as the copy of document `id` (it becomes that
  // document's recovery copy, so a crash right after restoring still keeps it). The files are
  // linked into this session before they leave the old one, so a crash in between leaves a
  // copy in one of them at least. False on failure (entry left where it was), which includes
  // a file system without hard links.
  bool Adopt(const TRecoveryEntry& entry, const std::string& id);
  // Deletes a claimed entry's files.
  void Discard(const TRecoveryEntry& entry);
  // Claimed sessions that are now empty lose their folder and lock; the others are unlocked
  // and left for a later start (entries the user chose to keep).
  void ReleaseOrphans();

private:
  // A session of another program this store holds the lock of.
  struct TClaimed {
    std::string Name; // in the recovery folder
    TFileDescriptor Dir;
    TFileDescriptor Lock;
  };

  void StartSession();
  static std::string BoardName(const std::string& id);
  static std::string RecordName(const std::string& id);
  bool CheckId(const std::string& id);
  bool Fail(const std::string& what, int error = 0);
  void Warn(const std::string& path);
  void RemoveFile(int folder, const std::string& folderPath, const std::string& name);
  void RemoveFolder(const std::string& name);
  void RemoveAbandonedStart(const std::string& name);
  TClaimed* Claim(const std::string& name);
  void CollectEntries(TClaimed& claimed, std::vector<TRecoveryEntry>& entries);
  // The claimed session of an entry and the id it has there; nil for anything else.
  TClaimed* FindClaimed(const TRecoveryEntry& entry, std::string& id);

  std::string FFolder;
  std::string FSessionFolder;
  TFileDescriptor FDir;     // the recovery folder
  TFileDescriptor FSession; // this session's folder
  TFileDescriptor FLock;
  std::map<std::string, TClaimed> FClaimed; // by the session folder's path
  std::string FLastError;
  std::vector<std::string> FWarnings;
  std::set<std::string> FWarned;
  bool FKeepEntries = false;
};
