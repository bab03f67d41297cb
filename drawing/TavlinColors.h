#pragma once

#include "platform/TCanvas.h"

// The colours of a board view. Colour carries state: active objects are red, marked ones pink,
// the outlines of marked groups magenta; markers are lime on the active point or vertex and
// green on the others. The group selected in the document window's tree is orange.
namespace TavlinColors {
inline constexpr TColor GridGrey{187, 187, 187};
inline constexpr TColor Red{255, 0, 0};
inline constexpr TColor Blue{0, 0, 255};
inline constexpr TColor Magenta{238, 0, 238};
inline constexpr TColor Pink{255, 136, 255};
inline constexpr TColor Black{0, 0, 0};
inline constexpr TColor Lime{0, 255, 0};
inline constexpr TColor Green{0, 128, 0};
inline constexpr TColor White{255, 255, 255};
inline constexpr TColor Highlight{255, 140, 0};
} // namespace TavlinColors
