#pragma once

#include "drawing/TPrintSettings.h"

#include <functional>
#include <memory>
#include <string>

class QFileDialog;
class QPrinter;
class QSettings;
class QWidget;
class TTavlinEditorForm;
class TTavlinPohledForm;

// The print and export commands of the main window and what they keep between uses: the
// printer with the paper and orientation last chosen, whether it was chosen in this run, and
// the print settings, which the export follows too. They act on the document and the view
// the main window names as the target at the moment of the command.
class TPrintCommands {
public:
  using TEditorTarget = std::function<TTavlinEditorForm*()>;
  using TViewTarget = std::function<TTavlinPohledForm*()>;

  // The dialogs open over `parent`.
  TPrintCommands(QWidget* parent, TEditorTarget targetEditor, TViewTarget targetView);
  ~TPrintCommands();

  // Where the print settings and the paper are remembered; the settings are read from it at
  // once. Without one nothing is remembered.
  void SetSettings(QSettings* settings);

  // The preview of the target document's sheets; its tool bar also opens the print settings.
  void Preview();
  // The print settings, then the printer dialog, then print.
  void PrintWithDialog();
  // Print at once with the last settings (the printer dialog first when no printer is known).
  void PrintNow();
  // The active view as it shows the board, at its zoom.
  void PrintView();
  // A PDF, SVG or PNG drawing of the target document, in a file the user names.
  void Export();

  // Asks for the print settings; false when cancelled.
  bool EditPrintSettings();
  const TPrintSettings& Settings() const { return FPrintSettings; }
  // The printer every print command uses, with the paper and orientation last chosen.
  QPrinter* Printer();
  std::unique_ptr<QFileDialog> CreateExportDialog();
  // Writes the document's drawing in the format its suffix names; false, with a message, when
  // the suffix is unknown or the file could not be written.
  bool ExportDocument(TTavlinEditorForm& editor, const std::string& file);

private:
  // Prints the document, or only what the view shows at its zoom; false with a message when
  // it could not.
  bool PrintDocument(QPrinter& printer, TTavlinEditorForm& editor, TTavlinPohledForm* view);
  // With no printer chosen in this run and none known to the system, the printer dialog;
  // false when cancelled.
  bool EnsurePrinter();
  bool ChoosePrinter();
  void StorePrinter();

  QWidget* FParent;
  TEditorTarget FTargetEditor;
  TViewTarget FTargetView;
  QSettings* FSettings = nullptr;
  TPrintSettings FPrintSettings;
  std::unique_ptr<QPrinter> FPrinter;
  bool FPrinterChosen = false; // in the printer dialog of this run
};
