/*
 * Builds the about box and the data it shows. TallyraAboutInfo reads the product name, version,
 * date and notice from the version resource and adds the maker's addresses. AboutBox lays out its
 * widgets from twip positions converted by Px, and its two link labels call OpenWebLink with the
 * product or other-programs address. OpenWebLink completes the address, waits while the services
 * report no connection, and opens it through the shell, showing the address in a message when that
 * fails. NetworkInterfaceUp and FindSystemInfoProgram are machine answers of the kind
 * AboutServices takes.
 */
#include "tallyra/app/About.h"

#include "platform/maker/MakerAddresses.h"
#include "platform/resources/Resources.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtText.h"
#include "resources/TallyraResources.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tallyra {
namespace {

int Px(int twips) { return platform::TwipsToPixels(twips); }

std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

constexpr const char* kVersionBlock = "040C04E4";

// "1,4,0,46" read as major.minor.revision: "1.4.46".
std::string VersionOf(const std::string& numbers) {
  // A comma is appended so that the last number is pushed as well; an empty text gives one empty
  // part.
  std::vector<std::string> parts;
  std::string part;
  for (char c : numbers + ",") {
    if (c == ',') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // With fewer than four numbers the text is returned as it is, so "1,4" stays "1,4"; with four or
  // more, the third number is dropped.
  if (parts.size() < 4) return numbers;
  return parts[0] + "." + parts[1] + "." + parts[3];
}

std::string SiteName(const std::string& address) {
  const std::size_t scheme = address.find("://");
  std::string name = scheme == std::string::npos ? address : address.substr(scheme + 3);
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

// The blue band with the program's name drawn twice and "pour Mentiva".
class Banner : public QWidget {
 public:
  explicit Banner(QWidget* parent) : QWidget(parent) {}

 protected:
  // The name is drawn in white at the top, then again in dark blue 120 twips lower and further
  // right. The subtitle shares the second name's baseline and is placed using the title font's
  // advance.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x33, 0x66, 0xCC));
    QFont title = font();
    title.setPointSize(24);
    title.setBold(true);
    painter.setFont(title);
    const QFontMetrics metrics(title);
    painter.setPen(Qt::white);
    painter.drawText(Px(120), metrics.ascent(), QStringLiteral("Tallyra"));
    painter.setPen(QColor(0, 0, 0x80));
    painter.drawText(Px(240), Px(120) + metrics.ascent(), QStringLiteral("Tallyra"));
    QFont sub = font();
    sub.setPointSize(12);
    sub.setBold(true);
    painter.setFont(sub);
    painter.setPen(Qt::white);
    painter.drawText(Px(240) + metrics.horizontalAdvance(QStringLiteral("Tallyra")) + Px(120),
                     Px(120) + metrics.ascent(), QStringLiteral("pour Mentiva"));
  }
};

// Makes label's font smaller, down to 7 points, until its text fits its width.
void FitText(QLabel* label) {
  QFont font = label->font();
  // Markup is stripped before measuring, so LinkLabel's <a> wrapper does not count. The font
  // shrinks half a point at a time and stops once it reaches 7 or less; a 9-point font tries 8.5,
  // 8, 7.5 and 7 at most.
  while (QFontMetrics(font).horizontalAdvance(label->text().remove(QRegularExpression("<[^>]*>"))) >
             label->width() &&
         font.pointSizeF() > 7) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label =
      new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

} // namespace

AboutInfo TallyraAboutInfo() {
  AboutInfo info;
  const platform::ResourceSet& resources = TallyraResources();
  const platform::VersionTexts product =
      platform::ReadVersionInfo(resources, kVersionBlock, "ProductName");
  // An empty product name keeps the default from AboutInfo.
  if (!product.value.empty()) info.productName = product.value;
  info.version = VersionOf(product.fileVersion);
  info.date = platform::ReadVersionInfo(resources, kVersionBlock, "Date").value;
  info.notice = platform::ReadVersionInfo(resources, kVersionBlock, "LegalCopyright").value;
  info.webAddress = platform::kMakerWebAddress;
  info.webSiteName = SiteName(info.webAddress);
  info.contactAddress = platform::kMakerContactAddress;
  return info;
}

std::optional<bool> NetworkInterfaceUp() {
  std::error_code failed;
  std::filesystem::directory_iterator it("/sys/class/net", failed);
  if (failed) return std::nullopt;
  for (const auto& entry : it) {
    // The loopback interface is skipped because it is up even on a machine with no network.
    if (entry.path().filename() == "lo") continue;
    std::ifstream state(entry.path() / "operstate");
    std::string word;
    state >> word;
    // The first interface whose operstate reads "up" answers true; an unreadable operstate leaves
    // word empty and counts as down.
    if (word == "up") return true;
  }
  return false;
}

std::string FindSystemInfoProgram() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  // Each program is looked for in every PATH folder before the next program is tried, so the order
  // of this list sets the preference.
  for (const char* program : {"kinfocenter", "hardinfo", "gnome-system-monitor"}) {
    std::string folders = path;
    for (std::size_t start = 0; start <= folders.size();) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string candidate = folders.substr(start, end - start) + "/" + program;
      // Empty PATH segments are skipped by end > start, so "/usr/bin::/bin" tries only "/usr/bin"
      // and "/bin". A segment after the last colon is still reached, because start may equal the
      // size.
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return {};
}

AboutBox::AboutBox(const AboutInfo& info, AboutServices services, QWidget* parent)
    : QDialog(parent), info_(info), services_(std::move(services)) {
  setWindowTitle(platform::ToQt("\xC0 propos de " + info.productName));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(6435), Px(5550));

  auto* banner = new Banner(this);
  // The banner's height is the difference between two design positions, 1695 and 840 twips.
  banner->setGeometry(0, 0, Px(6495), Px(1695) - Px(840));

  auto* text = new QLabel(this);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setText(platform::ToQt(
      "Version " + info.version + "\n" + info.date + "\n" + info.notice + "\n\n" +
      Cp("N'hésitez pas à contacter les auteurs pour faire part de vos idées, suggestions, "
         "problèmes rencontrés,... Les auteurs vous proposent également de nombreux autres "
         "programmes GRATUITS sur ") +
      info.webSiteName + "."));
  text->setGeometry(Px(240), Px(960), Px(6435) - Px(480), Px(3480) - Px(960) - Px(60));

  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  sysInfo_ = new QPushButton(QStringLiteral("Infos &système..."), this);
  sysInfo_->setAutoDefault(false);
  // French captions are wider than the design's buttons: they grow to the left.
  const int buttonWidth =
      std::max({Px(1335), ok_->sizeHint().width(), sysInfo_->sizeHint().width()});
  // The buttons' right edge stays at 6375 twips, and a wider button moves its left edge to the
  // left; a caption needing 1500 twips starts at 4875.
  const int buttonLeft = std::min(Px(5040), Px(5040 + 1335) - buttonWidth);
  ok_->setGeometry(buttonLeft, Px(3600), buttonWidth, Px(375));
  sysInfo_->setGeometry(buttonLeft, Px(4680), buttonWidth, Px(375));

  auto* links = new QGroupBox(this);
  // The links frame ends 105 twips before the buttons, so buttons widened for their captions never
  // overlap it.
  links->setGeometry(Px(240), Px(3480), std::min(Px(4695), buttonLeft - Px(105) - Px(240)),
                     Px(1935));
  auto* site = new QLabel(QStringLiteral("Site :"), links);
  site->move(Px(120), Px(240));
  // The product page's address, without its scheme and the "&" its parameters follow.
  std::string shown = ProductLink();
  if (const std::size_t scheme = shown.find("://"); scheme != std::string::npos) {
    shown.erase(0, scheme + 3);
  }
  // The trailing '&' is dropped only from the text shown; clicking still opens the full
  // ProductLink.
  if (!shown.empty() && shown.back() == '&') shown.pop_back();
  site_ = LinkLabel(platform::ToQt(shown), links);
  site_->setObjectName(QStringLiteral("lblSite"));
  site_->setGeometry(Px(720), Px(240), links->width() - Px(840), Px(255));
  FitText(site_);
  connect(site_, &QLabel::linkActivated, this, [this] { OpenWebLink(ProductLink()); });
  programs_ = LinkLabel(QStringLiteral("Autres programmes GRATUITS des mêmes auteurs"), links);
  programs_->setObjectName(QStringLiteral("lblAutres"));
  programs_->setGeometry(Px(120), Px(720), links->width() - Px(240), Px(255));
  FitText(programs_);
  connect(programs_, &QLabel::linkActivated, this, [this] { OpenWebLink(OtherProgramsLink()); });
  auto* mail = new QLabel(QStringLiteral("e-mail :"), links);
  mail->move(Px(120), Px(1260));
  email_ = new QLineEdit(platform::ToQt(info.contactAddress), links);
  email_->setReadOnly(true);
  mail->setBuddy(email_);
  email_->setAccessibleName(QStringLiteral("e-mail"));
  email_->setGeometry(Px(840), Px(1200), links->width() - Px(960), Px(375));
  connect(sysInfo_, &QPushButton::clicked, this, &AboutBox::CmdSysInfo_Click);
}

std::string AboutBox::ProductLink() const {
  return info_.webAddress + "/redirprog.php?url=mt_index&";
}

std::string AboutBox::OtherProgramsLink() const {
  return info_.webAddress + "/redirprog.php?url=appskavel&";
}

void AboutBox::OpenWebLink(const std::string& link) {
  std::string address = link;
  if (!address.empty() && address.back() == '&') {
    // An address ending in '&' takes the version and product as parameters, so "...url=mt_index&"
    // becomes "...url=mt_index&ver=1.4.46&prog=Mentiva".
    address += "ver=" + info_.version + "&prog=" + info_.productName;
  }
  for (;;) {
    // With no connected service, or when it cannot tell, the link opens at once.
    const std::optional<bool> up = services_.connected ? services_.connected() : std::nullopt;
    if (!up.has_value() || *up) break;
    QApplication::beep();
    const platform::Message question{
        .text = Cp("Vous allez maintenant accéder à Internet.\rAppuyez sur OK lorsque vous "
                   "serez connecté."),
        .caption = Cp("Connexion à Internet"),
        .buttons = platform::MessageButtons::OkCancel,
        .icon = platform::MessageIcon::Exclamation};
    // Cancel abandons the link. OK checks the connection again, so the question repeats until the
    // machine is connected or the user cancels.
    if (services_.messages.Show(question, this) != platform::MessageAnswer::Ok) return;
  }
  // When the shell cannot open the address, the message gives it in full so the user can enter it
  // in a browser.
  if (platform::ShellSucceeded(services_.shell.Open(address))) return;
  const platform::Message message{
      .text = Cp("Aucun navigateur par défaut n'a été détecté !\r\n\r\nVous devez posséder un "
                 "navigateur Internet tels que Internet Explorer ou Netscape Navigator et "
                 "essayer l'adresse : ") +
              address,
      .caption = info_.productName,
      .icon = platform::MessageIcon::Exclamation};
  services_.messages.Show(message, this);
}

void AboutBox::CmdSysInfo_Click() {
  const std::string program = services_.systemInfoProgram ? services_.systemInfoProgram() : "";
  // An empty program name skips the shell and goes straight to the beeps and the message.
  if (!program.empty() && platform::ShellSucceeded(services_.shell.Open(program))) return;
  QApplication::beep();
  QApplication::beep();
  const platform::Message message{
      .text = Cp("Le programme Informations Système n'est pas disponible pour le moment."),
      .caption = info_.productName,
      .icon = platform::MessageIcon::Exclamation};
  services_.messages.Show(message, this);
}

} // namespace tallyra
