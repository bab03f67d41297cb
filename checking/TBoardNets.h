#pragma once

#include "model/TavlinTypes.h"

#include <cstdint>
#include <vector>

class TTavlin;

// The nets of a board: points joined by connections, directly or through others, jumpers
// (connections of thickness 0 or below) included. Points and connections are numbered by their
// position in the document's lists; each net by the smallest number of its points, so the
// numbers do not depend on how the nets were put together.
class TBoardNets {
public:
  // workers: the threads that may share the work.
  TBoardNets(const TTavlin& tavlin, int workers);

  const std::vector<TBod*>& Points() const { return FPoints; }
  // Every connection with both ends, in list order.
  const std::vector<TSpoj*>& Connections() const { return FConnections; }
  uint32_t NetOfPoint(size_t point) const { return FNet[point]; }
  uint32_t NetOfConnection(size_t connection) const { return FNet[FFirstEnd[connection]]; }
  size_t Count() const { return FCount; }

private:
  std::vector<TBod*> FPoints;
  std::vector<TSpoj*> FConnections;
  std::vector<uint32_t> FFirstEnd; // the number of each connection's Bod1
  std::vector<uint32_t> FNet;      // of each point
  size_t FCount = 0;
};
