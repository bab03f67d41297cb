// The window layout of the view window: tool bar, work box and status bar.

#include "drawing/TCanvasWriter.h"
#include "views/TSpeedButtonIcons.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int SpeedButtonSize = 25;
constexpr int ButtonTop = 2;
constexpr int BoxTop = 5;
constexpr int BoxHeight = 21;
constexpr int LabelTop = 8;

// A hint "short|long": the window shows no pop-ups, so only the long part is used, as the
// status tip that the main window shows in its status bar. A hint without '|' is both.
QString LongHint(const char* hint) {
  const QString text = QString::fromUtf8(hint);
  const qsizetype bar = text.indexOf(u'|');
  return bar < 0 ? text : text.mid(bar + 1);
}

QString ShortHint(const char* hint) {
  return QString::fromUtf8(hint).section(u'|', 0, 0);
}

QStringList ThicknessItems() {
  return {"0", "500", "800", "1000", "1500", "2000", "2500", "3000", "4000", "5000"};
}

} // namespace

void TTavlinPohledForm::CreateSpeedPanel() {
  SpeedPanel = new QWidget(this);
  SpeedPanel->setObjectName("SpeedPanel");
  SpeedPanel->setFixedHeight(33);
  SpeedPanel->setMinimumWidth(668);
  CreateSpeedButtons();
  CreateBoxes();
  FitSpeedPanel();
}

// Every box and label of the tool bar is as wide as its longest text needs at the window's
// font, and never narrower than its place in the layout. The longest texts: the largest zoom and
// module the work box takes, seven digits of a thickness or pad size (as many as the boxes read),
// and every item.
void TTavlinPohledForm::FitSpeedPanel() {
  const QString zoom = QString::number(TCanvasWriter::MaxZoom) + u'%';
  const QString digits = QStringLiteral("0000000");
  const auto longest = [](const QComboBox* box, QStringList texts) {
    for (int i = 0; i < box->count(); ++i)
      texts.push_back(box->itemText(i));
    int width = 0;
    for (const QString& t : texts)
      width = std::max(width, box->fontMetrics().horizontalAdvance(t));
    return width;
  };
  const auto comboWidth = [](const QComboBox* box, int textWidth) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.frame = true;
    // The edit field keeps a margin of two pixels each side, and the cursor one more.
    const QSize contents(textWidth + 2 * 2 + 1, box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
  };
  const auto needed = [&](QWidget* w) -> int {
    if (w == ComboBoxZoom)
      return comboWidth(ComboBoxZoom, longest(ComboBoxZoom, {zoom}));
    if (w == ComboBoxModul)
      return comboWidth(ComboBoxModul, longest(ComboBoxModul, {}));
    if (w == ComboTloustka || w == ComboHoleOut) {
      auto* box = static_cast<QComboBox*>(w);
      return comboWidth(box, longest(box, {digits}));
    }
    if (auto* label = qobject_cast<QLabel*>(w))
      return label->sizeHint().width();
    return w->width();
  };
  // A control keeps its place unless the one before it, grown, reaches there; then it follows
  // that one with the gap it had, or four pixels where the gap was wider.
  int placedRight = INT_MIN / 2, placeRight = INT_MIN / 2;
  for (QWidget* w : std::initializer_list<QWidget*>{
           GridBtn, CatchBtn, ComboBoxModul, ZoomInBtn, ComboBoxZoom, ZoomOutBtn, PointNoBtn,
           PointOneBtn, PointAllBtn, ViewModeBtn, SpojModeBtn, ObrysModeBtn, LabelTloustka,
           ComboTloustka, LabelDira, ComboHoleOut, ZoomFitBtn}) {
    const QRect place = w->geometry();
    const int gap = std::min(place.x() - placeRight, 4);
    const int left = std::max(place.x(), placedRight + gap);
    const int width = std::max(place.width(), needed(w));
    w->setGeometry(left, place.y(), width, place.height());
    placeRight = place.x() + place.width();
    placedRight = left + width;
  }
  EditZoom->setGeometry(ComboBoxZoom->geometry());
  SpeedPanel->setMinimumWidth(
      std::max(SpeedPanel->minimumWidth(), ZoomFitBtn->geometry().right() + 1 + 3));
}

void TTavlinPohledForm::CreateSpeedButtons() {
  const auto button = [this](const char* name, int left, const QIcon& icon, const char* hint) {
    auto* b = new QToolButton(SpeedPanel);
    b->setObjectName(name);
    b->setGeometry(left, ButtonTop, SpeedButtonSize, SpeedButtonSize);
    b->setIcon(icon);
    b->setIconSize(QSize(TSpeedButtonIcons::ViewSize, TSpeedButtonIcons::ViewSize));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStatusTip(LongHint(hint));
    b->setAccessibleName(ShortHint(hint));
    return b;
  };
  GridBtn = button("GridBtn", 0, TSpeedButtonIcons::Grid(), "Mřížka|Zobrazí pomocnou mřížku");
  GridBtn->setCheckable(true);
  CatchBtn = button("CatchBtn", 24, TSpeedButtonIcons::Catch(),
                    "Přichycovat|Přesunované body budou přitahovány k mřížce");
  CatchBtn->setCheckable(true);
  ZoomInBtn = button("ZoomInBtn", 128, TSpeedButtonIcons::ZoomIn(), "Přiblížit|Přiblíží pohled");
  ZoomOutBtn = button("ZoomOutBtn", 224, TSpeedButtonIcons::ZoomOut(), "Oddálit|Oddálí pohled");
  PointNoBtn = button("PointNoBtn", 264, TSpeedButtonIcons::PointNo(), "Nezvýrazňovat body");
  PointOneBtn = button("PointOneBtn", 288, TSpeedButtonIcons::PointOne(), "Zvýraznit aktivní bod");
  PointAllBtn = button("PointAllBtn", 312, TSpeedButtonIcons::PointAll(), "Zvýraznit všechny body");
  ViewModeBtn = button("ViewModeBtn", 344, TSpeedButtonIcons::ViewMode(), "Prohlížení|");
  SpojModeBtn = button("SpojModeBtn", 368, TSpeedButtonIcons::SpojMode(), "Spoje|Práce se spoji");
  ObrysModeBtn =
      button("ObrysModeBtn", 392, TSpeedButtonIcons::ObrysMode(), "Obrysy|Práce s obrysy");
  ZoomFitBtn = button("ZoomFitBtn", 640, TSpeedButtonIcons::ZoomFit(),
                      "Celá deska|Zobrazí celou desku (klávesa Home)");

  FPointGroup = new QButtonGroup(this);
  FModeGroup = new QButtonGroup(this);
  for (QToolButton* b : {PointNoBtn, PointOneBtn, PointAllBtn}) {
    b->setCheckable(true);
    FPointGroup->addButton(b);
  }
  for (QToolButton* b : {ViewModeBtn, SpojModeBtn, ObrysModeBtn}) {
    b->setCheckable(true);
    FModeGroup->addButton(b);
  }
  PointNoBtn->setChecked(true);
  ViewModeBtn->setChecked(true);
}

void TTavlinPohledForm::CreateBoxes() {
  const auto combo = [this](const char* name, int left, int width, const QStringList& items) {
    auto* box = new QComboBox(SpeedPanel);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    box->setGeometry(left, BoxTop, width, BoxHeight);
    // What the user types stays as typed: no completion from the list and no new items.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    // When the edit field loses the focus, QComboBox selects the item matching its text and
    // reports it as picked by the user. A text the program wrote would then act as a change, so
    // the box keeps only the user's picks and keystrokes as changes.
    QObject::disconnect(box->lineEdit(), SIGNAL(editingFinished()), box, nullptr);
    box->lineEdit()->installEventFilter(this);
    box->installEventFilter(this);
    return box;
  };
  ComboBoxModul = combo("ComboBoxModul", 54, 60,
                        {"100", "500", "1000", "2500", "5000", "10000", "50000", "100000"});
  ComboBoxZoom = combo("ComboBoxZoom", 158, 61,
                       {"10%", "25%", "50%", "75%", "100%", "200%", "500%", "750%", "1000%",
                        "2500%", "5000%", "10000%"});
  EditZoom = new QLineEdit(QStringLiteral("100%"), SpeedPanel);
  EditZoom->setObjectName("EditZoom");
  EditZoom->setGeometry(158, BoxTop, 61, BoxHeight);
  EditZoom->hide();
  EditZoom->installEventFilter(this);

  LabelTloustka = new QLabel(QString::fromUtf8("Tloušťka:"), SpeedPanel);
  LabelTloustka->setObjectName("LabelTloustka");
  LabelTloustka->setGeometry(424, LabelTop - 2, 52, 17);
  ComboTloustka = combo("ComboTloustka", 478, 61, ThicknessItems());
  LabelDira = new QLabel(QString::fromUtf8("Ploška:"), SpeedPanel);
  LabelDira->setObjectName("LabelDira");
  LabelDira->setGeometry(544, LabelTop - 2, 29, 17);
  ComboHoleOut = combo("ComboHoleOut", 574, 61, ThicknessItems());
  for (QComboBox* box : {ComboTloustka, ComboHoleOut}) {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
  }

  setTabOrder(ComboBoxZoom, EditZoom);
  setTabOrder(EditZoom, ComboBoxModul);
  setTabOrder(ComboBoxModul, ComboTloustka);
  setTabOrder(ComboTloustka, ComboHoleOut);
}

void TTavlinPohledForm::CreateStatusBar() {
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  const int widths[3] = {150, 150, 50};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(StatusBar);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(widths[i]);
    if (i < 2)
      panel->setFixedWidth(widths[i]);
    // The last panel reaches to the right edge, so that long group names fit.
    StatusBar->addWidget(panel, i < 2 ? 0 : 1);
    StatusPanels[i] = panel;
  }
  CreateUnitsPanel();
}

// Wide enough for a position; the distance from the cross takes room from the group's panel,
// and what a narrow window has no room for is cut off at the end, not round the position.
void TTavlinPohledForm::CreateUnitsPanel() {
  auto* panel = new QLabel(StatusBar);
  panel->setObjectName("UnitsPanel");
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel->setIndent(4);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumWidth(
      panel->fontMetrics().horizontalAdvance(QStringLiteral("x -000,00 mil  y -000,00 mil")));
  panel->setCursor(Qt::PointingHandCursor);
  panel->setStatusTip(
      QString::fromUtf8("Poloha myši v milimetrech nebo v milech, klepnutím je přepnete; po "
                        "stisku pravého tlačítka i vzdálenost od kříže"));
  panel->installEventFilter(this);
  StatusBar->addWidget(panel);
  StatusPanels[3] = panel;
}

// The work box fills the space between the tool bar and the status bar.
void TTavlinPohledForm::CreateLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(SpeedPanel);
  layout->addWidget(ToolPanel);
  layout->addWidget(FWorkBox, 1);
  layout->addWidget(StatusBar);
}

void TTavlinPohledForm::CenterOnScreen() {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}
