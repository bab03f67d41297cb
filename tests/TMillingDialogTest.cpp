// The dialog of the G-code for a mill, driven as the user drives it: its fields, the files it
// writes, and the settings it remembers.

#include "shell/TMillingDialog.h"

#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <memory>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Each test runs against a temporary copy of an example board and an ini file beside it, with
// messages recorded so the tests can read them. The fixture loads the board, Open shows a dialog
// over that board and those settings, and the tests then send key presses and clicks to its
// widgets. Results are read back from the widgets, the recorded messages, the written files, or a
// second dialog sharing the same settings.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// Replaces the whole content of a field by keyboard: select all, delete, type. The closing Tab
// moves the focus away, which makes a spin box take over the typed text as its value. Empty text
// leaves the field empty.
void Type(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}

class MillingDialogTest : public ::testing::Test {
protected:
  MillingDialogTest() : FScope(FMessages) {
    QLocale::setDefault(QLocale::c()); // numbers typed with a point
    WriteFile(FBoard, ReadFile(TAVLIN_EXAMPLES "/deska.tvl"));
    FTavlin = std::make_unique<TTavlin>(FBoard);
  }

  std::unique_ptr<TMillingDialog> Open() {
    auto dialog = std::make_unique<TMillingDialog>(*FTavlin, FSettings);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }

  // The order of the members matters: FBoard and FSettings take their paths from FDir, and FScope
  // refers to FMessages, so each must follow what it uses.
  TempDir FDir;
  const std::string FBoard = FDir.File("deska.tvl");
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlin> FTavlin;
  QSettings FSettings{QString::fromStdString(FDir.File("tavlin.ini")), QSettings::IniFormat};
};

TEST_F(MillingDialogTest, OffersTheDefaultsAndTheBoardsFolderNameAndGroups) {
  const auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), U("Frézování (G-kód)"));
  EXPECT_EQ(dialog->FolderEdit->text().toStdString(), FDir.File("deska-frezovani"));
  EXPECT_EQ(dialog->NameEdit->text(), U("deska"));
  EXPECT_EQ(dialog->ProfileBox->itemText(0), U("(žádná, obdélník kolem desky)"));
  // Entry 0 stands for no outline, so more than one entry means the board's groups were added.
  EXPECT_GT(dialog->ProfileBox->count(), 1);
  EXPECT_EQ(dialog->DialectBox->currentText(), U("GRBL (bez cyklů, výměna nástroje pauzou M0)"));
  EXPECT_EQ(dialog->ToolBox->text(), U("0.200 mm"));
  EXPECT_EQ(dialog->FeedBox->text(), U("150.000 mm/min"));
  EXPECT_EQ(dialog->PassesBox->value(), 1);
  EXPECT_EQ(dialog->TabsBox->value(), 4);
  EXPECT_FALSE(dialog->MirrorCheck->isChecked());
  Type(dialog->NameEdit, QString());
  EXPECT_FALSE(dialog->WriteBtn->isEnabled());
}

// The inner block destroys the first dialog before the second opens, so the values seen again can
// only have come through FSettings.
TEST_F(MillingDialogTest, WritesTheFilesAsSetAndRemembersTheSettings) {
  {
    const auto dialog = Open();
    Type(dialog->FolderEdit, QString::fromStdString(FDir.File("out")));
    dialog->DialectBox->setFocus();
    // One step down from the default GRBL at index 0 selects index 1, the LinuxCNC named in the
    // file's header below.
    QTest::keyClick(dialog->DialectBox, Qt::Key_Down);
    Type(dialog->ToolBox, U("0.3"));
    Type(dialog->PassesBox, U("2"));
    Type(dialog->TabsBox, U("2"));
    QTest::mouseClick(dialog->MirrorCheck, Qt::LeftButton);
    QTest::mouseClick(dialog->WriteBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  }
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text,
            "G-kód byl zapsán do složky " + FDir.File("out") +
                ":\rdeska-isolation.nc\rdeska-drill.nc\rdeska-outline.nc");
  const std::string isolation = ReadFile(FDir.File("out/deska-isolation.nc"));
  EXPECT_NE(isolation.find("(Dialekt: LinuxCNC"), std::string::npos) << isolation;
  EXPECT_NE(isolation.find("(Nastroj: sirka 0.3 mm, hloubka 0.1 mm, prechodu 2"),
            std::string::npos);
  EXPECT_NE(isolation.find("(Zrcadleno: ano"), std::string::npos);
  EXPECT_NE(ReadFile(FDir.File("out/deska-outline.nc")).find("(Mustku: 2 "), std::string::npos);

  const auto again = Open();
  EXPECT_EQ(again->DialectBox->currentIndex(), 1);
  EXPECT_EQ(again->ToolBox->text(), U("0.300 mm"));
  EXPECT_EQ(again->PassesBox->value(), 2);
  EXPECT_EQ(again->TabsBox->value(), 2);
  EXPECT_TRUE(again->MirrorCheck->isChecked());
  // The folder is not among the remembered settings: it is derived from the board's path again,
  // not kept as "out".
  EXPECT_EQ(again->FolderEdit->text().toStdString(), FDir.File("deska-frezovani"));
}

TEST_F(MillingDialogTest, AFailureIsToldAndTheDialogStaysOpen) {
  // A plain file occupies the path given as the output folder, so no folder can be made there.
  WriteFile(FDir.File("soubor"), "x");
  const auto dialog = Open();
  Type(dialog->FolderEdit, QString::fromStdString(FDir.File("soubor")));
  QTest::mouseClick(dialog->WriteBtn, Qt::LeftButton);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtError);
  EXPECT_NE(FMessages.Messages()[0].Text.find("nic nebylo zapsáno"), std::string::npos);
  EXPECT_TRUE(dialog->isVisible());
}

// Each setting is checked on its own: three bad values give way to defaults while the valid feed
// is kept. The feed is stored in mm/min and loaded in millionths of that, so 300.0 becomes
// 300'000'000.
TEST_F(MillingDialogTest, SettingsOutOfRangeFallBackToTheDefaults) {
  FSettings.setValue(QStringLiteral("milling/tool"), 99.0);
  FSettings.setValue(QStringLiteral("milling/passes"), 0);
  FSettings.setValue(QStringLiteral("milling/overlap"), 1.5);
  FSettings.setValue(QStringLiteral("milling/feed"), 300.0);
  const TMillingOptions loaded = TMillingDialog::Load(FSettings);
  const TMillingOptions defaults;
  EXPECT_EQ(loaded.ToolDiameter, defaults.ToolDiameter);
  EXPECT_EQ(loaded.Passes, defaults.Passes);
  EXPECT_EQ(loaded.Overlap, defaults.Overlap);
  EXPECT_EQ(loaded.Feed, 300'000'000);
}

} // namespace
