// The update check against a mirror that misbehaves in every way a web server can, on 127.0.0.1,
// with a well-behaved maker's server behind it: each fault ends in the answer the check must give
// (the maker's list when the mirror's request could not be opened, a failure when an opened answer
// could not be read whole, the list as served otherwise), in bounded time and memory.
//
// Already covered in tests/maintenance_update and tests/tools, so not repeated here: refused
// connections, a server that never answers, a reset mid-body, a 100 MB body with its length
// announced, a dripping body, a stop during the transfer, 404 pages, an empty body, the header
// alone and its case.

#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/CurlClient.h"
#include "maintenance/update/UpdateCheck.h"
#include "platform/registry/Registry.h"
#include "tests/faults/FaultSupport.h"
#include "tests/maintenance_update/CheckFixtures.h"
#include "tests/maintenance_update/LocalServers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace maintenance;
using testing_servers::BaseUrl;
using testing_servers::LoopbackServer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The maker's list: the header line, then one record of six lines whose version 13 is newer than
// the installed 12. Its list text "from the maker" is what the tests look for to see that the
// maker answered and not the mirror.
constexpr char kMakerList[] = "KavelUpdate\nDemo\n13\nfrom the maker\nd\nhttp://m\n";
// Status line and content type only, with no blank line after them: each caller adds its own
// headers and the closing "\r\n\r\n", or leaves the head unfinished on purpose.
constexpr char kOk[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";

// Short limits, so that every fault shows within a test's patience.
CurlLimits Limits() {
  CurlLimits limits;
  limits.connect = 2s;
  limits.stallTime = 1s;
  limits.total = 10s;
  // 1 << 20 = 1048576 bytes, the body cap that the endless bodies must run into.
  limits.maxBodyBytes = std::size_t{1} << 20;
  return limits;
}

// A false return ends every "while (!stopping && Send(...))" loop below, so an endless handler
// stops once the client closes its side.
bool Send(int socket, const std::string& bytes) { return LoopbackServer::SendAll(socket, bytes); }

// For example, WithLength("abc") gives "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc". The
// status can be replaced, as with the 500 answers.
std::string WithLength(const std::string& body, const std::string& status = "200 OK") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

// Serves `bytes` as they are, then closes.
LoopbackServer::Handler Answer(std::string bytes) {
  // The request is read before anything is sent, and the stop flag is not needed because the
  // handler returns after one send. Answer("") closes without sending a byte.
  return [bytes](int socket, const std::atomic<bool>&) {
    LoopbackServer::ReadRequest(socket);
    Send(socket, bytes);
  };
}

// The maker's server: a good list, and how often it was asked.
struct Maker {
  std::atomic<int> requests{0};
  // The lambda uses `requests`, which is declared first and so is built before the server can call
  // the handler.
  LoopbackServer server{[this](int socket, const std::atomic<bool>& stopping) {
    ++requests;
    Answer(WithLength(kMakerList))(socket, stopping);
  }};
};

struct Machine {
  // `folder` is declared before `store`, so the folder exists when the store opens its file inside
  // it.
  Machine() : store(folder.File("registry.db")) {
    // Demo is installed at version 12, so any record for Demo at 13 or above counts as an update.
    check_fixtures::InstallApplication(store, "Demo", "12");
  }
  test_support::TempFolder folder;
  platform::RegistryStore store;
};

// One fault case: how the mirror answers, the outcome expected, whether the maker must get exactly
// one request, and the number of updates expected in the list.
struct Fault {
  const char* name;
  LoopbackServer::Handler mirror;
  CheckOutcome outcome;
  bool makerAsked;
  int updates;
};

// `served` is captured by reference in the endless handlers, so it must outlive the returned
// cases. The caller resets it for each case.
std::vector<Fault> Faults(std::atomic<long long>& served) {
  std::string thousands = "KavelUpdate\r\n";
  // 5000 CRLF records, each at a version above 12. Only kUpdateListCapacity of them are expected
  // to be kept.
  for (int i = 0; i < 5000; ++i)
    thousands += "Demo\r\n" + std::to_string(13 + i) + "\r\nrow\r\nd\r\nhttp://d\r\n";
  std::string malformed = "KavelUpdate\n";
  // Each of the 20000 entries is 0 to 6 empty lines followed by a line with control bytes and
  // stray CRs. None of them may count as an update.
  for (int i = 0; i < 20000; ++i) malformed += std::string(i % 7, '\n') + "\x01\xff:" + "\r\r\n";
  std::string garbage;
  // 4096 bytes from a fixed multiplier, so every run serves the same bytes.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);

  const auto endlessChunks = [&served](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    // The first chunk has size C, which is 12: exactly "KavelUpdate\n". After it come endless
    // chunks of 0x10000 bytes, each 7 + 65536 + 2 = 65545 bytes on the wire.
    Send(socket, std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\nC\r\nKavelUpdate\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    while (!stopping && Send(socket, chunk)) served += static_cast<long long>(chunk.size());
  };
  // One byte of head every 300 ms stays inside the 1 s stall window, so the stall limit alone
  // never ends this answer.
  const auto headerDrip = [](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    Send(socket, std::string(kOk));
    while (!stopping && Send(socket, "X")) std::this_thread::sleep_for(300ms);
  };
  // Header lines of 1012 bytes each, without end, with no blank line ever closing the head.
  const auto endlessHeader = [&served](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    Send(socket, std::string(kOk));
    const std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
    while (!stopping && Send(socket, line)) served += static_cast<long long>(line.size());
  };
  // The redirects have an empty body. "/listemaj.txt" is a path on the mirror itself, so following
  // it gets the same 302 again.
  const auto redirectTo = [](std::string location) {
    return Answer("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
  };

  return {
      {"closed before answering", Answer(""), CheckOutcome::Completed, true, 1},
      {"closed inside the status line", Answer("HTTP/1.1 20"), CheckOutcome::Completed, true, 1},
      {"closed inside the head", Answer(std::string(kOk) + "Content-Le"), CheckOutcome::Completed,
       true, 1},
      {"head dripping for ever", headerDrip, CheckOutcome::Completed, true, 1},
      {"head without end", endlessHeader, CheckOutcome::Completed, true, 1},
      {"garbage instead of a status line", Answer(garbage), CheckOutcome::Completed, true, 1},
      {"endless chunked body", endlessChunks, CheckOutcome::ReadFailed, false, 0},
      {"Content-Length beyond the body",
       Answer(std::string(kOk) + "Content-Length: 5000\r\n\r\nKavelUpdate\nDemo\n13\n"),
       CheckOutcome::ReadFailed, false, 0},
      {"Content-Length short of the body",
       Answer(std::string(kOk) + "Content-Length: 20\r\n\r\nKavelUpdate\nDemo\n13\nrest\n"),
       CheckOutcome::Completed, false, 1},
      {"Content-Length absurd",
       Answer(std::string(kOk) + "Content-Length: 99999999999999999999999\r\n\r\nKavelUpdate\n"),
       CheckOutcome::Completed, false, 0},
      {"redirect loop", redirectTo("/listemaj.txt"), CheckOutcome::Completed, true, 1},
      {"redirect to a file", redirectTo("file:///etc/passwd"), CheckOutcome::Completed, true, 1},
      {"redirect to ftp", redirectTo("ftp://127.0.0.1/listemaj.txt"), CheckOutcome::Completed, true,
       1},
      {"redirect to a closed port",
       redirectTo(BaseUrl(testing_servers::FreePort()) + "/listemaj.txt"), CheckOutcome::Completed,
       true, 1},
      {"500 with a list", Answer(WithLength("KavelUpdate\nDemo\n14\nx\nd\nhttp://d\n", "500 Oops")),
       CheckOutcome::Completed, false, 1},
      {"500 page", Answer(WithLength("<html>Internal error</html>", "500 Oops")),
       CheckOutcome::HeaderMismatch, false, 0},
      {"binary garbage body", Answer(WithLength(garbage)), CheckOutcome::HeaderMismatch, false, 0},
      {"NUL in the header line", Answer(WithLength(std::string("KavelUpdate\0\nDemo\n13\n", 21))),
       CheckOutcome::HeaderMismatch, false, 0},
      {"5000 records", Answer(WithLength(thousands)), CheckOutcome::Completed, false,
       kUpdateListCapacity},
      {"malformed lines", Answer(WithLength(malformed)), CheckOutcome::Completed, false, 0},
  };
}

// Runs only the cases whose makerAsked matches, each with a fresh maker server and registry so
// that request counts and installed versions start the same every time.
void CheckEach(bool makerAsked) {
  std::atomic<long long> served{0};
  for (Fault& fault : Faults(served)) {
    if (fault.makerAsked != makerAsked) continue;
    SCOPED_TRACE(fault.name);
    served = 0;
    Maker maker;
    Machine machine;
    UpdateList list;
    const auto start = Clock::now();
    CheckResult result;
    {
      LoopbackServer mirror(fault.mirror);
      CurlClient http("KavelUpdate", Limits());
      result = CheckForUpdates(http, {BaseUrl(mirror.port), BaseUrl(maker.server.port)}, {},
                               machine.store, list);
    }
    EXPECT_LT(Clock::now() - start, 8s);
    EXPECT_EQ(result.outcome, fault.outcome) << result.reason;
    EXPECT_EQ(maker.requests.load(), fault.makerAsked ? 1 : 0);
    EXPECT_EQ(list.count, fault.updates);
    // When the maker was asked and one update came back, its text shows it came from the maker's
    // list.
    if (fault.makerAsked && list.count == 1) {
      EXPECT_EQ(list.entries[0].listText, "from the maker");
    }
    // Far past the 1 MB cap the client would be holding what it was sent.
    EXPECT_LT(served.load(), 64LL << 20);
  }
}

// A mirror whose answer never got a whole head, or whose redirect led nowhere, was not opened:
// the maker's server is asked, as after a refused connection.
TEST(UpdateServerFaults, MirrorHeadCutShortOrRedirectGoingNowhereTriesTheMaker) { CheckEach(true); }

// Faults whose answer was opened: each either completes with what it served or fails reading, and
// the maker is never asked.
TEST(UpdateServerFaults, OpenedAnswersAreReadOrFailWithoutTheMaker) { CheckEach(false); }

// With the maker's key set, the list's signature is one more answer from the network. Whatever
// the mirror does with it, the list is refused in bounded time and memory, and the maker's server
// is not asked: the mirror did answer.
TEST(UpdateServerFaults, SignatureFaultsRefuseTheList) {
  std::atomic<long long> served{0};
  const std::string list = WithLength("KavelUpdate\nDemo\n13\nrow\nd\nhttps://d\n");
  // This handler sends no ReadRequest because the dispatcher below has already read the request.
  const auto endless = [&served](int socket, const std::atomic<bool>& stopping) {
    Send(socket, std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    while (!stopping && Send(socket, chunk)) served += static_cast<long long>(chunk.size());
  };
  // Never sends, so only the client's limits end this case.
  const auto silent = [](int socket, const std::atomic<bool>& stopping) {
    while (!stopping) std::this_thread::sleep_for(50ms);
  };
  // Announces 1000 bytes but sends one every 300 ms.
  const auto dripping = [](int socket, const std::atomic<bool>& stopping) {
    Send(socket, std::string(kOk) + "Content-Length: 1000\r\n\r\nuntrusted comment: ");
    while (!stopping && Send(socket, "x")) std::this_thread::sleep_for(300ms);
  };
  const auto answer = [](std::string bytes) {
    return [bytes](int socket, const std::atomic<bool>&) { Send(socket, bytes); };
  };
  const struct {
    const char* name;
    std::function<void(int, const std::atomic<bool>&)> signature;
  } faults[] = {
      {"endless signature", endless},
      {"silent signature", silent},
      {"dripping signature", dripping},
      {"404 page", answer(WithLength("<html>404</html>", "404 Not Found"))},
      {"closed at once", answer("")},
      {"signature of NULs", answer(WithLength(std::string(300, '\0')))},
  };
  UpdateTrust trust;
  trust.keySet = true;
  // Dereferences the parsed key, so the test relies on this text being read as a valid key.
  trust.keys = {*ReadListPublicKey("RWTo5L8gkk5sckIuXiiJn+mq9jGzShfp6cl7IDHXJRguJNVl4MvLKeOW")};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    served = 0;
    Maker maker;
    Machine machine;
    UpdateList updates;
    const auto start = Clock::now();
    CheckResult result;
    {
      LoopbackServer mirror([&](int socket, const std::atomic<bool>& stopping) {
        const std::string head = LoopbackServer::ReadRequest(socket);
        // An empty head means the client closed without sending a request, so nothing is answered.
        if (head.empty()) return;
        // Requests whose path holds ".minisig" get the fault. Every other request gets the good
        // list.
        if (head.find(".minisig") == std::string::npos)
          Send(socket, list);
        else
          fault.signature(socket, stopping);
      });
      CurlClient http("KavelUpdate", Limits());
      result = CheckForUpdates(http, {BaseUrl(mirror.port), BaseUrl(maker.server.port)}, {},
                               machine.store, updates, trust);
    }
    EXPECT_LT(Clock::now() - start, 8s);
    // Every signature fault must end in the same refusal, NotSigned.
    EXPECT_EQ(result.outcome, CheckOutcome::Refused) << result.reason;
    EXPECT_EQ(result.refusal, ListRefusal::NotSigned);
    EXPECT_EQ(maker.requests.load(), 0);
    EXPECT_EQ(updates.count, 0);
    EXPECT_LT(served.load(), 64LL << 20);
  }
}

TEST(UpdateServerFaults, BytesOfTheListAreKeptAsServed) {
  // The body has non-UTF-8 bytes, a NUL inside the details and CRLF line ends. The length 11 keeps
  // the NUL and the "\r\n" after it.
  const std::string body = std::string("KavelUpdate\r\nDemo\r\n13\r\nMise \xE0 jour\x80\r\n") +
                           std::string("D\xE9\0tails\x81\r\n", 11) + "http://d/\x9d\r\n";
  LoopbackServer mirror(Answer(WithLength(body)));
  Maker maker;
  Machine machine;
  UpdateList list;
  CurlClient http("KavelUpdate", Limits());
  const CheckResult result = CheckForUpdates(
      http, {BaseUrl(mirror.port), BaseUrl(maker.server.port)}, {}, machine.store, list);
  ASSERT_EQ(result.outcome, CheckOutcome::Completed) << result.reason;
  ASSERT_EQ(list.count, 1);
  // The CR is gone from each line, but every other byte is kept as it was served.
  EXPECT_EQ(list.entries[0].listText, "Mise \xE0 jour\x80");
  EXPECT_EQ(list.entries[0].detailsText, std::string("D\xE9\0tails\x81", 9));
  EXPECT_EQ(list.entries[0].downloadUrl, "http://d/\x9d");
}

// kavelupdate-check as a process with its own limits against the worst bodies: it ends, says
// which of its three answers applies, and its peak memory stays far below what was sent.
TEST(UpdateServerFaults, CheckToolEndsWithItsAnswerAndBoundedMemory) {
  std::atomic<long long> served{0};
  const std::string cp1252List = "KavelUpdate\nDemo\n13\nMise \xE0 jour \x80\nd\nhttp://d\n";
  const struct {
    const char* name;
    LoopbackServer::Handler mirror;
    int exitCode;
    std::string out;
  } cases[] = {
      {"endless chunked body",
       [&served](int socket, const std::atomic<bool>& stopping) {
         LoopbackServer::ReadRequest(socket);
         Send(socket, std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n");
         // Like the earlier endless body, but the chunks are filled with newlines instead of 'x'.
         const std::string chunk = "10000\r\n" + std::string(0x10000, '\n') + "\r\n";
         while (!stopping && Send(socket, chunk)) served += static_cast<long long>(chunk.size());
       },
       3, ""},
      {"Windows-1252 list", Answer(WithLength(cp1252List)), 0,
       "Mise \xC3\xA0 jour \xE2\x82\xAC\thttp://d\n"},
      {"redirect loop", Answer("HTTP/1.1 301 Moved\r\nLocation: /listemaj.txt\r\n\r\n"), 0,
       "from the maker\thttp://m\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    served = 0;
    Maker maker;
    Machine machine;
    LoopbackServer mirror(c.mirror);
    const std::string out = machine.folder.File("out");
    const pid_t pid = fork();
    if (pid == 0) {
      // In the child, 126 means its output could not be redirected and 127 means execl returned.
      // Either one fails the exit-code check.
      if (!std::freopen(out.c_str(), "wb", stdout)) _exit(126);
      if (!std::freopen("/dev/null", "wb", stderr)) _exit(126);
      ::setenv("SOLVANE_REGISTRY", machine.store.Path().c_str(), 1);
      ::setenv("SOLVANE_UPDATE_MIRROR", BaseUrl(mirror.port).c_str(), 1);
      ::setenv("SOLVANE_UPDATE_SERVER", BaseUrl(maker.server.port).c_str(), 1);
      ::unsetenv("http_proxy");
      ::execl(KAVELUPDATE_CHECK_PATH, KAVELUPDATE_CHECK_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    rusage usage{};
    const auto start = Clock::now();
    // wait4 gives the child's resource use, which is where the peak memory comes from.
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_LT(Clock::now() - start, 60s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    EXPECT_EQ(testing_servers::ReadWhole(out), c.out);
    // ru_maxrss is counted in KiB, so 200L * 1024 is a 200 MiB bound.
    EXPECT_LT(usage.ru_maxrss, 200L * 1024) << "peak KiB";
    EXPECT_LT(served.load(), 256LL << 20);
  }
}

} // namespace
