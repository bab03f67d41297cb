#pragma once

#include <string>

class TTavlin;

// Checks every structural rule of a document: the lists doubly linked and nil-terminated,
// the counts equal to the list lengths, each point's SpojCount and list of connection ends
// equal to the connection ends at it, vertices owned by their outline, the group tree
// consistent, and every group, point and connection reference pointing into the document.
// Returns an empty string when all hold, otherwise a description of the first rule broken.
std::string CheckInvariants(const TTavlin& tavlin);
