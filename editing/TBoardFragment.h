#pragma once

#include "editing/TPlaneTransform.h"
#include "editing/TRecordSet.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TTavlin;
struct TSkupina;

// What a copy takes from a board: a small board of its own with the copied records and the
// groups they lie in, with every group above them. It travels as the text of a board file,
// written by the board writer and read by the reader of files, so whatever reads boards reads
// it, and whatever it reads is read as tolerantly (and as safely) as a file.
class TBoardFragment {
public:
  // Texts longer than this are refused unread: a clipboard is no place for such a board.
  static constexpr size_t MaxTextSize = size_t(64) << 20;

  TBoardFragment();
  // A fragment of the board's records (a part made for placing).
  explicit TBoardFragment(std::unique_ptr<TTavlin> board);
  ~TBoardFragment();
  TBoardFragment(TBoardFragment&&) noexcept;
  TBoardFragment& operator=(TBoardFragment&&) noexcept;

  // The records of the set (see TRecordSet) with their groups, unmarked.
  static TBoardFragment Copy(const TRecordSet& set);
  // The board of the text; false with the reason (in Czech, for the user) when the text is not
  // a board, holds nothing to paste or is too long.
  static bool Parse(std::string_view text, TBoardFragment& fragment, std::string& reason);

  // The board of a file, read as a paste reads the clipboard (a part kept in a file); false
  // with the reason when it cannot be read, is not a board or holds nothing.
  static bool Load(const std::string& fileName, TBoardFragment& fragment, std::string& reason);

  // The text of a board file holding the fragment.
  std::string Text() const;
  // The text a save of the board would write.
  static std::string TextOf(TTavlin& board);
  bool IsEmpty() const;
  // The box of the points' centres and the outlines' vertices.
  TBoardBox Box() const;
  const TTavlin& Board() const { return *FBoard; }
  TTavlin& Board() { return *FBoard; }

  // Copies every record of the fragment into the document through the transform, the groups
  // below parent (nil: the top of the tree), and marks the copies and nothing else; none of it
  // is an undo step of its own. A coordinate out of a board's range raises FloatOverflowError.
  TRecordSet PasteInto(TTavlin& tavlin, TSkupina* parent, const TPlaneTransform& transform) const;

private:
  // Takes a board just read, if it holds anything, in the order of the copy that wrote it.
  static bool Take(const TTavlin& read, TBoardFragment& fragment, std::string& reason);

  std::unique_ptr<TTavlin> FBoard;
};
