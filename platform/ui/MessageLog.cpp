/*
 * Writes each message as one text line appended to a log file instead of showing a box, answering
 * with the default button. It also picks between this log and real boxes from an environment
 * variable. LineOf joins the icon and button names, then the caption and text flattened by
 * OneLine.
 */
#include "platform/ui/MessageLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return "None";
    case MessageIcon::Information:
      return "Information";
    case MessageIcon::Exclamation:
      return "Exclamation";
    case MessageIcon::Question:
      return "Question";
    case MessageIcon::Stop:
      return "Stop";
  }
  return "None";
}

const char* ButtonsName(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return "Ok";
    case MessageButtons::OkCancel:
      return "OkCancel";
    case MessageButtons::YesNo:
      return "YesNo";
    case MessageButtons::YesNoCancel:
      return "YesNoCancel";
  }
  return "Ok";
}

// Keeps the entry on one line: a line feed becomes backslash-n and a carriage return is dropped,
// so "a\r\nb" becomes the four characters a\nb.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else if (c != '\r')
      line += c;
  }
  return line;
}

} // namespace

std::string MessageLog::LineOf(const Message& message) {
  return std::string(IconName(message.icon)) + " " + ButtonsName(message.buttons) + " " +
         OneLine(message.caption) + ": " + OneLine(message.text);
}

MessageAnswer MessageLog::Show(const Message& message, QWidget*) {
  // One write on an O_APPEND descriptor: lines of several copies of the program never interleave.
  const std::string line = LineOf(message) + "\n";
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // A file that cannot be opened or written loses the line without a report; the answer is the
  // default button either way.
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }
  return DefaultAnswerOf(message);
}

std::unique_ptr<MessageBoxes> ProgramMessageBoxes() {
  // An empty value counts as unset and gives real boxes.
  if (const char* log = std::getenv("SOLVANE_RECORD_MESSAGES"); log && *log)
    return std::make_unique<MessageLog>(log);
  return std::make_unique<QtMessageBoxes>();
}

} // namespace platform
