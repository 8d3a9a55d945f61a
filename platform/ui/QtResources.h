#pragma once
// Resources and colours as Qt objects: popup menus, accelerator keys, bitmaps, icons, colours.

#include "platform/resources/Resources.h"
#include "platform/text/Colour.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QKeySequence>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace platform {

QColor ToQColor(Rgb colour);
Rgb FromQColor(const QColor& colour);

// A popup menu from a menu resource; each command's action carries its id as data and is
// enabled only when isHandled says the window answers that command.
std::unique_ptr<QMenu> BuildMenu(const Menu& menu, const std::function<bool(int)>& isHandled,
                                 QWidget* parent = nullptr);
// The action of a command in a menu built above (submenus included), or nullptr.
QAction* FindCommand(const QMenu& menu, int id);

// The key of an accelerator; empty for a virtual key that has no Qt counterpart.
QKeySequence KeySequenceOf(const Accelerator& accelerator);

// A bitmap or icon resource's bytes decoded; a null image or icon when they cannot be.
QImage ImageOf(const std::string& bytes);
QIcon IconOf(const std::string& bytes);
// The raw form of image (platform/resources/RawImage.h), which ImageOf reads back with the same
// pixels, premultiplied; empty for a null or oversized image.
std::string RawImageOf(const QImage& image);

} // namespace platform
