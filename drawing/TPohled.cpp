/*
 * Overrides four fields; the rest keep the initialisers of TPohled.
 */
#include "drawing/TPohled.h"

TPohled DefaultPohled() {
  TPohled p;
  p.CenterCross = true;
  p.Modul = 2500.0L;
  p.Zoom = 100;
  p.BaseUnit = 1000;
  return p;
}
