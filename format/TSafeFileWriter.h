#pragma once

#include "format/TBlockWriter.h"
#include "format/TFileDescriptor.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Writes a file so that a whole board is on the disk at every moment, whatever fails. The
// text goes through a large buffer into a temporary file in the target's folder, which is
// flushed to the disk and only then renamed over the target; until Commit succeeds the target
// is untouched, and a temporary file that is not committed is removed. The new file keeps the
// old one's mode (without set-user-id and set-group-id), owner and group. Where the system
// does not let the new file have the old owner (a file of another user in a shared folder),
// the file is written in place instead, after a synced copy of the old one beside it, which
// goes only once the new text is safely on the disk. The first write error is remembered and
// makes Commit fail; later writes are dropped.
//
// Only a plain file, or a name that names nothing, is saved to: a folder, a device, a pipe
// and a symbolic link that leads to none of these (dangling or a loop) are left as they are.
class TSafeFileWriter : public TBlockWriter {
public:
  enum class TFailure {
    None,
    CannotCreate,   // the file cannot be made or written; the old one is as it was
    FolderReadOnly, // nothing can be created in the target's folder
    CopyKept,       // the in-place write failed and the old text is whole only in KeptCopy()
  };

  explicit TSafeFileWriter(const std::string& target);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Whether the name may be saved to: it names nothing, or a plain file (through any
  // symbolic links).
  static bool CanSaveTo(const std::string& target);

  // Creates the temporary file (or, for an in-place write, the copy of the old file); false
  // when it cannot, when the target may not be written or is not a plain file.
  bool Open();

  // Flushes, syncs and closes the file and puts it in place of the target. False on any
  // failure, with the target as it was (or, see CopyKept, its old text beside it).
  bool Commit();

  TFailure Failure() const { return FFailure; }
  // The system's error number of the first failure (0 when the system reported none, as for
  // a target that is not a plain file).
  int ErrorNumber() const { return FErrorNumber; }
  // The warning a failed save shows, as the board save words it for the given name.
  std::string FailureText(const std::string& name) const;
  // The same with the system's reason after it, where there is one (plain ASCII).
  std::string FailureTextWithReason(const std::string& name) const;
  // The warning for a name that cannot be saved to (see CanSaveTo).
  static std::string CannotCreateText(const std::string& name);

  // Writes the bytes whole as the content of the target, or nothing; "" when done, else the
  // warning with its reason.
  static std::string WriteWhole(const std::string& target, std::string_view bytes);
  // The folder the file is saved in, as the message about a read-only folder names it.
  std::string Folder() const;
  const std::string& KeptCopy() const { return FKeptCopy; }

private:
  static constexpr size_t BlockSize = size_t(1) << 20;

  void WriteOut(const char* data, size_t size) override;
  bool CreateTemporary(bool copy);
  bool TakeOldOwner();
  bool OpenInPlace();
  bool CommitRenamed();
  bool CommitInPlace();
  bool Fail(TFailure failure);
  void Discard();

  std::string FTarget;
  bool FReplacing = false;
  struct stat FOld {};
  std::string FTempName; // the temporary file, or in place the copy of the old file
  TFileDescriptor FFile;
  TFileDescriptor FInPlace; // the target itself, when it is written in place
  std::string FKeptCopy;
  bool FFailed = false;
  int FErrorNumber = 0;
  TFailure FFailure = TFailure::None;
};
