/*
 * Runs the print and export commands as chains of modal dialogs that end in PrintDocument or
 * ExportDocument, which pass the board to TBoardExport and turn a failure into a message. The
 * printing commands share one QPrinter, made on first use, and one set of print settings, so a
 * choice made in one command carries over to the next. The target window is asked for once per
 * command and held in a QPointer, since it may be closed while a dialog runs its event loop.
 * SetSettings has to come before the first Printer() call for the remembered paper to take effect.
 */
#include "shell/TPrintCommands.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPrintLayout.h"
#include "platform/MessageDialogs.h"
#include "platform/qt/TBoardExport.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinPrintLayoutForm.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QToolBar>

#include <optional>

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

} // namespace

TPrintCommands::TPrintCommands(QWidget* parent, TEditorTarget targetEditor, TViewTarget targetView)
    : FParent(parent), FTargetEditor(std::move(targetEditor)), FTargetView(std::move(targetView)) {}

// Defined here because the unique_ptr needs the full QPrinter type to delete it, and the header
// only declares that class.
TPrintCommands::~TPrintCommands() = default;

// The pointer is kept, not owned, so the settings must outlive their use here. Passing null stops
// further storing but leaves the current print settings in force.
void TPrintCommands::SetSettings(QSettings* settings) {
  FSettings = settings;
  if (FSettings)
    FPrintSettings = TTavlinPrintLayoutForm::Load(*FSettings);
}

QPrinter* TPrintCommands::Printer() {
  if (FPrinter)
    return FPrinter.get();
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FPrinter->setDocName(QStringLiteral("Tavlin"));
  if (FSettings) {
    const QVariant size = FSettings->value(QStringLiteral("print/paper"));
    // With no stored size the printer keeps its own default paper.
    if (size.isValid())
      FPrinter->setPageSize(QPageSize(size.toSizeF(), QPageSize::Millimeter));
    // A missing key reads as false, which means portrait.
    FPrinter->setPageOrientation(FSettings->value(QStringLiteral("print/landscape")).toBool()
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait);
  }
  return FPrinter.get();
}

void TPrintCommands::StorePrinter() {
  if (!FSettings || !FPrinter)
    return;
  // The page size is stored apart from the orientation: A4 landscape is kept as 210 x 297 with the
  // landscape flag true, so Printer() can apply the two one after the other.
  FSettings->setValue(QStringLiteral("print/paper"),
                      FPrinter->pageLayout().pageSize().size(QPageSize::Millimeter));
  FSettings->setValue(QStringLiteral("print/landscape"),
                      FPrinter->pageLayout().orientation() == QPageLayout::Landscape);
}

bool TPrintCommands::ChoosePrinter() {
  QPrintDialog dialog(Printer(), FParent);
  dialog.setWindowTitle(U("Tisk"));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Set only after acceptance, so a cancelled dialog leaves EnsurePrinter free to ask again.
  FPrinterChosen = true;
  StorePrinter();
  return true;
}

bool TPrintCommands::EnsurePrinter() {
  QPrinter* printer = Printer();
  // All three conditions must hold before the user is asked. A printer set to PDF output needs no
  // name, and a native one that already has a name is used without a question.
  const bool unknown = !FPrinterChosen && printer->outputFormat() == QPrinter::NativeFormat &&
                       printer->printerName().isEmpty();
  return !unknown || ChoosePrinter();
}

bool TPrintCommands::EditPrintSettings() {
  TTavlinPrintLayoutForm form(FParent);
  form.SetSettings(FPrintSettings);
  if (form.exec() != QDialog::Accepted)
    return false;
  // The form works on its own values until accepted; cancelling changes neither the settings in
  // memory nor the stored ones.
  FPrintSettings = form.Settings();
  if (FSettings)
    TTavlinPrintLayoutForm::Store(*FSettings, FPrintSettings);
  return true;
}

bool TPrintCommands::PrintDocument(QPrinter& printer, TTavlinEditorForm& editor,
                                   TTavlinPohledForm* view) {
  // Left empty without a view, which makes the job print the whole document.
  std::optional<TBoardExport::TArea> area;
  if (view) {
    const TWorkBox* box = view->GetWorkBox();
    const TCanvasWriter writer(editor.GetTavlin());
    // Dividing the dots per inch by 25.4 gives screen pixels per millimetre, about 3.78 at 96 dpi,
    // from which the view's zoom becomes a printed scale.
    area =
        TBoardExport::TArea{TPrintLayout::ViewArea(writer, box->Pohled()),
                            TPrintLayout::ViewMmPerUnit(box->Pohled(), box->logicalDpiX() / 25.4)};
  }
  TBoardExport job(*editor.GetTavlin(), FPrintSettings);
  switch (job.Print(printer, area)) {
  case TBoardExport::TResult::Done:
    return true;
  case TBoardExport::TResult::TooLarge:
    MessageDlg("Deska by v tomto měřítku potřebovala více než " +
                   std::to_string(static_cast<int>(TPrintLayout::MaxPages)) +
                   " stránek. Zvolte menší měřítko nebo zmenšení na stránku.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  // Leaves the switch for the general failure message below; the other results return from inside
  // it.
  case TBoardExport::TResult::CannotWrite:
    break;
  }
  MessageDlg("Tisk se nepodařil: tiskárna nepřijala stránky.", TMsgDlgType::mtError, Buttons(mbOK));
  return false;
}

void TPrintCommands::Preview() {
  const QPointer<TTavlinEditorForm> target(FTargetEditor());
  if (!target)
    return;
  QPrintPreviewDialog preview(Printer(), FParent);
  preview.setWindowTitle(U("Náhled před tiskem"));
  // The preview asks for its pages again at each refresh, so the target is checked on every call,
  // not just when the dialog opens.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this, target](QPrinter* printer) {
                     if (target)
                       PrintDocument(*printer, *target, nullptr);
                   });
  // The tool bar is looked up among the dialog's children; if none is found, the preview still
  // opens, only without the settings action.
  if (auto* bar = preview.findChild<QToolBar*>()) {
    QAction* settings = bar->addAction(U("Nastavení tisku..."));
    settings->setObjectName(QStringLiteral("PrintSettingsAction"));
    QObject::connect(settings, &QAction::triggered, &preview, [this, &preview] {
      // The settings dialog opens only when there is a preview widget to refresh. Updating it
      // raises paintRequested again, which redraws the sheets with the accepted settings.
      if (auto* pages = preview.findChild<QPrintPreviewWidget*>(); pages && EditPrintSettings())
        pages->updatePreview();
    });
  }
  preview.exec();
}

void TPrintCommands::PrintWithDialog() {
  const QPointer<TTavlinEditorForm> target(FTargetEditor());
  // Evaluated left to right, so cancelling the settings skips the printer dialog. The target is
  // tested a second time because it may have gone while the dialogs were open.
  if (!target || !EditPrintSettings() || !ChoosePrinter() || !target)
    return;
  PrintDocument(*Printer(), *target, nullptr);
}

void TPrintCommands::PrintNow() {
  const QPointer<TTavlinEditorForm> target(FTargetEditor());
  // EnsurePrinter may open a dialog, hence the second test of the target.
  if (!target || !EnsurePrinter() || !target)
    return;
  PrintDocument(*Printer(), *target, nullptr);
}

void TPrintCommands::PrintView() {
  const QPointer<TTavlinPohledForm> view(FTargetView());
  if (!view) {
    MessageDlg("Není otevřen žádný pohled, který by se dal vytisknout.", TMsgDlgType::mtInformation,
               Buttons(mbOK));
    return;
  }
  if (!EnsurePrinter() || !view)
    return;
  // The document is reached through the view's parent window; a view with any other parent prints
  // nothing.
  if (auto* editor = qobject_cast<TTavlinEditorForm*>(view->parentWidget()))
    PrintDocument(*Printer(), *editor, view);
}

// Only prepares the dialog; the caller runs it and owns it.
std::unique_ptr<QFileDialog> TPrintCommands::CreateExportDialog() {
  auto dialog = std::make_unique<QFileDialog>(FParent, U("Exportovat"));
  // Qt's own dialog is used so that the locale set on it applies.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic)); // its dates
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  const QStringList filters = {QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"),
                               QStringLiteral("PNG (*.png)")};
  dialog->setNameFilters(filters);
  // Matches the first filter, which is the one in force until the user picks another.
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  QFileDialog* raw = dialog.get();
  QObject::connect(raw, &QFileDialog::filterSelected, raw, [raw](const QString& filter) {
    // For "SVG (*.svg)" the part after the dot is "svg)", and dropping the last character leaves
    // "svg". A new filter must keep this one-suffix shape, or the default suffix comes out wrong.
    raw->setDefaultSuffix(filter.section(QLatin1Char('.'), 1).chopped(1));
  });
  return dialog;
}

void TPrintCommands::Export() {
  const QPointer<TTavlinEditorForm> target(FTargetEditor());
  if (!target)
    return;
  std::unique_ptr<QFileDialog> dialog = CreateExportDialog();
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty() || !target)
    return;
  // Only the file name is passed on: a suffix the user typed decides the format, even against the
  // selected filter.
  ExportDocument(*target, QFile::encodeName(dialog->selectedFiles().first()).toStdString());
}

// The drawing follows the print settings; a fit to the page has no page here and exports at
// true size.
bool TPrintCommands::ExportDocument(TTavlinEditorForm& editor, const std::string& file) {
  // The format is settled before the writer is made, so an unknown suffix ends the export with
  // nothing written.
  const std::optional<TBoardExport::TFormat> format = TBoardExport::FormatOf(file);
  if (!format) {
    MessageDlg("Soubor \"" + file + "\" nemá známou příponu. Zvolte .pdf, .svg nebo .png.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  }
  TBoardExport writer(*editor.GetTavlin(), FPrintSettings);
  switch (writer.Write(file, *format)) {
  case TBoardExport::TResult::Done:
    return true;
  case TBoardExport::TResult::TooLarge:
    // The limit is divided by 1000 to be told in metres: 5000 would read as 5 m.
    MessageDlg("Strana výkresu by v tomto měřítku přesáhla " +
                   QString::number(TBoardExport::MaxSideOf(*format) / 1000).toStdString() +
                   " m, víc než programy pro jeho čtení zvládnou. Zvolte menší měřítko.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  case TBoardExport::TResult::CannotWrite:
    break;
  }
  // The reason comes from the writer that failed, so it has to stay alive beyond the switch.
  MessageDlg("Výkres \"" + file + "\" se nepodařilo uložit: " + writer.ErrorText(),
             TMsgDlgType::mtError, Buttons(mbOK));
  return false;
}
