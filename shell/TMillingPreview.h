#pragma once

#include "model/TTavlinListener.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TTavlinPohledAsistent;
struct TMillingOptions;

// The milling paths of one document drawn over every view of it, kept current: computed again
// a moment after the document last changed. It goes with the document window it is made for;
// its end takes the paths off the views.
class TMillingPreview : public QObject, private TTavlinListener {
  Q_OBJECT
public:
  using TOptions = std::function<TMillingOptions()>;

  TMillingPreview(TTavlin& tavlin, TTavlinPohledAsistent& asistent, TOptions options,
                  QObject* parent);
  ~TMillingPreview() override;

  // Computes the paths now (new settings); a board that cannot be milled shows none.
  void Update();
  // Why nothing is shown, or empty.
  const std::string& Problem() const { return FProblem; }

private:
  void DocumentChanged(TTavlin* tavlin) override;
  void TavlinDestroying(TTavlin* tavlin) override;

  TTavlin* FTavlin;
  TTavlinPohledAsistent* FAsistent;
  TOptions FOptions;
  QTimer FTimer;
  std::string FProblem;
};
