#pragma once

#include "model/Real48.h"
#include "model/TShortString.h"

#include <cstdint>

// The records of a board document. They are plain structures in doubly linked, nil-terminated
// lists; the document (TTavlin) allocates and frees every one of them, and new records go in at
// the head of their list.

struct TSkupina;
struct TSpoj;
struct TObrys;

// Bit 0x40 of Flags is the mark of points, connections, outlines and groups; bit 0x80 of a
// group's Flags records that its node is expanded in the document window's tree. Other bits
// carry no meaning here and are saved unchanged.
constexpr uint8_t MarkFlag = 0x40;
constexpr uint8_t ExpandedFlag = 0x80;

// One end of a connection in the list of connection ends at a point. Kept by the document
// beside the lists so that the connections at a point are found without a walk of the whole
// connection list; a connection from a point to itself is in that point's list twice.
struct TSpojEnd {
  TSpoj* Spoj = nullptr;
  TSpojEnd* Prev = nullptr;
  TSpojEnd* Next = nullptr;
};

struct TBod {
  TBod* Prev = nullptr;
  TBod* Next = nullptr;
  TSkupina* Skupina = nullptr;
  Real48 X;
  Real48 Y; // grows downward, like screen y
  uint16_t SpojCount = 0;
  uint16_t Number = 0;
  uint8_t Flags = 0;
  Real48 HoleIn{800.0L};
  Real48 HoleOut{3000.0L};      // radius of the point's circle
  TSpojEnd* FirstEnd = nullptr; // the connection ends at this point
};

struct TSpoj {
  TSpoj* Prev = nullptr;
  TSpoj* Next = nullptr;
  TBod* Bod1 = nullptr;
  TBod* Bod2 = nullptr; // may equal Bod1
  uint8_t Flags = 0;
  Real48 Thickness{1500.0L};
  TSpojEnd End[2]; // End[0] is in Bod1's list, End[1] in Bod2's
};

struct TObrysBod {
  TObrysBod* Prev = nullptr;
  TObrysBod* Next = nullptr;
  Real48 X;
  Real48 Y;
  TObrys* Obrys = nullptr;
};

struct TObrys {
  TObrys* Prev = nullptr;
  TObrys* Next = nullptr;
  TSkupina* Skupina = nullptr;
  TObrysBod* FirstBod = nullptr;
  uint8_t Flags = 0;
};

// The name of a new group: "Nová skupina" in code page 1250, in which names are kept.
inline constexpr const char* DefaultSkupinaName = "Nov\xe1 skupina";

struct TSkupina {
  TSkupina* Prev = nullptr;
  TSkupina* Next = nullptr;
  TSkupina* Parent = nullptr;
  TSkupina* FirstChild = nullptr;
  TShortString Name{DefaultSkupinaName};
  uint8_t Flags = 0;
};
