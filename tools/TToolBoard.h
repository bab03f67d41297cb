#pragma once

#include "platform/ConsoleMessageHandler.h"

#include <iosfwd>
#include <memory>
#include <string>

class TTavlin;

// The board a subcommand works on, read as the program opens one. For as long as it lives,
// what the document code has to say goes to err, and its questions are answered Yes only with
// answerYes (the tool's --force).
class TToolBoard {
public:
  TToolBoard(const std::string& fileName, std::ostream& err, bool answerYes = false);
  ~TToolBoard();
  TToolBoard(const TToolBoard&) = delete;
  TToolBoard& operator=(const TToolBoard&) = delete;

  // Nil when the file does not exist or cannot be read: the reader's message, or the read
  // error, is then on err.
  TTavlin* Get() const { return FTavlin.get(); }
  TMessageHandler& Messages() { return FMessages; }

private:
  TConsoleMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlin> FTavlin;
};
