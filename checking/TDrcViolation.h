#pragma once

#include "model/TavlinTypes.h"

#include <cstdint>

// The rules of the design rule check, in the order reports list them.
enum class TDrcRule : uint8_t {
  Short,     // copper of two nets overlaps or touches
  Clearance, // copper of two nets closer than the clearance
  Width,     // a track thinner than the minimum width
  Ring,      // a pad's ring narrower than the minimum
  Drill,     // a hole smaller than the minimum drill
  HoleGap,   // two holes closer than the minimum
  Edge,      // copper closer to the board edge than the minimum
  NoRing,    // a pad whose hole is as large as the pad or larger
  Isolation, // copper of two nets closer than the isolation mill's diameter
};
constexpr int DrcRuleCount = 9;

// One object of a violation: a point, a connection, or an outline named by the first vertex of
// its edge nearest to the other object. The records belong to the document, and the object is
// valid until the document changes. A board may have millions of violations, so the kind is
// kept in the two low bits of the record's address (records are aligned to eight bytes).
class TDrcObject {
public:
  enum class TKind : uint8_t { Point, Connection, Outline };

  TDrcObject() = default;
  static TDrcObject Of(TBod* b) { return {TKind::Point, b}; }
  static TDrcObject Of(TSpoj* s) { return {TKind::Connection, s}; }
  static TDrcObject Of(TObrysBod* v) { return {TKind::Outline, v}; }

  TKind Kind() const { return TKind(FBits & KindBits); }
  TBod* Bod() const { return Kind() == TKind::Point ? static_cast<TBod*>(Record()) : nullptr; }
  TSpoj* Spoj() const {
    return Kind() == TKind::Connection ? static_cast<TSpoj*>(Record()) : nullptr;
  }
  TObrysBod* Vertex() const {
    return Kind() == TKind::Outline ? static_cast<TObrysBod*>(Record()) : nullptr;
  }
  TObrys* Obrys() const { return Vertex() ? Vertex()->Obrys : nullptr; }

  bool operator==(const TDrcObject&) const = default;

private:
  static constexpr uintptr_t KindBits = 3;
  static_assert(alignof(TBod) > KindBits && alignof(TSpoj) > KindBits &&
                alignof(TObrysBod) > KindBits);

  TDrcObject(TKind kind, void* record)
      : FBits(reinterpret_cast<uintptr_t>(record) | uintptr_t(kind)) {}
  void* Record() const { return reinterpret_cast<void*>(FBits & ~KindBits); }

  uintptr_t FBits = 0;
};

// One violation: what was measured (in millimetres), where (in board units, on the board's own
// axes) and which objects; what its rule requires the result tells (TDrcResult::Required).
//
// What is measured: for a short or a clearance, a hole gap and the board edge, the distance
// edge to edge (0 where they touch, below 0 by the depth of an overlap), at the middle of the
// gap; for a width the track's thickness, at its middle; for a ring or no ring HoleOut -
// HoleIn, for a drill the hole's diameter, at the pad.
struct TDrcViolation {
  TDrcRule Rule = TDrcRule::Short;
  uint8_t ObjectCount = 0;
  double Measured = 0; // mm
  double X = 0, Y = 0; // board units
  TDrcObject Objects[2];
};
