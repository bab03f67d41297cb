#pragma once

#include <string>
#include <unordered_set>

class TTavlin;
struct TObrys;
struct TSkupina;

// The group whose outlines are the board edge: the first group of the name in the order the
// document window lists them, with every group below it. The fabrication output and the design
// rule check take the edge from here, so both find the same one.
class TProfileGroup {
public:
  // utf8Name is compared with the groups' names converted to UTF-8; an empty name names none.
  TProfileGroup(const TTavlin& tavlin, const std::string& utf8Name);

  // The group named, or nil when the board has none of that name.
  const TSkupina* Group() const { return FGroup; }
  // Whether the outline belongs to the edge: it is in the group or in one below it.
  bool Holds(const TObrys* obrys) const;

private:
  const TSkupina* FGroup = nullptr;
  std::unordered_set<const TSkupina*> FSubtree;
};
