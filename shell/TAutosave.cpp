#include "shell/TAutosave.h"

#include "model/TTavlin.h"
#include "shell/TTavlinEditorForm.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// The copy records where the document belongs as an absolute path: the next start may run
// in another folder.
// A board of no file is recorded as such.
std::string AbsolutePath(const std::string& fileName) {
  if (fileName.empty())
    return fileName;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
  return error ? fileName : absolute.string();
}

QString ShortName(const std::string& fileName) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName();
}

} // namespace

TAutosave::TAutosave(const std::string& folder, QObject* parent) : QObject(parent), FStore(folder) {
  FTimer.setInterval(DefaultInterval);
  connect(&FTimer, &QTimer::timeout, this, &TAutosave::SaveChanged);
  FTimer.start();
}

TAutosave::~TAutosave() {
  // The windows may outlive this object; nothing of theirs may call back into it.
  for (const auto& [editor, watched] : FWatched)
    disconnect(editor, nullptr, this, nullptr);
}

TAutosave::TWatched& TAutosave::Add(TTavlinEditorForm* editor) {
  TWatched& watched = FWatched[editor];
  watched.Editor = editor;
  watched.Id = "doc-" + std::to_string(FNextId++);
  connect(editor, &QObject::destroyed, this, [this](QObject* gone) { Forget(gone); });
  connect(editor, &TTavlinEditorForm::UnsavedStateChanged, this,
          [this, editor](bool unsaved) { Unsaved(editor, unsaved); });
  return watched;
}

void TAutosave::Watch(TTavlinEditorForm* editor) {
  if (editor && !FWatched.count(editor))
    Add(editor);
}

bool TAutosave::Adopt(TTavlinEditorForm* editor, const TRecoveryEntry& entry) {
  if (!editor || FWatched.count(editor))
    return false;
  TWatched& watched = Add(editor);
  if (!FStore.Adopt(entry, watched.Id))
    return false;
  watched.HasCopy = true;
  watched.CopiedChange = editor->GetTavlin()->GetChangeCount();
  return true;
}

bool TAutosave::HasCopy(const TTavlinEditorForm* editor) const {
  const auto it = FWatched.find(editor);
  return it != FWatched.end() && it->second.HasCopy;
}

void TAutosave::SaveChanged() {
  for (auto& [key, watched] : FWatched)
    Save(watched.Editor, watched);
}

void TAutosave::Save(TTavlinEditorForm* editor, TWatched& watched) {
  TTavlin* tavlin = editor->GetTavlin();
  if (!tavlin->IsUnsaved() || (watched.HasCopy && watched.CopiedChange == tavlin->GetChangeCount()))
    return;
  // A copy that cannot be written (a full disk, no memory) must not end the program.
  const auto writeBoard = [tavlin](const std::string& path) {
    try {
      return tavlin->SaveCopyToFile(path).Saved();
    } catch (const std::exception&) {
      return false;
    }
  };
  if (FStore.Write(watched.Id, AbsolutePath(tavlin->GetFileName()), writeBoard)) {
    watched.HasCopy = true;
    watched.CopiedChange = tavlin->GetChangeCount();
    return;
  }
  emit Failed(
      QString::fromUtf8("Záložní kopii dokumentu \"%1\" se nepodařilo uložit: %2")
          .arg(ShortName(tavlin->GetFileName()), QString::fromLocal8Bit(FStore.LastError())));
}

// Saved: the copy has done its work.
void TAutosave::Unsaved(const QObject* editor, bool unsaved) {
  const auto it = FWatched.find(editor);
  if (unsaved || it == FWatched.end() || !it->second.HasCopy)
    return;
  FStore.Remove(it->second.Id);
  it->second.HasCopy = false;
}

// Closed: whatever the user chose (saved or discarded), the copy goes.
void TAutosave::Forget(const QObject* editor) {
  const auto it = FWatched.find(editor);
  if (it == FWatched.end())
    return;
  if (!FKeepCopies)
    FStore.Remove(it->second.Id);
  FWatched.erase(it);
}

void TAutosave::KeepCopies() {
  FKeepCopies = true;
  FStore.KeepEntries();
}
