/*
 * Passes changes of the document on to the three layers and readies them for searches on several
 * threads. Building and measuring come first, then the flags that the header's walks read are set.
 * EndSharedSearches clears them.
 */
#include "model/TTavlinIndex.h"

// A point carries the ends of its connections with it: their boxes change too.
void TTavlinIndex::BodMoving(TBod* bod) {
  FBody.Changing(bod);
  for (TSpojEnd* e = bod->FirstEnd; e; e = e->Next)
    FSpoje.Changing(e->Spoj);
}

void TTavlinIndex::Forget() {
  FBody.Forget();
  FSpoje.Forget();
  FObrysy.Forget();
}

void TTavlinIndex::SetEnabled(bool enabled) {
  FEnabled = enabled;
  // Enabling builds nothing: the next search that needs a layer does.
  if (!enabled)
    Forget();
}

bool TTavlinIndex::ReadyForSharedSearches() {
  const bool body = ReadyForSharedSearches(FBody, FTavlin.GetBody(), FTavlin.GetBodCount());
  const bool spoje = ReadyForSharedSearches(FSpoje, FTavlin.GetSpoje(), FTavlin.GetSpojCount());
  const bool obrysy = ReadyForSharedSearches(FObrysy, FTavlin.GetObrysy(), ObrysWork());
  // Joined only here, so that one layer failing does not leave the later ones unprepared.
  FShared = body && spoje && obrysy;
  return FShared;
}

bool TTavlinIndex::ReadyForSharedWalks(const TBoardBox& view) {
  const bool body = ReadyForSharedWalks(FBody, FTavlin.GetBody(), FTavlin.GetBodCount(), view);
  const bool spoje = ReadyForSharedWalks(FSpoje, FTavlin.GetSpoje(), FTavlin.GetSpojCount(), view);
  const bool obrysy = ReadyForSharedWalks(FObrysy, FTavlin.GetObrysy(), ObrysWork(), view);
  // With FWalkUnbuilt set, InListOrder walks an unbuilt layer without asking CoversMost; one
  // failed layer clears both flags.
  FShared = FWalkUnbuilt = body && spoje && obrysy;
  return FShared;
}
