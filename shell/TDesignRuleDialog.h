#pragma once

#include "checking/TDrcResult.h"
#include "model/TTavlinListener.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAbstractTableModel;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSettings;
class QTreeView;
class TTavlin;

// "Kontrola návrhu": the design rules with their presets (remembered per user), the check of
// the document and the list of what it found: rule, measured against required in mm, place and
// objects. The list's title counts them ("3 zkraty, 12 vzdáleností, 4 propojky"). Choosing a
// violation in the list (a click, the arrow keys) tells OnChoose and ViolationChosen.
//
// The check's result is plain data (TDrcResult) that refers to the document's records; it is
// dropped, and ResultChanged told, when a record of the document goes away, when another
// document is set, and when the dialog is closed, so that nothing holds a record that is gone.
class TDesignRuleDialog : public QDialog, private TTavlinListener {
  Q_OBJECT

public:
  // The rules are read from and kept in settings (group "drc"), which must outlive the dialog.
  explicit TDesignRuleDialog(QSettings& settings, QWidget* parent = nullptr);
  ~TDesignRuleDialog() override;

  // The document to check, or nil; the profile groups offered follow it.
  void SetDocument(TTavlin* tavlin);
  TTavlin* Document() const { return FTavlin; }

  // The rules the fields show, and showing others.
  TDesignRules Rules() const;
  void SetRules(const TDesignRules& rules);

  // Checks the document with the rules shown (the button "Zkontrolovat"; F7 of the program)
  // and remembers the rules.
  void Run();
  // The last check's result, or nil when there is none (not yet run, dropped).
  const TDrcResult* Result() const { return FResult.get(); }
  // Whether the document changed since the result was found (its objects may have moved).
  bool IsStale() const;

  // Called with the violation the user chooses in the list.
  std::function<void(const TDrcViolation&)> OnChoose;

  QComboBox* PresetBox = nullptr; // the presets, then "Vlastní" for sizes of the user's own
  // clearance, width, ring, drill, hole gap, edge, isolation tool (0: not milled)
  std::array<QDoubleSpinBox*, 7> SizeBoxes{};
  QComboBox* ProfileBox = nullptr; // item 0: no board edge
  QDoubleSpinBox* UnitBox = nullptr;
  QPushButton* CheckBtn = nullptr;
  QGroupBox* ListBox = nullptr; // its title counts what was found
  QTreeView* List = nullptr;
  QLabel* NoteLabel = nullptr; // why the board edge was not checked

signals:
  void ViolationChosen(const TDrcViolation& violation);
  // A result came or went: markers drawn from Result() are to be drawn again.
  void ResultChanged();

protected:
  void hideEvent(QHideEvent* event) override;

private:
  class TModel;

  void PresetChosen(int index);
  void SizesEdited();
  void FillProfileBox();
  void ShowResult();
  void Drop();
  void Load();
  void Store() const;
  void CurrentChanged(const QModelIndex& index);

  // TTavlinListener: a record that goes makes the result's references dangle.
  void BodRemoving(TBod*) override { Drop(); }
  void SpojRemoving(TSpoj*) override { Drop(); }
  void ObrysRemoving(TObrys*) override { Drop(); }
  void ObrysBodRemoving(TObrysBod*) override { Drop(); }
  void TavlinDestroying(TTavlin*) override;

  QSettings& FSettings;
  TTavlin* FTavlin = nullptr;
  std::unique_ptr<TDrcResult> FResult;
  uint64_t FResultChanges = 0; // the document's change count when the result was found
  TModel* FModel = nullptr;
  bool FSettingRules = false; // the fields are being set, not edited
  std::string FProfileGroup;  // the group chosen for the edge, kept while a board lacks it
};
