/*
 * Reads, writes and prepares parts kept as board files in one folder. List loads what it finds,
 * Save copies a fragment into a fresh board and writes that, and AsPlaced builds another fresh
 * board for placement, so the source fragment is left as it was. PrefixOf and AsPlaced both depend
 * on whether one top group holds every point and outline.
 */
#include "editing/TPartLibrary.h"

#include "editing/TPartReferences.h"
#include "editing/TRecordCopier.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* Suffix = ".tvl";

bool ValidName(const std::string& name, std::string& error) {
  // The empty test comes first, so front() has a character to read. The length is counted in
  // bytes, so a letter encoded in several bytes uses up more of the 64.
  if (name.empty() || name.size() > 64 || name == "." || name == ".." ||
      name.find('/') != std::string::npos || name.front() == '.') {
    error = "Název součástky \"" + name +
            "\" nelze použít: 1 až 64 znaků, bez lomítka a tečky na začátku.";
    return false;
  }
  return true;
}

// The top group of the board when it is the only one and holds every record.
TSkupina* OnlyTopGroup(const TTavlin& board) {
  TSkupina* top = board.GetSkupiny();
  // A second top group, or a point or outline in no group, means that no single group stands for
  // the whole part.
  if (!top || top->Next)
    return nullptr;
  for (const TBod* b = board.GetBody(); b; b = b->Next)
    if (!b->Skupina)
      return nullptr;
  for (const TObrys* o = board.GetObrysy(); o; o = o->Next)
    if (!o->Skupina)
      return nullptr;
  return top;
}

// The one top group holding every record, or the group below it where it holds nothing itself
// but one group, and so on down.
const TSkupina* InnermostGroup(const TTavlin& board) {
  const TSkupina* g = OnlyTopGroup(board);
  // Descends only through a group with exactly one child; with several children, or none, the
  // current group is the answer.
  while (g && g->FirstChild && !g->FirstChild->Next) {
    bool holds = false;
    for (const TBod* b = board.GetBody(); b && !holds; b = b->Next)
      holds = b->Skupina == g;
    for (const TObrys* o = board.GetObrysy(); o && !holds; o = o->Next)
      holds = o->Skupina == g;
    if (holds)
      break;
    g = g->FirstChild;
  }
  return g;
}

} // namespace

std::vector<TLibraryPart> TPartLibrary::List() const {
  std::vector<TLibraryPart> parts;
  std::error_code error;
  // With an error code the iterator does not throw on a missing folder but starts at its end,
  // giving an empty list.
  for (const fs::directory_entry& entry : fs::directory_iterator(FFolder, error)) {
    const fs::path& path = entry.path();
    std::string extension = path.extension().string();
    // Lower case first, so a file ending in ".TVL" is listed too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != Suffix)
      continue;
    TLibraryPart part;
    part.Name = path.stem().string();
    part.File = path.string();
    auto fragment = std::make_shared<TBoardFragment>();
    // On failure Fragment stays null and Error holds the reason; the entry is still added.
    if (TBoardFragment::Load(part.File, *fragment, part.Error))
      part.Fragment = std::move(fragment);
    parts.push_back(std::move(part));
  }
  std::sort(parts.begin(), parts.end(),
            [](const TLibraryPart& a, const TLibraryPart& b) { return a.Name < b.Name; });
  return parts;
}

bool TPartLibrary::Save(const std::string& name, const TBoardFragment& fragment,
                        std::string& error) const {
  if (!ValidName(name, error))
    return false;
  std::error_code made;
  fs::create_directories(FFolder, made);
  // A folder that already exists is not an error here.
  if (made) {
    error = "Složku součástek \"" + FFolder + "\" nelze vytvořit: " + made.message();
    return false;
  }
  // The points by their numbers, so that the save, which numbers them in list order, keeps
  // the pins' numbers of a part.
  TRecordSet set = TRecordSet::All(fragment.Board());
  // Stable, so points with equal numbers keep their relative order.
  std::stable_sort(set.Body.begin(), set.Body.end(),
                   [](const TBod* a, const TBod* b) { return a->Number < b->Number; });
  TTavlin board;
  TRecordCopier copier(board, TPlaneTransform());
  // The groups above the part's own group, which hold nothing else, stay behind.
  if (const TSkupina* own = InnermostGroup(fragment.Board()))
    copier.CopySubtree(own, nullptr);
  else
    copier.CopyAllGroups(fragment.Board(), nullptr);
  copier.Copy(set);
  // The suffix is appended to the name, so a name containing a dot keeps it.
  const TSaveOutcome saved = board.SaveCopyToFile((fs::path(FFolder) / (name + Suffix)).string());
  if (!saved.Saved()) {
    error = "Součástku \"" + name + "\" nelze uložit: " + saved.Reason;
    return false;
  }
  return true;
}

std::string TPartLibrary::PrefixOf(const TBoardFragment& part) {
  const TSkupina* top = OnlyTopGroup(part.Board());
  if (!top || !TPartReferences::IsReference(top->Name.View()))
    return "U";
  std::string prefix;
  // Stops at the first digit: a group named IC12 gives "IC".
  for (const char c : top->Name.View())
    if (std::isalpha(static_cast<unsigned char>(c)))
      prefix += c;
    else
      break;
  return prefix;
}

TBoardFragment TPartLibrary::AsPlaced(const TBoardFragment& part, const std::string& reference) {
  auto board = std::make_unique<TTavlin>();
  TRecordCopier copier(*board, TPlaneTransform());
  const bool single = OnlyTopGroup(part.Board()) != nullptr;
  TSkupina* group = single ? nullptr : board->AddSkupina(nullptr);
  // Without a single top group, group is the new one and the copies go below it; otherwise it is
  // null and they stay at the top.
  copier.CopyAllGroups(part.Board(), group);
  copier.Copy(TRecordSet::All(part.Board()));
  // Either way the board now has one top group, the copied one or the new one, and it takes the
  // reference.
  board->GetSkupiny()->Name = reference;
  return TBoardFragment(std::move(board));
}
