#pragma once

#include <optional>
#include <string>

// The claim of an open board, as careful editors make it: a lock file ".~lock.NAME#" beside
// the board (beside the file a symbolic link leads to), holding the user, the host and the
// process that has the board open. It goes when the board is closed. A lock of a process that
// is gone from this host is stale and ignored (and replaced); a lock of a live process, or of
// another host, tells the next program that the board is being edited elsewhere. The lock is
// advice between programs: it locks nothing in the kernel, and a folder where it cannot be
// made (read-only, gone) only means the board is not claimed.
class TBoardLock {
public:
  struct TOwner {
    std::string User;
    std::string Host;
    long Pid = 0;
  };

  TBoardLock() = default;
  ~TBoardLock() { Release(); }
  TBoardLock(const TBoardLock&) = delete;
  TBoardLock& operator=(const TBoardLock&) = delete;

  // The lock file's path for a board.
  static std::string PathFor(const std::string& board);
  // Who else holds the board now: the owner of its lock unless the lock is this process's or
  // stale (or there is none).
  static std::optional<TOwner> HolderOf(const std::string& board);
  // Text for a question: "USER na počítači HOST (proces PID)", each part on one line.
  static std::string Describe(const TOwner& owner);

  // Claims the board for this process (releasing any board held before), replacing a stale
  // lock or one of this process; false when it cannot be made or another live process holds it.
  bool Acquire(const std::string& board);
  // Removes the lock file, if it is still the one Acquire made.
  void Release();
  bool IsHeld() const { return !FPath.empty(); }

private:
  std::string FPath;
  std::string FText; // what the lock file holds
};
