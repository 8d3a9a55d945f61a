/*
 * Tests that shared libraries are found, vetted and versioned without ever being loaded. The
 * inputs come from the marker library, whose load-time constructor creates the file named by
 * SOLVANE_MARKER_FILE. Copies of it with single header bytes patched give ELF files a loader would
 * refuse. WriteCache builds a small loader cache, so FindSharedLibrary can be given its own
 * library path, cache and default folders. AnswerBesidePipe bounds each probe run against a named
 * pipe, so a probe that blocks fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/SharedLibrary.h"
#include "tests/maintenance_common/TestFolder.h"
#include "tests/support/Environment.h"

namespace maintenance {
namespace {

using testing::TestFolder;

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A copy of the marker library with some header bytes changed.
std::string CopyMarker(const TestFolder& folder, const std::string& name,
                       std::vector<std::pair<size_t, unsigned char>> patches = {}) {
  std::string bytes = ReadBytes(MARKER_LIBRARY_PATH);
  for (const auto& [offset, value] : patches) bytes[offset] = static_cast<char>(value);
  return folder.Write(name, bytes);
}

#if defined(__x86_64__)
constexpr uint16_t kOtherMachine = EM_AARCH64;
#else
constexpr uint16_t kOtherMachine = EM_X86_64;
#endif

constexpr unsigned char kOtherByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB;

// e_machine set to another machine's code, in this machine's byte order.
std::vector<std::pair<size_t, unsigned char>> OtherMachine() {
  // e_machine is the 2-byte field after e_type, which follows the EI_NIDENT identification bytes,
  // hence offsets EI_NIDENT+2 and +3. Copying the native uint16_t keeps this machine's byte order,
  // so only the machine differs.
  unsigned char bytes[2];
  std::memcpy(bytes, &kOtherMachine, 2);
  return {{EI_NIDENT + 2, bytes[0]}, {EI_NIDENT + 3, bytes[1]}};
}

// glibc's cache layout: a 48-byte header, 24-byte entries, then the strings; offsets count from
// the start of the file.
void WriteCache(const std::string& path,
                const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string strings;
  std::string table;
  // Strings begin after the header and the table. With three entries, as in the search test, the
  // first key sits at 48 + 3 * 24 = 120.
  const size_t stringsStart = 48 + 24 * entries.size();
  const auto put32 = [](std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), 4);
  };
  const auto addString = [&](const std::string& text) {
    const uint32_t offset = static_cast<uint32_t>(stringsStart + strings.size());
    strings += text;
    strings += '\0';
    return offset;
  };
  for (const auto& [key, value] : entries) {
    // Each 24-byte entry holds a fixed first word, the key and value offsets, then twelve zero
    // bytes.
    put32(table, 0x0303);
    put32(table, addString(key));
    put32(table, addString(value));
    put32(table, 0);
    table.append(8, '\0');
  }
  // The magic text is 20 bytes, so the entry count lands at offset 20 and the string size at 24;
  // zeros then pad the header to 48.
  std::string header = "glibc-ld.so.cache1.1";
  put32(header, static_cast<uint32_t>(entries.size()));
  put32(header, static_cast<uint32_t>(strings.size()));
  header.append(48 - header.size(), '\0');
  std::ofstream(path, std::ios::binary) << header << table << strings;
}

using test_support::EnvironmentValue;

// The probe's answer, or nothing when it was still waiting on the pipe after five seconds (it is
// then released by opening the pipe's other end).
std::optional<bool> AnswerBesidePipe(const std::string& pipe, std::function<bool()> probe) {
  // The probe runs on another thread, so this one can time it.
  std::future<bool> answer = std::async(std::launch::async, std::move(probe));
  if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return answer.get();
  ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  // Waits for the probe, so it never outlives the references it captured.
  answer.get();
  return std::nullopt;
}

// The library is reached by the build's path, by a copy's path, and by its soname through
// LD_LIBRARY_PATH and a symlink. The marker would exist if any lookup had loaded it. The version
// takes major and minor from the final file name: 4.71.2 gives 4.71.
TEST(SharedLibraryTest, FindingALibraryNeverRunsIt) {
  TestFolder folder;
  const std::string marker = folder.File("marker");
  const EnvironmentValue markerFile("SOLVANE_MARKER_FILE", marker);
  const std::string library = CopyMarker(folder, "lib/libsolvane-marker.so.4.71.2");
  // A relative target resolves against the link's own folder, lib.
  std::filesystem::create_symlink("libsolvane-marker.so.4.71.2",
                                  folder.File("lib/libsolvane-marker.so.4"));
  const EnvironmentValue libraryPath("LD_LIBRARY_PATH", folder.File("lib"));

  EXPECT_TRUE(CanLoadLibrary(MARKER_LIBRARY_PATH));
  EXPECT_TRUE(CanLoadLibrary(library));
  EXPECT_TRUE(CanLoadLibrary("libsolvane-marker.so.4"));
  // The version of the file the name leads to, its links resolved.
  EXPECT_EQ(GetDllVersion("libsolvane-marker.so.4"), PackVersion(4, 71));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// Each case breaks one condition the loader checks. The class case picks the ELF class opposite to
// this process's pointer width.
TEST(SharedLibraryTest, WhatTheLoaderWouldRefuseIsAbsent) {
  TestFolder folder;
  const struct {
    const char* label;
    std::string path;
  } cases[] = {
      {"text with a library's name", folder.Write("libtext.so", "not a library\n")},
      {"too short for a header", folder.Write("libshort.so",
                                              "\x7f"
                                              "ELF")},
      {"another machine", CopyMarker(folder, "libother.so", OtherMachine())},
      {"another class", CopyMarker(folder, "libclass.so",
                                   {{EI_CLASS, sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64}})},
      {"another byte order", CopyMarker(folder, "liborder.so", {{EI_DATA, kOtherByteOrder}})},
      {"a program, not a shared object", CopyMarker(folder, "libexec.so", {{EI_NIDENT, ET_EXEC}})},
      {"a folder", folder.MakeFolder("libfolder.so")},
      {"missing", folder.File("libmissing.so")},
  };
  for (const auto& c : cases) EXPECT_FALSE(CanLoadLibrary(c.path)) << c.label;
  EXPECT_FALSE(CanLoadLibrary(""));
}

TEST(SharedLibraryTest, PipeWithALibrarysNameIsAbsentWithoutWaitingForAWriter) {
  TestFolder folder;
  const std::string pipe = folder.File("libpipe.so");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // nullopt would mean the probe blocked on the pipe, and it fails the comparison with false.
  EXPECT_EQ(AnswerBesidePipe(pipe, [&] { return CanLoadLibrary(pipe); }), std::optional(false));
  EXPECT_EQ(AnswerBesidePipe(pipe, [&] { return GetDllVersion(pipe) != 0; }), std::optional(false));
}

// The relative path reaches a loadable library yet is refused, so the answer cannot depend on the
// working directory.
TEST(SharedLibraryTest, RelativePathIsRefusedWhateverTheCurrentDirectory) {
  // The real library, named from where the test runs.
  const std::string relative =
      "./" +
      std::filesystem::relative(MARKER_LIBRARY_PATH, std::filesystem::current_path()).string();
  ASSERT_TRUE(std::filesystem::exists(relative));
  EXPECT_FALSE(CanLoadLibrary(relative));
}

// libfirst's env1 copy is foreign, so env2's copy wins and the cache entry to an absent file is
// not needed. libsecond is not on the library path, so the cache beats lib. libthird's cached file
// is text, so lib's copy is found. A miss leaves path empty.
TEST(SharedLibraryTest, NameIsLookedForInTheLoadersOrderSkippingUnfitCandidates) {
  TestFolder folder;
  LibrarySearchPath search;
  search.libraryPath = {folder.MakeFolder("env1"), folder.MakeFolder("env2") + "/"};
  search.cacheFile = folder.File("ld.so.cache");
  search.defaultFolders = {folder.MakeFolder("lib")};

  CopyMarker(folder, "env1/libfirst.so.1", OtherMachine()); // skipped: another machine
  const std::string first = CopyMarker(folder, "env2/libfirst.so.1");
  CopyMarker(folder, "lib/libfirst.so.1");
  const std::string cached = CopyMarker(folder, "cached/libsecond.so.2");
  CopyMarker(folder, "lib/libsecond.so.2");
  folder.Write("cached/libthird.so.3", "text");
  const std::string third = CopyMarker(folder, "lib/libthird.so.3");
  WriteCache(search.cacheFile, {{"libfirst.so.1", folder.File("cached/absent.so")},
                                {"libsecond.so.2", cached},
                                {"libthird.so.3", folder.File("cached/libthird.so.3")}});

  const struct {
    std::string name, found;
  } cases[] = {
      {"libfirst.so.1", first},   // the library path comes first
      {"libsecond.so.2", cached}, // then the cache
      {"libthird.so.3", third},   // then the default folders
      {"libfourth.so.4", ""},     {"LIBFIRST.SO.1", ""},
  };
  for (const auto& c : cases) {
    std::string path = "stale";
    EXPECT_EQ(FindSharedLibrary(c.name, search, path), !c.found.empty()) << c.name;
    EXPECT_EQ(path, c.found) << c.name;
  }
}

TEST(SharedLibraryTest, DamagedCacheIsPassedOver) {
  TestFolder folder;
  LibrarySearchPath search;
  search.defaultFolders = {folder.MakeFolder("lib")};
  const std::string library = CopyMarker(folder, "lib/libsolvane.so.1");
  search.cacheFile = folder.File("ld.so.cache");
  WriteCache(search.cacheFile, {{"libsolvane.so.1", library}});
  std::string whole = ReadBytes(search.cacheFile);
  // Cuts at 0, inside the magic (20), one short of the header (47), inside the entry (60) and
  // inside the last string each leave the cache unusable. The library is then found each time in
  // the default folder.
  for (const size_t size : {size_t{0}, size_t{20}, size_t{47}, size_t{60}, whole.size() - 3}) {
    folder.Write("ld.so.cache", whole.substr(0, size));
    std::string path;
    EXPECT_TRUE(FindSharedLibrary("libsolvane.so.1", search, path)) << size;
    EXPECT_EQ(path, library) << size;
  }
  whole[20] = '\xFF'; // more entries than the file holds
  folder.Write("ld.so.cache", whole);
  std::string path;
  EXPECT_TRUE(FindSharedLibrary("libsolvane.so.1", search, path));
}

TEST(SharedLibraryTest, ThisProcessSearchesItsLibraryPathThenTheSystem) {
  // ':' and ';' both separate entries. Empty entries are dropped, and so is the one holding $LIB,
  // which leaves /opt/a and /opt/b. The system folders follow, ending with /usr/lib.
  const EnvironmentValue libraryPath("LD_LIBRARY_PATH", "/opt/a::/opt/$LIB;/opt/b:");
  const LibrarySearchPath search = LibrarySearchPath::OfThisProcess();
  EXPECT_EQ(search.libraryPath, (std::vector<std::string>{"/opt/a", "/opt/b"}));
  EXPECT_EQ(search.cacheFile, "/etc/ld.so.cache");
  ASSERT_GE(search.defaultFolders.size(), 2u);
  EXPECT_EQ(search.defaultFolders.back(), "/usr/lib");
  std::string path;
  EXPECT_TRUE(FindSharedLibrary("libc.so.6", search, path));
  EXPECT_EQ(path.front(), '/');
}

} // namespace
} // namespace maintenance
