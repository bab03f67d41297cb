#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TTavlin;
struct TBod;
struct TObrys;
struct TObrysBod;
struct TPohled;
struct TSkupina;
struct TSpoj;

// The values of the objects a view edits that the user can type exactly: the marked objects of
// the view's edit mode (in connection mode points and connections, in outline mode outlines),
// or when none is marked the one under the mouse. A field that several of them have edits all
// of them. Every value is a length typed as TLengthParser reads it; each change is one step
// ("vlastnosti"), and a text that cannot be read changes nothing and gives the reason.
//
// The records are taken when the properties are made; they are meant for a dialog that keeps
// every other window from editing while it is open.
class TProperties {
public:
  enum class TField : uint8_t {
    X, // of the points
    Y,
    PadDiameter,  // of the points: twice HoleOut
    HoleDiameter, // of the points: twice HoleIn
    Width,        // of the connections
    End1X,        // of the first end of the connections
    End1Y,
    End2X,
    End2Y,
  };

  TProperties(TTavlin& tavlin, const TPohled& pohled);

  bool IsEmpty() const { return FBody.empty() && FSpoje.empty() && FObrysy.empty(); }
  const std::vector<TBod*>& GetBody() const { return FBody; }
  const std::vector<TSpoj*>& GetSpoje() const { return FSpoje; }
  const std::vector<TObrys*>& GetObrysy() const { return FObrysy; }

  // Whether any of the objects has the field.
  bool Has(TField field) const;
  // The field's value in board units when every object that has it has the same; none when
  // they differ or none has it.
  std::optional<long double> Shared(TField field) const;
  // Empty when the value was set, else why the text was refused.
  std::string Set(TField field, std::string_view text);

  // The group of the points and outlines, when they all have the same (nil: in no group).
  std::optional<TSkupina*> SharedSkupina() const;
  void SetSkupina(TSkupina* skupina);
  // The number a save gives the single point (1, 2, 3 ... in list order); 0 for several.
  uint32_t Number() const;

  // The vertices of the single outline, in order; none for several.
  std::vector<TObrysBod*> Vertices() const;
  std::string SetVertex(size_t index, bool y, std::string_view text);

  // The points that a move takes (the points and the ends of the connections, or every vertex
  // of the outlines), and their reference point: the corner of their box with the least X and
  // Y. False for nothing to move.
  bool ReferencePoint(long double& x, long double& y) const;
  std::string MoveBy(std::string_view dx, std::string_view dy);
  std::string MoveTo(std::string_view x, std::string_view y);

private:
  void Collect(const TPohled& pohled);
  std::vector<TBod*> MovedBody() const;
  std::vector<TObrysBod*> MovedVertices() const;
  void Shift(long double dx, long double dy);

  TTavlin& FTavlin;
  std::vector<TBod*> FBody;
  std::vector<TSpoj*> FSpoje;
  std::vector<TObrys*> FObrysy;
};
