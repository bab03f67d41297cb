/*
 * Works with references, letters followed by a number such as R12: it finds the lowest free one,
 * recognises them, and names a point by its group's reference and its rank there.
 */
#include "editing/TPartReferences.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"

#include <cctype>
#include <charconv>
#include <vector>

std::string TPartReferences::Next(const TTavlin& tavlin, std::string_view prefix) {
  std::vector<bool> used;
  for (TSkupinaWalker w(tavlin.GetSkupiny()); w.Next();) {
    if (!w.Entering())
      continue;
    const std::string_view name = w.Group()->Name.View();
    if (!IsReference(name) || !name.starts_with(prefix))
      continue;
    // For the prefix R, the name RES1 leaves "ES1" and is skipped.
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.front())))
      continue; // another prefix that begins with this one
    size_t n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The limit bounds the table's size. A number too large for size_t leaves n at 0, a slot the
    // search below does not read.
    if (n < 1000000) {
      if (used.size() <= n)
        used.resize(n + 1);
      used[n] = true;
    }
  }
  // Gaps are filled: with R1 and R3 taken, the result is R2.
  size_t n = 1;
  while (n < used.size() && used[n])
    ++n;
  return std::string(prefix) + std::to_string(n);
}

bool TPartReferences::IsReference(std::string_view name) {
  size_t letters = 0;
  while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters])))
    ++letters;
  const std::string_view digits = name.substr(letters);
  if (letters == 0 || digits.empty() || digits.front() == '0')
    return false;
  for (const char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

std::string TPartReferences::PinOf(const TTavlin& tavlin, const TBod* bod) {
  if (!bod || !bod->Skupina || !IsReference(bod->Skupina->Name.View()))
    return {};
  // The pin is a rank, not the stored number: among 7, 9 and 12, the point 9 is pin 2. Equal
  // numbers are ordered by address, so their pins differ.
  size_t pin = 1;
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
    if (b->Skupina == bod->Skupina && b != bod &&
        (b->Number < bod->Number || (b->Number == bod->Number && b < bod)))
      ++pin;
  return bod->Skupina->Name.Str() + " : " + std::to_string(pin);
}
