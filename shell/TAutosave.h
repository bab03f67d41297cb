#pragma once

#include "format/TRecoveryStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <string>
#include <unordered_map>

class TTavlinEditorForm;

// Keeps a recovery copy of every open document that has unsaved changes, so that a crash or
// a killed program loses at most the last interval of work. The copies live in the user's
// recovery folder, never over the user's own files: each is written when its document has
// changed since its last copy, and removed when the document is saved, closed or discarded.
class TAutosave : public QObject {
  Q_OBJECT
public:
  static constexpr int DefaultInterval = 60 * 1000; // milliseconds

  explicit TAutosave(const std::string& folder, QObject* parent = nullptr);
  ~TAutosave() override;

  bool IsOpen() const { return FStore.IsOpen(); }
  TRecoveryStore& Store() { return FStore; }
  void SetInterval(int milliseconds) { FTimer.setInterval(milliseconds); }

  // Starts keeping copies of the document window's changes.
  void Watch(TTavlinEditorForm* editor);
  // As Watch, for a window restored from a recovery copy, which becomes its copy.
  bool Adopt(TTavlinEditorForm* editor, const TRecoveryEntry& entry);
  bool HasCopy(const TTavlinEditorForm* editor) const;
  // Writes a copy of every watched document changed since its last copy.
  void SaveChanged();
  // The copies outlive the program, as after a crash, and are offered at the next start (the
  // session ends and the user cannot be asked).
  void KeepCopies();

signals:
  // A copy could not be written; the message says of which document and why.
  void Failed(const QString& message);

private:
  // Keyed by the window as a QObject, which is all its destroyed signal still gives.
  struct TWatched {
    TTavlinEditorForm* Editor = nullptr;
    std::string Id;
    uint64_t CopiedChange = 0;
    bool HasCopy = false;
  };

  TWatched& Add(TTavlinEditorForm* editor);
  void Save(TTavlinEditorForm* editor, TWatched& watched);
  void Forget(const QObject* editor);
  void Unsaved(const QObject* editor, bool unsaved);

  TRecoveryStore FStore;
  QTimer FTimer;
  std::unordered_map<const QObject*, TWatched> FWatched;
  int FNextId = 1;
  bool FKeepCopies = false;
};
