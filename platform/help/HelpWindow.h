#pragma once
// The help viewer's window: contents, index and search on the left, the page on the right. Pages,
// pictures and style sheets come from the compiled help file through the browser's loadResource.

#include "platform/help/ChmFile.h"

#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace platform {

// Pages live at "chm:/path/in/file.htm", so relative links and pictures resolve as in a folder.
// Nothing is read from anywhere but the help file.
class ChmBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  ChmBrowser(const ChmFile& file, QWidget* parent);
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  const ChmFile& file_;
  std::size_t pageBytes_ = 0; // read for the page shown, itself included
};

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // Bytes one page may pull in from the file, its style sheets and pictures included.
  static constexpr std::size_t kMaxPageShare = std::size_t{8} << 20;
  // Pictures wider or taller than this are not decoded.
  static constexpr int kMaxPictureSide = 4096;

  // Takes the opened file. The window deletes itself when closed. It opens centred on the
  // owner's screen, wherever the window manager would have put it.
  HelpWindow(std::unique_ptr<ChmFile> file, QWidget* owner);

  // page is a path inside the file; its fragment, if any, is kept.
  void ShowPage(const std::string& page);
  // Brings the index to the front, its keyword field ready.
  void ShowIndex();
  ChmBrowser* Browser() const { return browser_; }
  const ChmFile& File() const { return *file_; }

  static QUrl UrlOf(const std::string& page);

 private:
  void FillContents();
  void FillIndex();
  void FilterIndex(const QString& text);
  void Search();
  void FollowLink(const QUrl& link);

  std::unique_ptr<ChmFile> file_;
  ChmBrowser* browser_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QWidget* indexPane_ = nullptr;
  QLineEdit* indexFilter_ = nullptr;
  QListWidget* index_ = nullptr;
  QLineEdit* searchText_ = nullptr;
  QListWidget* searchResults_ = nullptr;
};

} // namespace platform
