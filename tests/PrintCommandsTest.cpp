/*
 * Drives the main form's print, preview, settings and export commands through real widgets and
 * judges them by the files and dialogs they produce. The fixture saves a two-pad board to a
 * temporary folder, and most tests open it in a form whose printer is pointed at a PDF file. That
 * PDF is rendered back to pixels and its dark blobs are measured, so scale, mirroring and clipping
 * are checked on the finished page. Commands that open a modal dialog block, so the code that
 * answers the dialog has to be scheduled before the command is triggered. Errors are read from a
 * recording message handler, which must be empty or cleared before messages are counted.
 */
#include "shell/TTavlinMainForm.h"

#include "tests/PadCentres.h"
#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "shell/TPrintCommands.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinPrintLayoutForm.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using testing_support::DarkBlobs;
using testing_support::RenderPdf;
using testing_support::TBlob;
using testing_support::TempDir;

// Qt allows widgets only under a QApplication, so a QCoreApplication would not do here.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

constexpr int Dpi = 254; // ten pixels a millimetre

// Runs `act` on the first modal window of type T once it shows, while `open` waits in it.
template <typename T> void WhenShown(const std::function<void(T*)>& act) {
  // The modal call does not return until its window closes, but its nested event loop still
  // delivers timer events, so a polling timer can reach the window. Call this before the blocking
  // command.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<T*>(w); window && window->isVisible()) {
        // The timer is stopped before `act` runs, because `act` may process events and would
        // otherwise be entered again. Deletion is deferred since this lambda, and the copy of
        // `act` inside it, belong to the timer's connection and are still running.
        timer->deleteLater();
        timer->stop();
        act(window);
        return;
      }
  });
  timer->start(20);
}

// A board with pad A at the origin (radius 1.5 mm) and pad B 100 mm to its right (radius
// 2.5 mm), printed by the program into a PDF as a printer would print it.
class PrintCommandsTest : public ::testing::Test {
protected:
  PrintCommandsTest() : FScope(FMessages) {
    auto tavlin = testing_support::NewEmptyTavlin();
    // Board units are thousandths of a millimetre: 1500 is 1.5 mm and 100000 is 100 mm.
    tavlin->AddBod(nullptr, 0.0L, 0.0L, 1)->HoleOut = 1500.0L;
    tavlin->AddBod(nullptr, 100000.0L, 0.0L, 2)->HoleOut = 2500.0L;
    tavlin->SaveToFile(Board);
    FMessages.Clear(); // the save's own report
    FForm = std::make_unique<TTavlinMainForm>();
    FForm->show();
  }

  // Tests that write a value into the ini file call this afterwards, before the command that
  // depends on the value.
  void UseSettings() { FForm->SetSettings(std::make_unique<QSettings>(Ini, QSettings::IniFormat)); }

  // The printer of the program, printing into a PDF file.
  void PrintToPdf() {
    QPrinter* printer = FForm->PrintCommands().Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(Pdf));
    printer->setPageSize(QPageSize(QPageSize::A4));
  }

  // Returns the blobs of the first page, smallest first. Pad A has the smaller radius, 15 pixels
  // against 25 at true scale, so it comes first even when mirroring swaps the two sides.
  std::vector<TBlob> PrintedPads() {
    const QImage image = RenderPdf(Pdf, Dpi, Dir.File("page"));
    // A failed rendering gives a null image, which has no blobs, just like a blank page. This
    // check and the width check, 2100 pixels give or take 2, tell the two apart.
    EXPECT_FALSE(image.isNull()) << "pdftoppm could not render the print";
    // An A4 sheet.
    EXPECT_NEAR(image.width() / 10.0, 210, 0.2);
    std::vector<TBlob> blobs = DarkBlobs(image);
    std::sort(blobs.begin(), blobs.end(),
              [](const TBlob& a, const TBlob& b) { return a.Area < b.Area; });
    return blobs;
  }

  // Declaration order matters: the paths below are built from Dir, and FScope needs FMessages.
  // Destruction runs backwards, so the form goes first, while the message handler and the folder
  // still exist.
  TempDir Dir;
  const std::string Board = Dir.File("deska.tvl");
  const std::string Pdf = Dir.File("tisk.pdf");
  const QString Ini = QString::fromStdString(Dir.File("tavlin.ini"));
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlinMainForm> FForm;
};

TEST_F(PrintCommandsTest, PrintsAtTrueScaleAndMirrored) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "as drawn");
    QSettings(Ini, QSettings::IniFormat).setValue(QStringLiteral("print/mirror"), mirror);
    UseSettings();
    FForm->OpenDocumentWindow(QString::fromStdString(Board));
    PrintToPdf();
    ASSERT_TRUE(FForm->PrintItem->isEnabled());
    FForm->PrintItem->trigger();
    EXPECT_TRUE(FMessages.Messages().empty());
    const std::vector<TBlob> pads = PrintedPads();
    ASSERT_EQ(pads.size(), 2u);
    // Ten pixels are a millimetre, so 1000 pixels from A to B give 100. The sign carries the
    // mirroring: B lies right of A as drawn and left of it when mirrored.
    const double ab = (pads[1].X - pads[0].X) / 10; // from A to B, mm
    EXPECT_NEAR(std::fabs(ab), 100.0, 0.1);
    EXPECT_EQ(ab < 0, mirror);
    EXPECT_NEAR(pads[1].Y, pads[0].Y, 1);
    FForm->FileCloseItem->trigger();
    // No event loop runs between the rounds, so objects released with deleteLater would linger.
    // Sending the deferred deletions here clears them before the same board is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PrintCommandsTest, ThePreviewShowsThePagesAndCloses) {
  FForm->OpenDocumentWindow(QString::fromStdString(Board));
  PrintToPdf();
  // Starting at -1 makes the test fail if the preview never appears and the lambda never runs.
  int pages = -1;
  bool settingsOffered = false;
  WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    pages = widget ? widget->pageCount() : -1;
    settingsOffered = preview->findChild<QAction*>(QStringLiteral("PrintSettingsAction"));
    preview->reject();
  });
  FForm->LayoutBtn->click();
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(settingsOffered);
  EXPECT_FALSE(std::filesystem::exists(Pdf)) << "a preview prints nothing";

  // At 5:1 the board is half a metre across: tiled over several sheets.
  QSettings(Ini, QSettings::IniFormat).setValue(QStringLiteral("print/scale"), 5.0);
  // The pads span 1.5 + 100 + 2.5 = 104 mm, which is 520 mm at 5:1. That is wider than two upright
  // A4 sheets (420 mm) and fits on three (630 mm).
  UseSettings();
  WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
    pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
    preview->reject();
  });
  FForm->PrintLayoutItem->trigger();
  EXPECT_EQ(pages, 3);
}

TEST_F(PrintCommandsTest, SettingsAreChosenInTheDialogAndRemembered) {
  UseSettings();
  FForm->OpenDocumentWindow(QString::fromStdString(Board));
  QString shown;
  WhenShown<TTavlinPrintLayoutForm>([&](TTavlinPrintLayoutForm* form) {
    // The initial choices are noted before anything is changed, so they can be compared after the
    // dialog has closed.
    shown = form->ScaleBox->currentText() + "|" + form->ColorsBox->currentText() + "|" +
            (form->HolesCheck->isChecked() ? "holes" : "-");
    form->ScaleBox->setCurrentIndex(1); // 2:1
    form->MirrorCheck->setChecked(true);
    form->LayersBox->setCurrentIndex(0);
    EXPECT_EQ(form->FillBox->text(), QString::fromUtf8("bez výplně"));
    EXPECT_EQ(form->CompensationBox->text(), QString::fromUtf8("bez kompenzace"));
    form->FillBox->setValue(0.5);
    form->CompensationBox->setValue(0.05);
    form->ProfileEdit->setText(QString::fromUtf8("Okraj č. 1"));
    form->accept();
  });
  EXPECT_TRUE(FForm->PrintCommands().EditPrintSettings());
  EXPECT_EQ(shown, QString::fromUtf8("1:1 (skutečná velikost)|Černá na bílé|holes"));
  EXPECT_EQ(static_cast<double>(FForm->PrintCommands().Settings().Scale), 2);
  EXPECT_TRUE(FForm->PrintCommands().Settings().Mirror);
  EXPECT_FALSE(FForm->PrintCommands().Settings().Outlines);

  // A second form shares nothing with the first but the ini path, so the values it reports must
  // have been stored there.
  TTavlinMainForm next;
  next.SetSettings(std::make_unique<QSettings>(Ini, QSettings::IniFormat));
  EXPECT_EQ(static_cast<double>(next.PrintCommands().Settings().Scale), 2);
  EXPECT_TRUE(next.PrintCommands().Settings().Mirror);
  EXPECT_TRUE(next.PrintCommands().Settings().Tracks);
  EXPECT_FALSE(next.PrintCommands().Settings().Outlines);
  EXPECT_EQ(static_cast<double>(next.PrintCommands().Settings().FillClearanceMm), 0.5);
  // 0.05 has no exact binary form; the comparison holds if the stored value comes back as the same
  // double.
  EXPECT_EQ(static_cast<double>(next.PrintCommands().Settings().CompensationMm), 0.05);
  // The escaped bytes are the UTF-8 form of č, so this also checks that the name survives the ini
  // file unharmed.
  EXPECT_EQ(next.PrintCommands().Settings().ProfileGroup, "Okraj \xC4\x8D. 1");

  // Cancelled, nothing changes.
  WhenShown<TTavlinPrintLayoutForm>([](TTavlinPrintLayoutForm* form) {
    form->MirrorCheck->setChecked(false);
    form->reject();
  });
  EXPECT_FALSE(FForm->PrintCommands().EditPrintSettings());
  EXPECT_TRUE(FForm->PrintCommands().Settings().Mirror);
}

TEST_F(PrintCommandsTest, ViewPrintShowsWhatTheViewShowsAtItsZoom) {
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(QString::fromStdString(Board));
  FForm->PridatPohledBtnClick();
  TTavlinPohledForm* view = editor->GetAsistent()->GetPohledy()->Form;
  TWorkBox* box = view->GetWorkBox();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->resize(760, 285); // the width this board's layout is made for
  // The resize reaches the work box through layout events, so they are processed before its view
  // rectangle is checked.
  QCoreApplication::processEvents();
  ASSERT_GT(box->Pohled().ViewRight, box->Pohled().ViewLeft);
  // The new view shows the whole board; now pad A in the middle, B far beyond the edge.
  box->Pohled().CenterX = 0.0L;
  box->Pohled().CenterY = 0.0L;
  box->SetZoom(1000);
  PrintToPdf();
  FForm->TiskAktualniItem->trigger();
  EXPECT_TRUE(FMessages.Messages().empty());
  const std::vector<TBlob> pads = PrintedPads();
  // A single blob shows that the print is cut to what the view shows; the whole board would give
  // two.
  ASSERT_EQ(pads.size(), 1u);
  // As large on paper as on the screen.
  const TPohled& p = box->Pohled();
  // Pad A's diameter on the screen. With a BaseUnit of 1000, for example, 3000 units at zoom 1000
  // are 30 pixels, or 7.9 mm at 96 dots per inch. Left and Right are both inclusive, hence the + 1
  // below.
  const double pixels = 2 * 1500.0 * p.Zoom / (p.BaseUnit * 100.0);
  EXPECT_NEAR((pads[0].Right - pads[0].Left + 1) / 10.0, pixels * 25.4 / box->logicalDpiX(), 0.3);
}

TEST_F(PrintCommandsTest, EmptyBoardPrintsAnEmptyPage) {
  FForm->FileNewItemClick();
  PrintToPdf();
  FForm->PrintItem->trigger();
  // The helper also checks that a real A4 sheet was rendered, so an empty list means a blank page.
  EXPECT_TRUE(PrintedPads().empty());
}

TEST_F(PrintCommandsTest, ExportWritesTheChosenFormatOrSaysWhy) {
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(QString::fromStdString(Board));
  // The command asks for the file with the three formats; cancelled, it writes nothing.
  QStringList filters;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    dialog->reject();
  });
  ASSERT_TRUE(FForm->FileExportItem->isEnabled());
  FForm->FileExportItem->trigger();
  EXPECT_EQ(filters, QStringList({"PDF (*.pdf)", "SVG (*.svg)", "PNG (*.png)"}));

  const std::string svg = Dir.File("deska.svg");
  EXPECT_TRUE(FForm->PrintCommands().ExportDocument(*editor, svg));
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_NE(testing_support::ReadFile(svg).find("<svg"), std::string::npos);

  // The file name's extension selects the format. An unknown one must give exactly one message and
  // leave no file behind.
  EXPECT_FALSE(FForm->PrintCommands().ExportDocument(*editor, Dir.File("text.doc")));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_NE(FMessages.Messages()[0].Text.find(".pdf, .svg nebo .png"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("text.doc")));
  // A folder that is not there: the reason, and no file.
  FMessages.Clear();
  EXPECT_FALSE(FForm->PrintCommands().ExportDocument(*editor, Dir.File("chybi/deska.pdf")));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_NE(FMessages.Messages()[0].Text.find("se nepodařilo uložit"), std::string::npos);

  // A pipe is refused as a board save refuses it, and stays a pipe.
  FMessages.Clear();
  const std::string fifo = Dir.File("pipe.pdf");
  // Opening a pipe for writing normally waits for a reader, so an export that simply opened it
  // would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_FALSE(FForm->PrintCommands().ExportDocument(*editor, fifo));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_NE(FMessages.Messages()[0].Text.find("Není možné vytvořit soubor \"" + fifo + "\""),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Under a file size limit the old drawing stays whole and the message says why.
  FMessages.Clear();
  testing_support::WriteFile(svg, "old");
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is ignored, the
  // write fails with EFBIG instead, whose text is the "File too large" expected below.
  const auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // Only the soft limit drops, to 1024 bytes. The hard limit is kept, since an unprivileged
  // process could not raise it again.
  const rlimit limit{1024, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_FALSE(FForm->PrintCommands().ExportDocument(*editor, svg));
  // The limit is lifted before the signal handler is restored and before any assertion can leave
  // the test, so later writes by this process are unaffected.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old);
  EXPECT_EQ(testing_support::ReadFile(svg), "old");
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_NE(FMessages.Messages()[0].Text.find("(File too large)"), std::string::npos);
}

} // namespace
