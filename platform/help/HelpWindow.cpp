/*
 * Shows a compiled help file in a window. A ChmBrowser serves every page, style sheet and picture
 * from the ChmFile under the chm: scheme, and HelpWindow places that browser beside contents,
 * index and search tabs. Navigation ends in setSource on a chm: URL, whether it comes from
 * ShowPage (through UrlOf), a tab's item or a followed link. The browser then calls loadResource
 * for the page and for each resource the page names. A page's bytes pass through BoundedPage
 * before they are decoded, and each page load restarts the byte share that the page and its
 * resources draw from. The contents tree and the index list are filled once, at construction,
 * while search reads the pages again on each request.
 */
#include "platform/help/HelpWindow.h"

#include "platform/help/PageMarkup.h"
#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QCollator>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Item data role holding a page path inside the file, for contents, index and search result items
// alike; an empty value means the item opens nothing.
constexpr int kPageRole = Qt::UserRole;

// Only a declared UTF-8 charset is decoded as UTF-8; any other or no declaration goes to ToQt. For
// example, <meta charset="UTF-8"> captures "UTF-8", lowered to "utf-8".
QString DecodePage(const std::string& bytes) {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // The declaration is ASCII, so reading the first 1024 bytes as Latin-1 is enough to find it, and
  // the bound also keeps the length within int.
  QString head = QString::fromLatin1(bytes.data(),
                                     static_cast<int>(std::min<std::size_t>(bytes.size(), 1024)));
  auto match = charset.match(head);
  QString name = match.hasMatch() ? match.captured(1).toLower() : QString();
  if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
  return ToQt(bytes);
}

// A picture decoded here, never left for Qt to find: when a picture resource comes back empty,
// Qt's rich text opens the name it was given as a path of the file system. Refused or broken
// pictures are one transparent pixel.
QImage PictureFrom(const std::optional<std::string>& bytes) {
  QImage picture;
  if (bytes) {
    // fromRawData does not copy, so data must not outlive bytes; here both end with this block.
    QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // The format is taken from the bytes, not from the resource's name.
    reader.setDecideFormatFromContent(true);
    // Bitmap formats only: a picture format that names other files (SVG, where its plugin is
    // installed) would have them read from the file system.
    static const QByteArrayList kFormats{"bmp", "gif", "ico", "jpeg", "jpg", "png"};
    // The size is read before read() decodes the pixels, so an oversized picture is refused
    // without being decoded; an invalid size, where the reader cannot tell it, is refused too.
    const QSize size = reader.size();
    if (kFormats.contains(reader.format().toLower()) && size.isValid() &&
        size.width() <= HelpWindow::kMaxPictureSide && size.height() <= HelpWindow::kMaxPictureSide)
      picture = reader.read();
  }
  // Null when there were no bytes, the format or size was refused, or decoding failed.
  if (picture.isNull()) {
    picture = QImage(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
  }
  return picture;
}

// The head is removed first so that title, style and script text in it is not searched. Tags
// become spaces so that words on either side do not run together, and simplified() then collapses
// the runs of spaces.
QString PlainText(const QString& html) {
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  static const QRegularExpression head(
      QStringLiteral("<head>.*</head>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QString text = html;
  text.remove(head);
  text.replace(tags, QStringLiteral(" "));
  return text.simplified();
}

// Inverted greediness stops at the first </title>. A missing, empty or all-space title gives
// fallback.
QString TitleOf(const QString& html, const QString& fallback) {
  static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::InvertedGreedinessOption);
  auto match = title.match(html);
  QString text = match.hasMatch() ? match.captured(1).simplified() : QString();
  return text.isEmpty() ? fallback : text;
}

} // namespace

ChmBrowser::ChmBrowser(const ChmFile& file, QWidget* parent) : QTextBrowser(parent), file_(file) {
  // Clicked links are not followed by QTextBrowser itself; they arrive through anchorClicked at
  // HelpWindow::FollowLink.
  setOpenLinks(false);
}

// Every resource comes from the help file, within what is left of the page's share; anything
// else (file:, network, a path outside the file) gets an empty answer, never an invalid one, for
// on an invalid answer Qt reads the name from the file system itself.
QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
  // Relative names resolve against the page shown, e.g. "pic.gif" on chm:/dir/a.htm becomes
  // chm:/dir/pic.gif.
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  const bool inFile = url.scheme() == QLatin1String("chm");
  // Qt asks for the page first, so resetting here makes the page's own bytes the first charged to
  // its share.
  if (type == QTextDocument::HtmlResource) pageBytes_ = 0;
  std::optional<std::string> bytes;
  // The share left is passed to Read as its second argument. For example, after a 6 MiB page,
  // pictures may draw on the remaining 2 MiB; once the share is spent, nothing more is read.
  if (inFile && pageBytes_ < HelpWindow::kMaxPageShare)
    bytes = file_.Read(url.path(QUrl::FullyDecoded).toStdString(),
                       HelpWindow::kMaxPageShare - pageBytes_);
  if (bytes) pageBytes_ += bytes->size();
  switch (type) {
    case QTextDocument::HtmlResource:
      // The page is bounded while it is still bytes, so BoundedPage's limits count bytes, and it
      // is decoded afterwards.
      return bytes ? DecodePage(BoundedPage(*bytes)) : QString(QLatin1String(""));
    case QTextDocument::StyleSheetResource:
      // Style sheets are decoded as UTF-8 whatever charset the page declares.
      return bytes ? QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()))
                   : QString(QLatin1String(""));
    case QTextDocument::ImageResource:
      return PictureFrom(bytes);
    default:
      return bytes ? QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()))
                   : QByteArray("");
  }
}

// Splits at the first '#': "dir/a.htm#top" gives the path normalised by ChmFile::NormalPath and
// the fragment "top". An empty fragment, as in "a.htm#", is not set.
QUrl HelpWindow::UrlOf(const std::string& page) {
  std::string path = page;
  std::string fragment;
  if (auto hash = path.find('#'); hash != std::string::npos) {
    fragment = path.substr(hash + 1);
    path.erase(hash);
  }
  QUrl url;
  url.setScheme(QStringLiteral("chm"));
  url.setPath(QString::fromStdString(ChmFile::NormalPath(path)));
  if (!fragment.empty()) url.setFragment(QString::fromStdString(fragment));
  return url;
}

HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file, QWidget* owner)
    : QWidget(owner, Qt::Window), file_(std::move(file)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setAttribute(Qt::WA_DeleteOnClose);

  // The browser keeps a reference to *file_, which this window owns.
  browser_ = new ChmBrowser(*file_, this);
  browser_->setObjectName(QStringLiteral("HelpPage"));
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
  // The page's own title comes first, followed by the file's title, or "Aide" when the file has
  // none.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    QString title = browser_->documentTitle();
    QString book = file_->Title().empty() ? tr("Aide") : QString::fromStdString(file_->Title());
    setWindowTitle(title.isEmpty() ? book : title + QStringLiteral(" - ") + book);
  });

  auto* back = new QToolButton(this);
  back->setText(tr("Précédent"));
  back->setObjectName(QStringLiteral("HelpBack"));
  back->setEnabled(false);
  connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  // The buttons follow the browser's history, so each is enabled only while there is a page in
  // that direction.
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  auto* forward = new QToolButton(this);
  forward->setText(tr("Suivant"));
  forward->setObjectName(QStringLiteral("HelpForward"));
  forward->setEnabled(false);
  connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  auto* home = new QToolButton(this);
  home->setText(tr("Accueil"));
  home->setObjectName(QStringLiteral("HelpHome"));
  // Opens the file's default topic, whatever the history holds.
  connect(home, &QToolButton::clicked, this, [this] { ShowPage(file_->DefaultTopic()); });

  tabs_ = new QTabWidget(this);
  contents_ = new QTreeWidget(tabs_);
  contents_->setObjectName(QStringLiteral("HelpContents"));
  contents_->setHeaderHidden(true);
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    QString page = item->data(0, kPageRole).toString();
    if (!page.isEmpty()) ShowPage(page.toStdString());
  });
  // A single click re-emits itemActivated, so it opens the page just as activation does.
  connect(contents_, &QTreeWidget::itemClicked, contents_, &QTreeWidget::itemActivated);
  tabs_->addTab(contents_, tr("Sommaire"));

  indexPane_ = new QWidget(tabs_);
  indexFilter_ = new QLineEdit(indexPane_);
  indexFilter_->setObjectName(QStringLiteral("HelpIndexFilter"));
  index_ = new QListWidget(indexPane_);
  index_->setObjectName(QStringLiteral("HelpIndex"));
  auto* indexLayout = new QVBoxLayout(indexPane_);
  indexLayout->setContentsMargins(4, 4, 4, 4);
  indexLayout->addWidget(new QLabel(tr("Mot clé à rechercher :"), indexPane_));
  indexLayout->addWidget(indexFilter_);
  indexLayout->addWidget(index_);
  connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
  connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
    // Enter opens the item that FilterIndex made current, if any.
    if (auto* item = index_->currentItem()) emit index_->itemActivated(item);
  });
  auto openListed = [this](QListWidgetItem* item) {
    QString page = item->data(kPageRole).toString();
    if (!page.isEmpty()) ShowPage(page.toStdString());
  };
  connect(index_, &QListWidget::itemActivated, this, openListed);
  connect(index_, &QListWidget::itemClicked, this, openListed);
  tabs_->addTab(indexPane_, tr("Index"));

  auto* searchPane = new QWidget(tabs_);
  searchText_ = new QLineEdit(searchPane);
  searchText_->setObjectName(QStringLiteral("HelpSearchText"));
  auto* searchButton = new QPushButton(tr("&Rechercher"), searchPane);
  searchResults_ = new QListWidget(searchPane);
  searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
  auto* searchLayout = new QVBoxLayout(searchPane);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  searchLayout->addWidget(new QLabel(tr("Mots à rechercher :"), searchPane));
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(searchText_);
  searchRow->addWidget(searchButton);
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(searchResults_);
  connect(searchText_, &QLineEdit::returnPressed, this, &HelpWindow::Search);
  connect(searchButton, &QPushButton::clicked, this, &HelpWindow::Search);
  connect(searchResults_, &QListWidget::itemActivated, this, openListed);
  connect(searchResults_, &QListWidget::itemClicked, this, openListed);
  tabs_->addTab(searchPane, tr("Rechercher"));

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({290, 610});

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(home);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  const QRect area = screen()->availableGeometry();
  // The window is capped to the screen's available area. It is then centred: on a 1920×1040 area
  // at (0,0), 900×600 gives (959,519) − (449,299) = (510,220).
  resize(std::min(900, area.width()), std::min(600, area.height()));
  move(area.center() - rect().center());

  // Filled only once, after all the widgets exist.
  FillContents();
  FillIndex();
}

void HelpWindow::ShowPage(const std::string& page) { browser_->setSource(UrlOf(page)); }

void HelpWindow::ShowIndex() {
  tabs_->setCurrentWidget(indexPane_);
  indexFilter_->setFocus();
}

void HelpWindow::FillContents() {
  // A file that names no contents, or whose contents cannot be read, leaves the tree empty.
  auto text = file_->ContentsFile().empty() ? std::nullopt : file_->Read(file_->ContentsFile());
  if (!text) return;
  // Built apart from the tree and handed over at once: the tree would announce each item.
  QList<QTreeWidgetItem*> top;
  std::vector<QTreeWidgetItem*> parents;
  for (const auto& entry : ParseSitemap(*text)) {
    // The stack is cut to the entry's depth, so an entry hangs under the last one shallower than
    // it. Depths 0,1,1,0 give a top item with two children, then a second top item. A jump from
    // depth 0 to 3 nests only one level.
    parents.resize(std::min<std::size_t>(parents.size(), entry.depth));
    auto* item = new QTreeWidgetItem;
    if (parents.empty()) {
      top.append(item);
    } else {
      parents.back()->addChild(item);
    }
    item->setText(0, QString::fromStdString(entry.name));
    // Items without a page are kept as headings; activating one does nothing (see the check on an
    // empty page).
    item->setData(0, kPageRole, QString::fromStdString(entry.local));
    parents.push_back(item);
  }
  contents_->addTopLevelItems(top);
  contents_->expandAll();
}

void HelpWindow::FillIndex() {
  auto text = file_->IndexFile().empty() ? std::nullopt : file_->Read(file_->IndexFile());
  if (!text) return;
  std::vector<std::pair<QString, QString>> keywords; // name, page
  for (const auto& entry : ParseSitemap(*text)) {
    // Keywords without a page are dropped, since an index item opens only its page.
    if (entry.local.empty()) continue;
    keywords.emplace_back(QString::fromStdString(entry.name), QString::fromStdString(entry.local));
  }
  // As a French dictionary orders words: by code units, "Presse-papiers" came before "accueil"
  // and "écran" after "zéro".
  QCollator collator{QLocale(QLocale::French, QLocale::France)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The sort is stable, so names that compare equal ignoring case keep the file's order.
  std::stable_sort(keywords.begin(), keywords.end(), [&collator](const auto& a, const auto& b) {
    return collator.compare(a.first, b.first) < 0;
  });
  for (const auto& [name, page] : keywords) {
    // Items are appended in sorted order, so FilterIndex's first match is the first match in that
    // order.
    auto* item = new QListWidgetItem(name, index_);
    item->setData(kPageRole, page);
  }
}

// Selects and scrolls to the first item that starts with text, ignoring case; with no match the
// selection stays as it was. Empty text matches row 0.
void HelpWindow::FilterIndex(const QString& text) {
  for (int row = 0; row < index_->count(); ++row) {
    if (index_->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
      index_->setCurrentRow(row);
      index_->scrollToItem(index_->item(row), QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

void HelpWindow::Search() {
  searchResults_->clear();
  // Words are split on spaces only. A page matches when each word occurs anywhere in its text,
  // ignoring case, so "copier coller" finds a page holding "Copier" and "collerons".
  const QStringList words = searchText_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  for (const auto& page : file_->Pages()) {
    // Pages are read whole here, outside any page share, and only their text is matched.
    auto bytes = file_->Read(page);
    if (!bytes) continue;
    QString html = DecodePage(*bytes);
    QString text = PlainText(html);
    bool all = std::all_of(words.begin(), words.end(), [&](const QString& word) {
      return text.contains(word, Qt::CaseInsensitive);
    });
    if (!all) continue;
    // Lists the page's title, or its path when it has no title.
    auto* item = new QListWidgetItem(TitleOf(html, QString::fromStdString(page)), searchResults_);
    item->setData(kPageRole, QString::fromStdString(page));
  }
}

void HelpWindow::FollowLink(const QUrl& link) {
  // Relative links resolve against the page shown: "b.htm#x" on chm:/dir/a.htm becomes
  // chm:/dir/b.htm#x.
  QUrl url = link.isRelative() ? browser_->source().resolved(link) : link;
  // Links inside the file stay in the browser, web and mail links go to the desktop, and links
  // with any other scheme do nothing.
  if (url.scheme() == QLatin1String("chm")) {
    browser_->setSource(url);
  } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
             url.scheme() == QLatin1String("mailto")) {
    QDesktopServices::openUrl(url);
  }
}

} // namespace platform
