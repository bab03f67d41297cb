#pragma once

#include <cstdint>

// The keys a tool can tell apart, in our own codes, whatever the window system calls them.
enum class TToolKey : uint8_t {
  None,
  Space,
  Insert,
  Delete,
  Home,
  Escape,
  Enter,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  Plus,
  Minus,
  Letter, // a letter key: TToolEvent::Letter says which
  Other,
};

enum class TToolButton : uint8_t { None, Left, Right, Middle };

// Bits of TToolEvent::Modifiers and TToolEvent::Buttons.
namespace TToolModifier {
constexpr uint8_t Shift = 1;
constexpr uint8_t Ctrl = 2;
constexpr uint8_t Alt = 4;
} // namespace TToolModifier
namespace TToolButtons {
constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;
constexpr uint8_t Middle = 4;
} // namespace TToolButtons

// One input event of a view as a tool sees it: a press, a move or a release of the mouse at a
// pixel of the view, or a key.
struct TToolEvent {
  enum class TKind : uint8_t { Press, Move, Release, Key };

  TKind Kind = TKind::Move;
  TToolButton Button = TToolButton::None; // the button pressed or released
  uint8_t Buttons = 0;                    // the buttons held after the event
  uint8_t Modifiers = 0;
  int32_t X = 0;
  int32_t Y = 0;
  TToolKey Key = TToolKey::None;
  char Letter = 0;     // 'A' to 'Z' for TToolKey::Letter
  bool Double = false; // the press is the second of a double click

  bool Shift() const { return Modifiers & TToolModifier::Shift; }
  bool Ctrl() const { return Modifiers & TToolModifier::Ctrl; }
  bool LeftHeld() const { return Buttons & TToolButtons::Left; }
  // Shift or Ctrl: a press adds to the marks instead of replacing them.
  bool AddsToMarks() const { return Modifiers & (TToolModifier::Shift | TToolModifier::Ctrl); }

  static TToolEvent Press(TToolButton button, int32_t x, int32_t y, uint8_t buttons,
                          uint8_t modifiers = 0) {
    return {TKind::Press, button, buttons, modifiers, x, y};
  }
  static TToolEvent Move(int32_t x, int32_t y, uint8_t buttons, uint8_t modifiers = 0) {
    return {TKind::Move, TToolButton::None, buttons, modifiers, x, y};
  }
  static TToolEvent Release(TToolButton button, int32_t x, int32_t y, uint8_t buttons,
                            uint8_t modifiers = 0) {
    return {TKind::Release, button, buttons, modifiers, x, y};
  }
  static TToolEvent KeyDown(TToolKey key, uint8_t modifiers = 0, char letter = 0) {
    TToolEvent e;
    e.Kind = TKind::Key;
    e.Key = key;
    e.Modifiers = modifiers;
    e.Letter = letter;
    return e;
  }
};
