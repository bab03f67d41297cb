// "Kontrola návrhu": the rules with their presets remembered, the check, the list and its title,
// choosing a violation, and the result dropped whenever its records could go away.

#include "shell/TDesignRuleDialog.h"

#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::TempDir;

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The fixture's board is built so that each rule has a known number of hits. A test that changes
// the board or the rules starts from these counts: 3 shorts, 12 clearances, 4 jumpers.
class DesignRuleDialogTest : public ::testing::Test {
protected:
  // 3 pairs of overlapping pads, 12 pairs 0.1 mm apart, 4 jumpers, and an outline of the
  // group "Okraj" round everything.
  DesignRuleDialogTest() {
    // Cell texts are compared with a decimal comma, so the default locale must be Czech before the
    // dialog formats anything. The destructor sets it to the C locale for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // HoleOut works as a radius here. Centres 1500 apart give 1500 - 2 * 1000 = -500, shown as
    // -0,500 mm, and centres 2100 apart leave 100, shown as 0,100 mm.
    const auto pad = [&](long double x, long double y) {
      TBod* b = FTavlin->AddBod(nullptr, x, y, 0);
      b->HoleOut = 1000;
      b->HoleIn = 0;
      return b;
    };
    for (int i = 0; i < 3; ++i) {
      pad(i * 10000, 0);
      pad(i * 10000 + 1500, 0);
    }
    for (int i = 0; i < 12; ++i) {
      pad(i * 10000, 20000);
      pad(i * 10000 + 2100, 20000);
    }
    // A connection of zero thickness is what the check counts as a jumper. Its two pads are 5000
    // apart, far enough not to add a short or a clearance.
    for (int i = 0; i < 4; ++i)
      FTavlin->AddSpoj(pad(i * 10000, 40000), pad(i * 10000 + 5000, 40000))->Thickness = 0;
    TSkupina* g = FTavlin->AddSkupina(nullptr);
    FTavlin->RenameSkupina(g, "Okraj");
    TObrys* o = FTavlin->AddObrys(g);
    for (const auto& [x, y] : {std::pair(-1200, -1200), {200000, -1200}, {200000, 50000}})
      FTavlin->AddObrysBod(o, x, y);
    FDialog = std::make_unique<TDesignRuleDialog>(FSettings);
    FDialog->SetDocument(FTavlin.get());
    FDialog->show();
  }
  ~DesignRuleDialogTest() override { QLocale::setDefault(QLocale::c()); }

  QString Cell(int row, int column) const {
    const QAbstractItemModel* m = FDialog->List->model();
    return m->data(m->index(row, column)).toString();
  }

  // The order of these members matters: the settings file lies in FDir, and the dialog is built on
  // FSettings and shows FTavlin. Being last, FDialog is destroyed first, while both still exist.
  TempDir FDir;
  QSettings FSettings{QString::fromStdString(FDir.File("tavlin.ini")), QSettings::IniFormat};
  std::unique_ptr<TTavlin> FTavlin = NewEmptyTavlin();
  std::unique_ptr<TDesignRuleDialog> FDialog;
};

TEST_F(DesignRuleDialogTest, ListsWhatTheCheckFindsAndCountsItInTheTitle) {
  EXPECT_EQ(FDialog->ListBox->title(), U("Nezkontrolováno"));
  EXPECT_EQ(FDialog->Result(), nullptr);
  // The spy is attached before the click, so the count below covers this one check and shows that
  // it announces its result exactly once.
  QSignalSpy changed(FDialog.get(), &TDesignRuleDialog::ResultChanged);
  QTest::mouseClick(FDialog->CheckBtn, Qt::LeftButton);
  ASSERT_NE(FDialog->Result(), nullptr);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(FDialog->ListBox->title(), U("3 zkraty, 12 vzdáleností, 4 propojky"));
  // 3 shorts and 12 clearances make the 15 rows. The 4 jumpers are counted in the title but get no
  // row.
  ASSERT_EQ(FDialog->List->model()->rowCount(), 15);
  // Ordered by rule, then place: the first short is the pair at the left.
  EXPECT_EQ(Cell(0, 0), U("Zkrat"));
  EXPECT_EQ(Cell(0, 1), U("-0,500 mm"));
  EXPECT_EQ(Cell(0, 2), U("0,300 mm"));
  EXPECT_EQ(Cell(0, 3), U("[0,750; 0,000]"));
  EXPECT_TRUE(Cell(0, 4) == U("bod [0,000; 0,000], bod [1,500; 0,000]") ||
              Cell(0, 4) == U("bod [1,500; 0,000], bod [0,000; 0,000]"))
      << Cell(0, 4).toStdString();
  EXPECT_EQ(Cell(3, 0), U("Izolační mezera"));
  EXPECT_EQ(Cell(3, 1), U("0,100 mm"));
  EXPECT_TRUE(FDialog->NoteLabel->isVisible());
  EXPECT_NE(FDialog->NoteLabel->text().indexOf(U("není zvolena skupina")), -1);

  // With the group "Okraj" as the edge, the six pads 0.2 mm below its top edge are found too,
  // and the two that its slanted edge cuts.
  FDialog->ProfileBox->setCurrentIndex(FDialog->ProfileBox->findData(U("Okraj")));
  // Setting the index from code doesn't emit activated, so the new edge takes effect here, when
  // Run reads the rules again.
  FDialog->Run();
  EXPECT_FALSE(FDialog->NoteLabel->isVisible());
  // The slanted edge runs from (200000, 50000) to (-1200, -1200) and passes y = 20000 near x =
  // 82100, so it cuts the pads at 80000 and 82100. With the six pads of the bottom row that makes
  // 8.
  EXPECT_EQ(FDialog->ListBox->title(),
            U("3 zkraty, 12 vzdáleností, 8 přiblížení k okraji, 4 propojky"));
}

TEST_F(DesignRuleDialogTest, CzechPluralsInTheTitle) {
  // 1 short and 2 clearances: the two other forms.
  FTavlin = NewEmptyTavlin();
  // HoleOut keeps its default here, so the distances differ from those of the fixture: 5900
  // between centres is an overlap and 6100 leaves a gap of 0.1 mm, under the 0.3 mm limit.
  const auto pad = [&](long double x, long double y) {
    FTavlin->AddBod(nullptr, x, y, 0)->HoleIn = 0;
  };
  pad(0, 0);
  pad(5900, 0); // 3 mm pads: overlapping the first
  pad(20000, 0);
  pad(26100, 0);
  pad(40000, 0);
  pad(46100, 0);
  FDialog->SetDocument(FTavlin.get());
  FDialog->Run();
  // Czech has one form for 1, another for 2 to 4 and a third from 5 up; the fixture's board covers
  // the last two. A rule without hits is left out of the title, so no jumpers are named.
  EXPECT_EQ(FDialog->ListBox->title(), U("1 zkrat, 2 vzdálenosti"));
  // The temporary board lives until the end of this statement, so it is destroyed just after
  // SetDocument returns. The dialog must notice that by itself, or Document() would be left
  // dangling.
  FDialog->SetDocument(NewEmptyTavlin().get()); // gone at once: the dialog lets go of it
  EXPECT_FALSE(FDialog->CheckBtn->isEnabled());
  EXPECT_EQ(FDialog->Document(), nullptr);
}

TEST_F(DesignRuleDialogTest, PresetsFillTheRulesAndAreRemembered) {
  QComboBox* preset = FDialog->PresetBox;
  EXPECT_EQ(preset->currentText(), U("Výchozí"));
  EXPECT_DOUBLE_EQ(FDialog->SizeBoxes[0]->value(), 0.3);
  preset->setFocus();
  QTest::keyClick(preset, Qt::Key_Down); // the next preset, as the user picks it
  EXPECT_EQ(preset->currentText(), U("Domácí leptání"));
  const std::vector<double> home = {0.4, 0.4, 0.5, 0.8, 0.8, 1.0};
  for (size_t i = 0; i < home.size(); ++i)
    EXPECT_DOUBLE_EQ(FDialog->SizeBoxes[i]->value(), home[i]) << i;
  // One size that differs from the chosen preset is enough to turn the preset into "Vlastní"; the
  // other five boxes keep their values.
  FDialog->SizeBoxes[0]->setValue(0.45);
  EXPECT_EQ(preset->currentText(), U("Vlastní"));
  FDialog->UnitBox->setValue(2.5);
  FDialog->ProfileBox->setCurrentIndex(FDialog->ProfileBox->findData(U("Okraj")));
  // Only a choice by the user makes a combo box emit activated, so the signal is emitted by hand
  // after setCurrentIndex.
  FDialog->ProfileBox->activated(FDialog->ProfileBox->currentIndex());
  FDialog->Run();
  // The box holds micrometres and the rules hold nanometres: 2.5 becomes 2500.
  EXPECT_EQ(FDialog->Result()->Rules.NmPerUnit, 2500);

  // A second dialog on the same settings stands for the next start of the program; whatever it
  // shows must have come through FSettings.
  TDesignRuleDialog again(FSettings);
  EXPECT_EQ(again.PresetBox->currentText(), U("Vlastní"));
  EXPECT_DOUBLE_EQ(again.SizeBoxes[0]->value(), 0.45);
  EXPECT_DOUBLE_EQ(again.SizeBoxes[5]->value(), 1.0);
  EXPECT_DOUBLE_EQ(again.UnitBox->value(), 2.5);
  // The remembered group can't be selected while there is no board to list groups from. The name
  // must be kept until SetDocument, which then selects it.
  EXPECT_EQ(again.ProfileBox->currentData().toString(), QString()); // no document yet
  again.SetDocument(FTavlin.get());
  EXPECT_EQ(again.ProfileBox->currentData().toString(), U("Okraj"));
  again.SetRules(TDesignRules());
  EXPECT_EQ(again.PresetBox->currentText(), U("Výchozí"));
}

TEST_F(DesignRuleDialogTest, ChoosingAViolationTellsItsPlaceAndObjects) {
  // A choice is told in two ways, by the OnChoose callback and by the ViolationChosen signal, and
  // both must come once for the click and once for the key.
  std::vector<TDrcViolation> chosen;
  FDialog->OnChoose = [&](const TDrcViolation& v) { chosen.push_back(v); };
  QSignalSpy spy(FDialog.get(), &TDesignRuleDialog::ViolationChosen);
  FDialog->Run();
  QTreeView* list = FDialog->List;
  // Rows 0 to 2 are the shorts, so row 4 is the second clearance, the pair that starts at x =
  // 10000. Key_Down then goes to row 5, the pair at 20000, hence the difference of 10000 below.
  const QRect row = list->visualRect(list->model()->index(4, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(spy.count(), 2);
  for (size_t i = 0; i < 2; ++i) {
    const TDrcViolation& expected = FDialog->Result()->Violations[4 + i];
    EXPECT_EQ(chosen[i].Rule, TDrcRule::Clearance);
    EXPECT_DOUBLE_EQ(chosen[i].X, expected.X);
    EXPECT_DOUBLE_EQ(chosen[i].Y, 20000);
    ASSERT_EQ(chosen[i].ObjectCount, 2);
    EXPECT_EQ(chosen[i].Objects[0], expected.Objects[0]);
    EXPECT_NE(chosen[i].Objects[1].Bod(), nullptr);
  }
  EXPECT_DOUBLE_EQ(chosen[1].X - chosen[0].X, 10000); // the next pair to the right
}

TEST_F(DesignRuleDialogTest, TheResultGoesWithARecordOrTheList) {
  FDialog->Run();
  QSignalSpy changed(FDialog.get(), &TDesignRuleDialog::ResultChanged);
  // Moving a point only makes the result stale: its records still exist, so the list may stay.
  // Deleting one drops the result at once, because a violation points at its objects.
  FTavlin->MoveBod(FTavlin->GetBody(), 0, 100000);
  EXPECT_TRUE(FDialog->IsStale());
  EXPECT_NE(FDialog->Result(), nullptr);
  TBod* b = FTavlin->GetBody();
  FTavlin->DeleteBod(b);
  EXPECT_EQ(FDialog->Result(), nullptr);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(FDialog->List->model()->rowCount(), 0);
  EXPECT_EQ(FDialog->ListBox->title(), U("Nezkontrolováno"));

  FDialog->Run();
  EXPECT_FALSE(FDialog->IsStale());
  QTest::keyClick(FDialog.get(), Qt::Key_Escape); // closes the list
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->Result(), nullptr);
  // One signal for the deleted point, one for the second Run and one for closing the dialog.
  EXPECT_EQ(changed.count(), 3);
}

} // namespace
