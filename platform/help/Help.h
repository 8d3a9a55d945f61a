#pragma once
// The suite's one help viewer. Compiled help files (.chm, built from HTML sources by chmcmd) are
// read with chmlib and shown in a window of our own with the contents, the index and the pages,
// whose links and pictures are answered from the file. Programs hold a HelpViewer&; tests give
// them a RecordingHelpViewer.

#include <string>
#include <vector>

class QWidget;

namespace platform {

class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // Shows chmPath (a file-system path, UTF-8) at its default page when topic is empty, else at
  // the topic, a path inside the file ("options.htm", "Fichiers HTML/tallyra.htm"; '\' is taken
  // as '/'). False when the file cannot be read or holds no such page; nothing is shown then.
  [[nodiscard]] virtual bool Show(const std::string& chmPath, const std::string& topic = {},
                                  QWidget* owner = nullptr) = 0;
  // Shows chmPath at its default page with its index in front, ready for a keyword. False, as
  // Show, when the file cannot be read.
  [[nodiscard]] virtual bool ShowIndex(const std::string& chmPath, QWidget* owner = nullptr) {
    return Show(chmPath, {}, owner);
  }
};

// Shows the page in the viewer window, reusing the one already open for the same file. The
// window belongs to the owner's window (it takes input while that one is modal, and closes with
// it); a window shown again for another owner moves to it.
class ChmHelpViewer : public HelpViewer {
 public:
  bool Show(const std::string& chmPath, const std::string& topic = {},
            QWidget* owner = nullptr) override;
  bool ShowIndex(const std::string& chmPath, QWidget* owner = nullptr) override;
};

class RecordingHelpViewer : public HelpViewer {
 public:
  struct Call {
    std::string chmPath;
    std::string topic;
    bool index = false; // asked through ShowIndex
  };
  bool Show(const std::string& chmPath, const std::string& topic = {},
            QWidget* owner = nullptr) override;
  bool ShowIndex(const std::string& chmPath, QWidget* owner = nullptr) override;

  std::vector<Call> calls;
  bool answer = true;
};

// Why the help file at path cannot be read: 0 when it is a regular file that opens for reading,
// else an errno value (ENOENT, EACCES..., EISDIR for a folder, EINVAL for a FIFO, device or
// socket). Never waits: a FIFO is not opened for reading.
[[nodiscard]] int HelpFileProblem(const std::string& path);

// Whether help can be shown at all on this machine: the reader library loads and the help file
// type is known (stand-ins for the two checks a program makes before offering its help).
[[nodiscard]] bool HelpViewerAvailable();

} // namespace platform
