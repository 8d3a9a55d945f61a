/*
 * Maps a platform Message onto QMessageBox and back. ButtonsOf fixes each button set's order, and
 * DefaultAnswerOf picks the default from that list. QtMessageBoxes::Show adds the buttons in that
 * order, marks the default and turns the clicked standard button back into a MessageAnswer.
 * RecordingMessageBoxes keeps every message and answers from its queue, falling back to the
 * default button.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

QMessageBox::StandardButton QtButtonOf(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return QMessageBox::Ok;
    case MessageAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
  }
  // Reached only when the enum holds a value outside its enumerators; it falls back to OK.
  return QMessageBox::Ok;
}

QMessageBox::Icon QtIconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return QMessageBox::NoIcon;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Stop:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

} // namespace

std::vector<MessageAnswer> ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return {MessageAnswer::Ok};
    case MessageButtons::OkCancel:
      return {MessageAnswer::Ok, MessageAnswer::Cancel};
    case MessageButtons::YesNo:
      return {MessageAnswer::Yes, MessageAnswer::No};
    case MessageButtons::YesNoCancel:
      return {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
  }
  return {MessageAnswer::Ok};
}

MessageAnswer DefaultAnswerOf(const Message& message) {
  const std::vector<MessageAnswer> buttons = ButtonsOf(message.buttons);
  const bool inRange =
      message.defaultButton >= 0 && message.defaultButton < static_cast<int>(buttons.size());
  // YesNoCancel with defaultButton 2 gives Cancel; with 5 or -1 the index is out of range and the
  // first button, Yes, is the answer.
  return buttons[inRange ? message.defaultButton : 0];
}

MessageAnswer QtMessageBoxes::Show(const Message& message, QWidget* owner) {
  QMessageBox box(owner);
  // A box with an owner shows the owner's icon; one without shows the program's, else that of
  // the program's window in front, rather than a generic one.
  if (!owner && QApplication::windowIcon().isNull() && QApplication::activeWindow())
    box.setWindowIcon(QApplication::activeWindow()->windowIcon());
  box.setWindowTitle(ToQt(message.caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQt(message.text));
  box.setIcon(QtIconOf(message.icon));
  const std::vector<MessageAnswer> buttons = ButtonsOf(message.buttons);
  for (MessageAnswer answer : buttons) box.addButton(QtButtonOf(answer));
  // The default always indexes the same ButtonsOf list just added, so it names one of the box's
  // own buttons.
  box.setDefaultButton(QtButtonOf(DefaultAnswerOf(message)));
  if (message.topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();

  // When no standard button maps back, as when the box closes without a click, the switch falls
  // through to the Escape answer below: YesNo gives No, Ok gives Ok.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      break;
  }
  if (message.buttons == MessageButtons::OkCancel || message.buttons == MessageButtons::YesNoCancel)
    return MessageAnswer::Cancel;
  return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

MessageAnswer RecordingMessageBoxes::Show(const Message& message, QWidget*) {
  shown.push_back(message);
  // With no scripted answer left the test gets what Enter would give, so boxes a test only expects
  // to be confirmed need no script.
  if (answers.empty()) return DefaultAnswerOf(message);
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

} // namespace platform
