#pragma once
// The pack: the binary form of a ResourceSet that rcpack embeds in a program or writes as a
// language file. LoadResourcePack (Resources.h) reads it back.
//
// Layout, little-endian: "SVRP", version (u32), body length (u32), CRC-32 of the body (u32); the
// body is an entry count (u32) and entries of kind (u8), id (i32), payload length (u32), payload.
//
// Version 2 added the version resource entry. A set without one is still written as version 1,
// so a language file stays readable by a reader that predates version 2; the reader takes both.

#include "platform/resources/Resources.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kPackMagic = "SVRP";
inline constexpr std::uint32_t kPackVersion = 2;
inline constexpr std::uint32_t kOldestPackVersion = 1;

std::string WriteResourcePack(const ResourceSet& resources);

} // namespace platform
