#pragma once
// A message sink for tests of the running program: instead of showing a box, each message is
// appended to a file as one line
//   <icon> <buttons> <caption>: <text>
// icon one of None, Information, Exclamation, Question, Stop; buttons one of Ok, OkCancel, YesNo,
// YesNoCancel; caption and text as the program holds them (Windows-1252), with a line break of
// the text written as the two characters "\n". The answer is the default button.

#include "platform/ui/MessageBoxes.h"

#include <string>

namespace maintenance {

class MessageLog : public platform::MessageBoxes {
 public:
  explicit MessageLog(std::string path) : path_(std::move(path)) {}
  platform::MessageAnswer Show(const platform::Message& message, QWidget* owner = nullptr) override;

  // The line written for a message, without its line end.
  static std::string LineOf(const platform::Message& message);

 private:
  std::string path_;
};

} // namespace maintenance
