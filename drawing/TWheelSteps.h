#pragma once

#include <cstdint>

// Turns the angle deltas of a mouse wheel into whole steps. A notch of an ordinary wheel
// reports 120; smooth wheels report parts of a notch, which add up here until they make a
// whole step, the rest kept for the next delta, so that slow turns are not lost.
class TWheelSteps {
public:
  static constexpr int Notch = 120;

  // The whole steps that `delta` completes at `perNotch` steps a notch, toward zero; what is
  // left over is kept. A turn back first uses up what the other way left over.
  int32_t Take(int32_t delta, int32_t perNotch = 1);
  void Clear() { FRest = 0; }

private:
  int64_t FRest = 0; // in 120ths of a step
};
