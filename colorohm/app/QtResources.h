#pragma once
// Colorohm's bitmaps and icon as Qt objects, from whichever resources are in force. The general
// converters (texts, menus, accelerator keys, colours) are platform/ui's QtText.h and
// QtResources.h.

#include "colorohm/app/LanguageFiles.h"
#include "colorohm/render/Resistor.h"

#include <QIcon>

namespace colorohm {

// The drawing's bitmaps decoded from the resources; a bitmap that cannot be decoded is left out.
RenderAssets LoadRenderAssets(const ProgramResources& resources);
// Icon resource id as a window icon; a null icon when missing.
QIcon LoadIcon(const ProgramResources& resources, int id);

} // namespace colorohm
