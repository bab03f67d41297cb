// "Podklady pro výrobu..." in the File menu and its dialog, driven as the user drives them.

#include "shell/TFabricationDialog.h"
#include "shell/TTavlinMainForm.h"

#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "shell/TTavlinEditorForm.h"
#include "tests/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

class FabricationDialogTest : public ::testing::Test {
protected:
  FabricationDialogTest() : FScope(FMessages) {
    // The example is copied into the temporary folder, because opening a board puts a lock beside
    // it and the default output folder lies there too.
    WriteFile(FBoard, ReadFile(TAVLIN_EXAMPLES "/deska.tvl"));
    FForm = std::make_unique<TTavlinMainForm>();
    FForm->show();
  }

  // Chooses the menu item and runs `drive` on the dialog once it is up; the dialog is closed
  // afterwards if it is still open.
  void WithDialog(const std::function<void(TFabricationDialog&)>& drive) {
    // An ASSERT inside the lambda leaves only the lambda, so this flag tells the caller whether
    // the dialog really came up and was driven.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TFabricationDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      drive(*dialog);
      // The trigger below returns only when the dialog is closed, so a dialog left open, also
      // after a failed ASSERT in `drive`, would hang the test.
      if (dialog->isVisible())
        dialog->reject();
    });
    FForm->FabricationItem->trigger();
    EXPECT_TRUE(seen);
  }

  TempDir FDir;
  // FBoard is made from FDir and is used in the constructor's body, so it must be declared after
  // FDir.
  const std::string FBoard = FDir.File("deska.tvl");
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlinMainForm> FForm;
};

TEST_F(FabricationDialogTest, TheItemStandsBeforeExitAndIsEnabledWithTheSaveCommands) {
  const QList<QAction*> items = FForm->File1->actions();
  const qsizetype at = items.indexOf(FForm->FabricationItem);
  // The position must be above 0, since the item before it is read next; a missing item would give
  // -1 and stop here.
  ASSERT_GT(at, 0);
  EXPECT_EQ(items[at - 1], FForm->FileExportItem);
  EXPECT_EQ(items[at + 1], FForm->N1);
  EXPECT_EQ(FForm->FabricationItem->text(), U("Podklady pro &výrobu..."));
  EXPECT_FALSE(FForm->FabricationItem->isEnabled());
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(QString::fromStdString(FBoard));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FForm->FabricationItem->isEnabled());
  EXPECT_EQ(FForm->FabricationItem->isEnabled(), FForm->FileSaveItem->isEnabled());
  editor->close();
  // A closed window is deleted later, by a posted event that waits for an event loop. Sending
  // those events here finishes the closing, after which the item must be disabled again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(FForm->FabricationItem->isEnabled());
  EXPECT_EQ(FForm->FabricationItem->isEnabled(), FForm->FileSaveItem->isEnabled());
}

TEST_F(FabricationDialogTest, WritesTheFilesIntoTheChosenFolderWithTheChosenEdge) {
  FForm->OpenDocumentWindow(QString::fromStdString(FBoard));
  const std::string folder = FDir.File("vyroba");
  WithDialog([&](TFabricationDialog& d) {
    EXPECT_EQ(d.windowTitle(), U("Podklady pro výrobu"));
    EXPECT_EQ(d.NameEdit->text(), "deska");
    // The folder offered is the board's own path with "-vyroba" in place of the extension, so it
    // lies beside the board.
    EXPECT_EQ(d.FolderEdit->text(), QString::fromStdString(FDir.File("deska-vyroba")));
    EXPECT_EQ(d.BrowseBtn->text(), U("Procházet..."));
    QStringList groups;
    for (int i = 0; i < d.ProfileBox->count(); ++i)
      groups << d.ProfileBox->itemText(i);
    // The first entry stands for no group, and a group inside another is indented by two spaces.
    // Index 1, chosen below, is therefore "Napajeni".
    EXPECT_EQ(groups,
              QStringList({U("(žádná, obdélník kolem desky)"), "Napajeni", "  Nova skupina"}));
    d.FolderEdit->setText(QString::fromStdString(folder));
    d.NameEdit->setText("moje");
    d.ProfileBox->setCurrentIndex(1);
    QTest::mouseClick(d.WriteBtn, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  for (const char* name :
       {"moje-copper.gbr", "moje-legend.gbr", "moje-profile.gbr", "moje.drl", "moje-job.gbrjob"})
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + name)) << name;
  // The outline of "Napajeni" is the edge, so the legend is empty.
  EXPECT_NE(ReadFile(folder + "/moje-profile.gbr").find("X20000000Y-10000000D01*"),
            std::string::npos);
  // D01 is the Gerber operation that draws a line, so a file without it has no drawn strokes.
  EXPECT_EQ(ReadFile(folder + "/moje-legend.gbr").find("D01*"), std::string::npos);
  // Success is told by exactly one message, which names the folder, so that the user can find the
  // files.
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtInformation);
  EXPECT_NE(FMessages.Messages()[0].Text.find(folder), std::string::npos);
}

TEST_F(FabricationDialogTest, AFailureIsToldAndTheDialogStaysOpen) {
  FForm->OpenDocumentWindow(QString::fromStdString(FBoard));
  WithDialog([&](TFabricationDialog& d) {
    d.NameEdit->clear();
    EXPECT_FALSE(d.WriteBtn->isEnabled());
    d.NameEdit->setText("x");
    EXPECT_TRUE(d.WriteBtn->isEnabled());
    // The path leads through the board, which is a regular file, so the folder can't be created
    // and the write must fail.
    d.FolderEdit->setText(
        QString::fromStdString(FBoard + "/vyroba")); // beside a file, not a folder
    QTest::mouseClick(d.WriteBtn, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // The messages are checked while the dialog is still up: the error has to come from the click
    // and leave the dialog open, so the user can correct the folder and try again.
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtError);
    EXPECT_NE(FMessages.Messages()[0].Text.find("nic nebylo zapsáno"), std::string::npos);
  });
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
    names.push_back(entry.path().filename().string());
  // The directory is listed in no particular order, so the names are sorted before the comparison.
  // An exact list also shows that the failed attempt left no file or folder behind.
  std::sort(names.begin(), names.end());
  // Only the board and the lock of the open board.
  EXPECT_EQ(names, (std::vector<std::string>{".~lock.deska.tvl#", "deska.tvl"}));
}

} // namespace
