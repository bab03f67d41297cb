/*
 * Carries out the edit commands of one view and answers with the text for the status bar. Copy,
 * Cut and Duplicate take the marked objects as a fragment; Copy and Cut put it on the clipboard,
 * while Paste, Duplicate and the part commands hand one to Float, which makes a paste tool the
 * view's chosen tool. Turn, Mirror, Array and ToGrid go straight to TMarkedEdits and return its
 * error text. Each command checks that there is a document or something to act on before it
 * changes anything.
 */
#include "views/TEditCommands.h"

#include "drawing/TCanvasWriter.h"
#include "editing/TBoardFragment.h"
#include "editing/TMarkedEdits.h"
#include "editing/TPartFamily.h"
#include "editing/TPartLibrary.h"
#include "editing/TPartReferences.h"
#include "editing/TPasteTool.h"
#include "model/TTavlin.h"
#include "views/TPartDialog.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TWorkBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <memory>

namespace {

QString U(const std::string& text) {
  return QString::fromStdString(text);
}

const char* const NothingMarked = "Nic není označeno.";

// What the clipboard holds as a board's text: the board type's bytes, else the plain text.
std::string ClipboardText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data)
    return {};
  if (data->hasFormat(TEditCommands::MimeType)) {
    const QByteArray bytes = data->data(TEditCommands::MimeType);
    // The length is passed along, so a zero byte in the data does not cut the text short.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  return data->text().toStdString();
}

} // namespace

const QString TEditCommands::MimeType = QStringLiteral("application/x-tavlin");

// The commands that read the document dereference the writer and its Document without a further
// check, so this has to be asked first.
bool TEditCommands::Bound() const {
  const TCanvasWriter* writer = FBox.GetCanvasWriter();
  return writer && writer->Document;
}

bool TEditCommands::CanAct() const {
  return Bound() && TMarkedEdits(FBox.GetToolHost()).CanAct();
}

bool TEditCommands::CanPaste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasFormat(MimeType) || data->hasText());
}

void TEditCommands::PutOnClipboard(const TBoardFragment& fragment) {
  const std::string text = fragment.Text();
  auto data = std::make_unique<QMimeData>();
  data->setData(MimeType, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  data->setText(QString::fromStdString(text));
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
}

QString TEditCommands::Copy() {
  if (!CanAct())
    return U(NothingMarked);
  PutOnClipboard(TMarkedEdits(FBox.GetToolHost()).Copy());
  return QString::fromUtf8("Označené objekty jsou ve schránce.");
}

QString TEditCommands::Cut() {
  if (!CanAct())
    return U(NothingMarked);
  TBoardFragment fragment;
  TMarkedEdits edits(FBox.GetToolHost());
  // The clipboard is replaced only after the cut succeeded, so a refused one leaves its old
  // content there.
  if (!edits.Cut(fragment))
    return U(edits.Error());
  PutOnClipboard(fragment);
  return QString::fromUtf8("Označené objekty jsou ve schránce.");
}

void TEditCommands::Float(TBoardFragment fragment, const char* label) {
  TTavlinPohledAsistent* asistent = FBox.GetAsistent();
  // The group is looked up when the tool calls the function, not now, so a selection changed while
  // the fragment floats can still count. With no asistent the group is null.
  FBox.ChooseTool(
      std::make_unique<TPasteTool>(FBox.GetToolHost(), std::move(fragment), label, [asistent] {
        return asistent ? asistent->GetSelectedSkupina() : nullptr;
      }));
  FBox.setFocus(Qt::OtherFocusReason);
}

QString TEditCommands::Paste() {
  if (!Bound())
    return {};
  TBoardFragment fragment;
  std::string reason;
  // An empty clipboard arrives here as empty text and gets no case of its own; whatever fails to
  // parse ends with the reason and starts no tool.
  if (!TBoardFragment::Parse(ClipboardText(), fragment, reason))
    return U(reason);
  Float(std::move(fragment), "vložení");
  return {};
}

QString TEditCommands::Duplicate() {
  if (!CanAct())
    return U(NothingMarked);
  // Goes straight to the paste tool, so the clipboard keeps what it held.
  Float(TMarkedEdits(FBox.GetToolHost()).Copy(), "duplikace");
  return {};
}

QString TEditCommands::Turn(double degrees) {
  TMarkedEdits edits(FBox.GetToolHost());
  if (!CanAct())
    return U(NothingMarked);
  edits.Turn(degrees);
  return U(edits.Error());
}

QString TEditCommands::Mirror(bool leftRight) {
  TMarkedEdits edits(FBox.GetToolHost());
  if (!CanAct())
    return U(NothingMarked);
  edits.Mirror(leftRight);
  return U(edits.Error());
}

QString TEditCommands::Array(int columns, int rows, double dx, double dy) {
  TMarkedEdits edits(FBox.GetToolHost());
  if (!CanAct())
    return U(NothingMarked);
  edits.Array(columns, rows, dx, dy);
  return U(edits.Error());
}

QString TEditCommands::ToGrid() {
  TMarkedEdits edits(FBox.GetToolHost());
  if (!CanAct())
    return U(NothingMarked);
  edits.ToGrid();
  return U(edits.Error());
}

QString TEditCommands::PlacePart(const TPart& part) {
  if (!Bound())
    return {};
  const TTavlin& tavlin = *FBox.GetCanvasWriter()->Document;
  const std::string reference = TPartReferences::Next(tavlin, part.Prefix);
  Float(TBoardFragment(part.Board(reference)), "vložení součástky");
  return QString::fromStdString("Součástka " + reference + ": klepnutím ji položíte.");
}

QString TEditCommands::PlacePartWithDialog(QWidget* parent) {
  if (!Bound())
    return {};
  TPartDialog dialog(parent, TPartLibrary(PartsFolder().toStdString()).List());
  if (dialog.exec() != QDialog::Accepted || !dialog.IsValid())
    return {};
  // Null means the choice is no library part, and PlacePart then builds the board from the
  // dialog's TPart.
  const TLibraryPart* own = dialog.LibraryPart();
  if (!own)
    return PlacePart(dialog.Part());
  const TTavlin& tavlin = *FBox.GetCanvasWriter()->Document;
  const std::string reference =
      TPartReferences::Next(tavlin, TPartLibrary::PrefixOf(*own->Fragment));
  Float(TPartLibrary::AsPlaced(*own->Fragment, reference), "vložení součástky");
  return QString::fromStdString("Součástka " + reference + ": klepnutím ji položíte.");
}

QString TEditCommands::PartsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/tavlin/parts");
}

QString TEditCommands::SaveAsPart(const QString& name) {
  if (!Bound())
    return {};
  const TTavlin& tavlin = *FBox.GetCanvasWriter()->Document;
  TRecordSet set = TRecordSet::Marked(tavlin, FBox.Pohled().EditMode);
  if (set.IsEmpty() && FBox.GetAsistent())
    if (const TSkupina* group = FBox.GetAsistent()->GetSelectedSkupina())
      set = TRecordSet::InGroup(tavlin, group);
  // Still empty when nothing is marked and no group is selected, or when the selected group yields
  // no records.
  if (set.IsEmpty())
    return QString::fromUtf8("Nic není označeno ani vybráno ve stromu skupin.");
  std::string error;
  if (!TPartLibrary(PartsFolder().toStdString())
           .Save(name.toStdString(), TBoardFragment::Copy(set), error))
    return QString::fromStdString(error);
  // Both arguments go in with one call, which replaces them in a single pass; chained calls would
  // also replace a %2 inside the part's name.
  return QString::fromUtf8("Součástka \"%1\" je uložena ve složce %2.").arg(name, PartsFolder());
}
