#pragma once
// A message sink for tests of the running program: instead of showing a box, each message is
// appended to a file as one line
//   <icon> <buttons> <caption>: <text>
// icon one of None, Information, Exclamation, Question, Stop; buttons one of Ok, OkCancel, YesNo,
// YesNoCancel; caption and text as the program holds them (Windows-1252), with a line break of
// the text written as the two characters "\n". The answer is the default button.

#include "platform/ui/MessageBoxes.h"

#include <memory>
#include <string>

namespace platform {

class MessageLog : public MessageBoxes {
 public:
  explicit MessageLog(std::string path) : path_(std::move(path)) {}
  MessageAnswer Show(const Message& message, QWidget* owner = nullptr) override;

  // The line written for a message, without its line end.
  static std::string LineOf(const Message& message);

 private:
  std::string path_;
};

// The program's message boxes: a MessageLog on the file named by $SOLVANE_RECORD_MESSAGES when
// that is set (tests of a running program), else real boxes.
std::unique_ptr<MessageBoxes> ProgramMessageBoxes();

} // namespace platform
