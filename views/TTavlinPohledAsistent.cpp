#include "views/TTavlinPohledAsistent.h"

#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"
#include "views/TTavlinPohledForm.h"

#include <QObject>
#include <QTimer>

TTavlinPohledAsistent::TTavlinPohledAsistent(TCanvasWriter* canvasWriter)
    : FCanvasWriter(canvasWriter), FContext(std::make_unique<QObject>()) {
  FTavlin = canvasWriter ? canvasWriter->Document : nullptr;
  if (FTavlin)
    FTavlin->AddListener(this);
}

// The windows stay with their owner; only the list goes.
TTavlinPohledAsistent::~TTavlinPohledAsistent() {
  if (FTavlin)
    FTavlin->RemoveListener(this);
  while (FPohledy) {
    TPohledItem* next = FPohledy->Next;
    delete FPohledy;
    FPohledy = next;
  }
}

TTavlinPohledForm* TTavlinPohledAsistent::AddPohled(QWidget* owner) {
  auto* item = new TPohledItem;
  item->Next = FPohledy;
  if (FPohledy)
    FPohledy->Prev = item;
  FPohledy = item;
  auto* form = new TTavlinPohledForm(owner, this);
  item->Form = form;
  // A window destroyed by any other way than closing (its owner going first, say) must not
  // stay listed, or the next repaint would reach a freed window. The connection ends with
  // this assistant.
  QObject::connect(form, &QObject::destroyed, FContext.get(), [this, form] { RemovePohled(form); });
  form->show();
  return form;
}

void TTavlinPohledAsistent::RemovePohled(TTavlinPohledForm* form) {
  TPohledItem* item = FPohledy;
  while (item && item->Form != form)
    item = item->Next;
  if (!item)
    return;
  if (item->Next)
    item->Next->Prev = item->Prev;
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    FPohledy = item->Next;
  delete item;
}

// Nothing is drawn here: each visible view is marked for a full repaint.
void TTavlinPohledAsistent::RepaintAll() {
  for (TPohledItem* item = FPohledy; item; item = item->Next)
    if (item->Form && item->Form->isVisible())
      item->Form->InvalidateView();
}

// The views repaint at the first change; the document tells of the next one only once the
// event that made this one is over, so that a million marks made at once repaint once.
void TTavlinPohledAsistent::DocumentChanged(TTavlin*) {
  RepaintAll();
  QTimer::singleShot(0, FContext.get(), [this] {
    if (FTavlin)
      FTavlin->ChangesSeen();
  });
}

void TTavlinPohledAsistent::SetMarkers(std::vector<TBoardMarkers::TMarker> markers) {
  FMarkers.Set(std::move(markers));
  RepaintAll();
}

void TTavlinPohledAsistent::SetPaths(TBoardPaths paths) {
  FPaths = std::move(paths);
  RepaintAll();
}

void TTavlinPohledAsistent::TavlinDestroying(TTavlin*) {
  FTavlin = nullptr;
}
