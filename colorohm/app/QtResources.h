#pragma once
// Colorohm's bitmaps and icon as Qt objects, from whichever resources are in force. The general
// converters (texts, menus, accelerator keys, colours) are platform/ui's QtText.h and
// QtResources.h.

#include "colorohm/app/LanguageFiles.h"
#include "colorohm/render/Resistor.h"

#include <QIcon>

#include <optional>

namespace colorohm {

// The drawing's bitmaps decoded from the resources; a bitmap that cannot be decoded is left out.
// With a layout, only the bitmaps that layout draws (and the background), with their see-through
// copies made: a window keeps its layout for its whole life, and decoding is most of what its
// first frame waits for.
RenderAssets LoadRenderAssets(const ProgramResources& resources,
                              std::optional<Layout> layout = std::nullopt);
// Icon resource id as a window icon; a null icon when missing.
QIcon LoadIcon(const ProgramResources& resources, int id);

} // namespace colorohm
