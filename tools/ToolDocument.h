#pragma once

#include "TToolMessageHandler.h"

#include <iosfwd>
#include <memory>
#include <string>

class TTavlin;

// Reads a board for a subcommand, as the program opens one. Returns nil when the file does
// not exist or cannot be read; the reader's own message, or the read error, is then on err.
// The handler must be the current message handler.
std::unique_ptr<TTavlin> OpenBoard(const std::string& fileName, const TToolMessageHandler& messages,
                                   std::ostream& err);
