/*
 * Turns each message into one line of icon name, buttons name, caption and text, and appends that
 * line to the file at path_ instead of showing a box. LineOf builds the line and Show writes it,
 * opening and closing the file for each message. Show returns the message's default answer, so the
 * program goes on as if the user had pressed that button.
 */
#include "maintenance/repair/app/MessageLog.h"

#include <fcntl.h>
#include <unistd.h>

namespace maintenance {
namespace {

// Falls back to "None" for a value outside the listed cases, so the line still has an icon word.
const char* IconName(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::None:
      return "None";
    case platform::MessageIcon::Information:
      return "Information";
    case platform::MessageIcon::Exclamation:
      return "Exclamation";
    case platform::MessageIcon::Question:
      return "Question";
    case platform::MessageIcon::Stop:
      return "Stop";
  }
  return "None";
}

// A value outside the listed cases is written as "Ok".
const char* ButtonsName(platform::MessageButtons buttons) {
  switch (buttons) {
    case platform::MessageButtons::Ok:
      return "Ok";
    case platform::MessageButtons::OkCancel:
      return "OkCancel";
    case platform::MessageButtons::YesNo:
      return "YesNo";
    case platform::MessageButtons::YesNoCancel:
      return "YesNoCancel";
  }
  return "Ok";
}

// Keeps the text on one line: a line feed becomes a backslash and an n, and a carriage return is
// dropped. For example "a\r\nb" gives "a", backslash, "n", "b": four characters.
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

std::string MessageLog::LineOf(const platform::Message& message) {
  return std::string(IconName(message.icon)) + " " + ButtonsName(message.buttons) + " " +
         OneLine(message.caption) + ": " + OneLine(message.text);
}

platform::MessageAnswer MessageLog::Show(const platform::Message& message, QWidget*) {
  // One write on an O_APPEND descriptor: lines of several copies of the program never interleave.
  const std::string line = LineOf(message) + "\n";
  // The file is created with mode 0600 if it is absent. If it cannot be opened, the message is not
  // recorded, but the default answer is still returned.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }
  return platform::DefaultAnswerOf(message);
}

} // namespace maintenance
