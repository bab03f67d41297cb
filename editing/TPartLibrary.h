#pragma once

#include "editing/TBoardFragment.h"

#include <memory>
#include <string>
#include <vector>

// One part of the user's library: a board file of the parts folder. One that cannot be read
// is listed all the same, with the reason.
struct TLibraryPart {
  std::string Name; // the file's name without ".tvl"
  std::string File;
  std::string Error;                        // why it cannot be placed; empty when it can
  std::shared_ptr<TBoardFragment> Fragment; // its records, when readable
};

// The user's own parts: each a board file (.tvl) in one folder, a part shared by copying its
// file. A part is saved from the marked objects (or a group) with its pads ordered by their
// numbers, so that the file numbers them as they were; placing one makes its records one group
// named with the next free reference.
class TPartLibrary {
public:
  explicit TPartLibrary(std::string folder) : FFolder(std::move(folder)) {}

  const std::string& Folder() const { return FFolder; }
  // Every .tvl file of the folder, by name; none when the folder does not exist.
  std::vector<TLibraryPart> List() const;
  // Writes the fragment as the part `name`, making the folder when needed; false with the
  // reason (in Czech) for a name that cannot be a file's or a write that failed.
  bool Save(const std::string& name, const TBoardFragment& fragment, std::string& error) const;

  // The prefix of references for a part: the letters of its one top group when that is named
  // as a reference (a placed part saved again), else "U".
  static std::string PrefixOf(const TBoardFragment& part);
  // The part's records as one group named `reference`: its one top group renamed, or its
  // groups and records put below a new group.
  static TBoardFragment AsPlaced(const TBoardFragment& part, const std::string& reference);

private:
  std::string FFolder;
};
