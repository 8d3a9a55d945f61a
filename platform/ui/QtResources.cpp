/*
 * Turns menu, accelerator and bitmap resources into Qt objects, and converts colours both ways.
 * BuildMenu fills a QMenu through the recursive AddItems, which tags each command action with its
 * id; FindCommand later searches submenus for that id. ImageOf and IconOf share Decoded, which
 * first tries the raw pixel form and otherwise lets QImageReader decode, naming PNG or BMP from
 * the leading bytes. RawImageOf writes the raw form that Decoded reads back.
 */
#include "platform/ui/QtResources.h"

#include "platform/resources/RawImage.h"
#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QImageReader>
#include <QMenu>
#include <QPixmap>
#include <QtEndian>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Item kinds are checked in order: a separator, then a submenu when the item is a popup or holds
// items, and otherwise a command action.
void AddItems(QMenu& target, const std::vector<MenuItem>& items,
              const std::function<bool(int)>& isHandled) {
  for (const MenuItem& item : items) {
    if (item.separator) {
      target.addSeparator();
    } else if (item.popup || !item.items.empty()) {
      QMenu* sub = target.addMenu(ToQt(item.text));
      AddItems(*sub, item.items, isHandled);
    } else {
      QAction* action = target.addAction(ToQt(item.text));
      action->setData(item.id);
      // A grayed item is disabled without isHandled being asked, since the && stops at the first
      // false operand.
      action->setEnabled(!item.grayed && isHandled(item.id));
      // Only items that start checked become checkable, so an item that starts unchecked can never
      // show a check mark.
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
}

// Resources are PNG or BMP as a rule. Named, with plugins not asked, their decoder is Qt's own:
// asking would load every image plugin to see whether one claims the data first. Others are
// probed as usual.
const char* KnownFormat(const std::string& bytes) {
  constexpr std::string_view kPng("\x89PNG\r\n\x1a\n");
  // compare returns nonzero when bytes is shorter than the prefix, so short or empty data gets
  // nullptr and is probed as usual.
  if (bytes.compare(0, kPng.size(), kPng) == 0) return "PNG";
  if (bytes.compare(0, 2, "BM") == 0) return "BMP";
  return nullptr;
}

// Raw pixels are copied, so that the image never outlives the bytes it came from.
QImage FromRaw(const RawImageView& raw) {
  const int width = static_cast<int>(raw.width);
  const int height = static_cast<int>(raw.height);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  for (int y = 0; y < height; ++y)
    qFromLittleEndian<quint32>(raw.pixels.data() + static_cast<std::size_t>(y) * width * 4, width,
                               image.scanLine(y));
  return image;
}

QImage Decoded(const std::string& bytes) {
  if (RawImageView raw; ReadRawImage(bytes, raw)) return FromRaw(raw);
  const char* format = KnownFormat(bytes);
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, format);
  // When a format is named, automatic detection is off, so only that decoder is used.
  reader.setAutoDetectImageFormat(format == nullptr);
  return reader.read();
}

constexpr int kVkF1 = 0x70;
constexpr int kVkF24 = 0x87;

} // namespace

// Alpha is not carried in either direction; FromQColor converts HSV or CMYK colours to RGB before
// reading the channels.
QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

Rgb FromQColor(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return {rgb.red(), rgb.green(), rgb.blue()};
}

std::unique_ptr<QMenu> BuildMenu(const Menu& menu, const std::function<bool(int)>& isHandled,
                                 QWidget* parent) {
  auto built = std::make_unique<QMenu>(parent);
  AddItems(*built, menu.items, isHandled);
  return built;
}

QAction* FindCommand(const QMenu& menu, int id) {
  for (QAction* action : menu.actions()) {
    // Depth first: the first matching action in menu order wins, and each submenu is searched
    // where it stands.
    if (action->menu()) {
      if (QAction* found = FindCommand(*action->menu(), id)) return found;
    } else if (!action->isSeparator() && action->data().toInt() == id) {
      return action;
    }
  }
  return nullptr;
}

QKeySequence KeySequenceOf(const Accelerator& accelerator) {
  int key = 0;
  const int vk = accelerator.key;
  // Letters and digits are their own ASCII capitals, as Qt's key codes are.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    key = vk;
  else if (vk >= kVkF1 && vk <= kVkF24)
    key = Qt::Key_F1 + (vk - kVkF1);
  if (key == 0) return QKeySequence();
  Qt::KeyboardModifiers modifiers;
  if (accelerator.control) modifiers |= Qt::ControlModifier;
  if (accelerator.shift) modifiers |= Qt::ShiftModifier;
  if (accelerator.alt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

QImage ImageOf(const std::string& bytes) { return Decoded(bytes); }

std::string RawImageOf(const QImage& image) {
  if (image.isNull()) return {};
  const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto width = static_cast<std::uint32_t>(premultiplied.width());
  const auto height = static_cast<std::uint32_t>(premultiplied.height());
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  // Copied row by row, because a scan line may be padded beyond width pixels.
  for (int y = 0; y < premultiplied.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
    pixels.insert(pixels.end(), line, line + width);
  }
  return WriteRawImage(width, height, pixels);
}

QIcon IconOf(const std::string& bytes) {
  const QImage image = Decoded(bytes);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace platform
