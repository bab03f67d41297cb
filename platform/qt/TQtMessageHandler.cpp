/*
 * Turns a message request into a modal Qt box and the user's click back into a TMsgDlgBtn.
 * MessageDlg and ShowMessage both go through Show, which picks a parent, has CreateBox build the
 * box, runs it and hands the clicked button to AnswerOf. ButtonMap serves both directions, so a
 * button missing from it could be neither shown nor returned. The only state kept between calls is
 * the fallback parent.
 */
#include "platform/qt/TQtMessageHandler.h"

#include "platform/qt/TavlinText.h"

#include <QApplication>
#include <QPushButton>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

// Buttons in the order the boxes show them.
constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 7> ButtonMap = {{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
}};

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    return QMessageBox::Warning;
  case TMsgDlgType::mtError:
    return QMessageBox::Critical;
  case TMsgDlgType::mtInformation:
    return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation:
    return QMessageBox::Question;
  case TMsgDlgType::mtCustom:
    break;
  }
  return QMessageBox::NoIcon;
}

// The titles are UTF-8 literals, hence fromUtf8; a custom message has no title of its own and
// takes the application's name.
QString TitleOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    return QString::fromUtf8("Upozornění");
  case TMsgDlgType::mtError:
    return QString::fromUtf8("Chyba");
  case TMsgDlgType::mtInformation:
    return QString::fromUtf8("Informace");
  case TMsgDlgType::mtConfirmation:
    return QString::fromUtf8("Potvrzení");
  case TMsgDlgType::mtCustom:
    break;
  }
  return QApplication::applicationName();
}

// The button Enter presses: OK when offered, else Yes, else Retry, else the first one shown.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn preferred : {mbOK, mbYes, mbRetry})
    if (HasButton(buttons, preferred))
      return preferred;
  for (const auto& [btn, standard] : ButtonMap)
    if (HasButton(buttons, btn))
      return btn;
  // Reached only when the set holds no mapped button.
  return mbOK;
}

QMessageBox::StandardButton StandardOf(TMsgDlgBtn btn) {
  for (const auto& [b, standard] : ButtonMap)
    if (b == btn)
      return standard;
  return QMessageBox::Ok;
}

} // namespace

QString TQtMessageHandler::MessageText(const std::string& text) {
  // A decoder object is used because it remembers invalid input. A code page 1250 byte 0xE8
  // followed by a plain letter is not UTF-8, so the whole text is then decoded again by the code
  // page, never a mixture of both.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError())
    decoded = NameToQString(text);
  // The core ends its lines with a lone carriage return.
  decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Must come after the pairs are replaced: the other way round "a\r\nb" would end up with two
  // line breaks instead of one.
  decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return decoded;
}

std::unique_ptr<QMessageBox> TQtMessageHandler::CreateBox(const std::string& text, TMsgDlgType type,
                                                          TMsgDlgButtons buttons, QWidget* parent) {
  // Covers bits 0 to mbIgnore, so stray higher bits alone still count as an empty set. This holds
  // while mbIgnore is the highest button.
  constexpr TMsgDlgButtons AllButtons = (1u << (mbIgnore + 1)) - 1;
  if ((buttons & AllButtons) == 0)
    buttons = Buttons(mbOK); // a box needs a way out
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(IconOf(type));
  box->setWindowTitle(TitleOf(type));
  // Without this Qt guesses the format, and a name containing something like "<b>" could be taken
  // for markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(MessageText(text));
  QMessageBox::StandardButtons standard;
  for (const auto& [btn, qtButton] : ButtonMap)
    if (HasButton(buttons, btn))
      standard |= qtButton;
  // This creates the button objects, so it has to precede the lookup of Cancel and the choice of
  // the default button below.
  box->setStandardButtons(standard);
  // Qt's Czech says "Zrušit"; the program's boxes have always said "Storno".
  if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
    cancel->setText(QString::fromUtf8("Storno"));
  box->setDefaultButton(StandardOf(DefaultButtonOf(buttons)));
  return box;
}

TMsgDlgBtn TQtMessageHandler::AnswerOf(QMessageBox::StandardButton pressed,
                                       TMsgDlgButtons buttons) {
  for (const auto& [btn, standard] : ButtonMap)
    if (standard == pressed && HasButton(buttons, btn))
      return btn;
  for (TMsgDlgBtn escape : {mbCancel, mbNo, mbOK})
    if (HasButton(buttons, escape))
      return escape;
  // Reached when none of the three is offered: Abort with Retry answers mbRetry. An empty set,
  // which CreateBox shows as OK, also ends here and answers mbOK.
  return DefaultButtonOf(buttons);
}

QWidget* TQtMessageHandler::BoxParent() const {
  if (QWidget* active = QApplication::activeWindow())
    return active;
  // A QPointer turns null when its window is destroyed, so the box then opens without a parent
  // rather than with a dangling one.
  return FFallbackParent.data();
}

// Parented to the window that asked, a box opens above it and above the view windows that
// stay above the main window.
TMsgDlgBtn TQtMessageHandler::Show(const std::string& text, TMsgDlgType type,
                                   TMsgDlgButtons buttons) {
  std::unique_ptr<QMessageBox> box = CreateBox(text, type, buttons, BoxParent());
  box->exec();
  return AnswerOf(box->standardButton(box->clickedButton()), buttons);
}

TMsgDlgBtn TQtMessageHandler::MessageDlg(const std::string& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons) {
  return Show(text, type, buttons);
}

void TQtMessageHandler::ShowMessage(const std::string& text) {
  Show(text, TMsgDlgType::mtInformation, Buttons(mbOK));
}
