// The check over real HTTP: a real nginx on 127.0.0.1 for the lists, and a loopback server of
// the test's own for the faults a real server does not make on request.

#include "maintenance/update/CurlClient.h"
#include "maintenance/update/HttpModule.h"
#include "maintenance/update/UpdateCheck.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_update/CheckFixtures.h"
#include "tests/maintenance_update/LocalServers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>

using namespace maintenance;
using check_fixtures::InstallApplication;
using check_fixtures::WriteFile;
using testing_servers::BaseUrl;
using testing_servers::LoopbackServer;
using Clock = std::chrono::steady_clock;

namespace {

// Short limits, so that a fault shows within a test's patience.
CurlLimits TestLimits() {
  // The two-second values matter to the fault tests: their eight- and three-second bounds sit well
  // below the twenty-second total, so those bounds can only be met by ending sooner than the
  // total.
  CurlLimits limits;
  limits.connect = std::chrono::seconds(2);
  limits.stallTime = std::chrono::seconds(2);
  limits.total = std::chrono::seconds(20);
  return limits;
}

// One machine's state for a check: a registry store kept in a temporary folder, and the UpdateList
// that CheckForUpdates fills.
class Machine {
 public:
  // The store is built from folder, which works only because folder is declared before store;
  // members are built in declaration order, so moving folder below store would hand the store a
  // folder that does not exist yet.
  Machine() : store(folder.File("registry.db")) {}

  void Install(const std::string& key, const std::string& version) {
    InstallApplication(store, key, version);
  }

  // Each call builds a new CurlClient with the test limits and the optional stop flag. The results
  // go into the member list, which ListsServedForReal resets itself before each case.
  CheckResult Check(const UpdateServers& servers, CheckScope scope = {},
                    const std::atomic<bool>* stop = nullptr) {
    CurlClient http("KavelUpdate", TestLimits(), stop);
    return CheckForUpdates(http, servers, scope, store, list);
  }

  test_support::TempFolder folder;
  platform::RegistryStore store;
  UpdateList list;
};

// serverFolder must stay declared before nginx, which is built from its path. Members are
// destroyed in reverse order, so nginx's destructor stops the server before its folder is removed.
class NginxCheck : public testing::Test {
 protected:
  // Demo is installed at version 12 and Autre at "abc". The cases below count updates against
  // these two versions.
  void SetUp() override {
    if (testing_servers::NginxPath().empty()) GTEST_SKIP() << "nginx is not installed";
    const std::string failure = nginx.Start();
    ASSERT_TRUE(failure.empty()) << failure;
    machine.Install("Demo", "12");
    machine.Install("Autre", "abc");
  }

  // The mirror comes first and the maker second. Several tests rely on this order when they
  // require the maker's log to stay empty.
  UpdateServers Both() const { return {BaseUrl(nginx.mirrorPort), BaseUrl(nginx.makerPort)}; }

  test_support::TempFolder serverFolder;
  testing_servers::NginxServer nginx{serverFolder.Path()};
  Machine machine;
};

// The maker's list would also give one update (Autre 5), so a count of 1 with the Détails text
// shows that the mirror's CR LF list alone was used. The quoted "KavelUpdate" in nginx's access
// log is the request's User-Agent field.
TEST_F(NginxCheck, MirrorListIsUsedAndNamesTheProgram) {
  WriteFile(nginx.MirrorList(), "KavelUpdate\r\nDemo\r\n13\r\nDemo 13\r\nDétails\r\nhttp://d\r\n");
  WriteFile(nginx.MakerList(), "KavelUpdate\nAutre\n5\nAutre 5\nx\nhttp://a\n");
  const CheckResult result = machine.Check(Both());
  ASSERT_EQ(result.outcome, CheckOutcome::Completed) << result.reason;
  ASSERT_EQ(machine.list.count, 1);
  EXPECT_EQ(machine.list.entries[0].detailsText, "Détails");
  EXPECT_TRUE(nginx.MirrorLogHas("\"KavelUpdate\"")) << nginx.MirrorLog();
  EXPECT_EQ(nginx.MakerLog(), "");
}

// The programs' client comes from the module beside them, and names the program as the linked one.
TEST_F(NginxCheck, ProgramsClientIsLoadedFromItsModule) {
  WriteFile(nginx.MirrorList(), "KavelUpdate\r\nDemo\r\n13\r\nDemo 13\r\nx\r\nhttp://d\r\n");
  // Here the client comes from MakeCurlClient rather than the CurlClient that Machine::Check
  // builds. It still writes into the same store and list.
  const std::unique_ptr<HttpClient> http = MakeCurlClient("KavelUpdate", nullptr);
  const CheckResult result = CheckForUpdates(*http, Both(), {}, machine.store, machine.list);
  ASSERT_EQ(result.outcome, CheckOutcome::Completed) << result.reason;
  EXPECT_EQ(machine.list.count, 1);
  EXPECT_TRUE(nginx.MirrorLogHas("\"KavelUpdate\"")) << nginx.MirrorLog();
}

// FreePort gives a port nothing listens on, so the mirror refuses the connection and the check
// falls through to the maker's list.
TEST_F(NginxCheck, MirrorRefusedMakerUsed) {
  WriteFile(nginx.MakerList(), "KavelUpdate\nAutre\n5\nAutre 5\nx\nhttp://a\n");
  const UpdateServers servers{BaseUrl(testing_servers::FreePort()), BaseUrl(nginx.makerPort)};
  const CheckResult result = machine.Check(servers);
  ASSERT_EQ(result.outcome, CheckOutcome::Completed) << result.reason;
  ASSERT_EQ(machine.list.count, 1);
  EXPECT_EQ(machine.list.entries[0].appKey, "Autre");
}

// No mirror list is written, so nginx answers 404 with an HTML page. That page fails the header
// check, and because the mirror was reached, the maker is not asked.
TEST_F(NginxCheck, MirrorErrorPageFailsAndMakerIsNotTried) {
  WriteFile(nginx.MakerList(), "KavelUpdate\nAutre\n5\nAutre 5\nx\nhttp://a\n");
  const CheckResult result = machine.Check(Both());
  EXPECT_EQ(result.outcome, CheckOutcome::HeaderMismatch);
  EXPECT_EQ(machine.list.count, 0);
  EXPECT_TRUE(nginx.MirrorLogHas(" 404 "));
  EXPECT_EQ(nginx.MakerLog(), "");
}

TEST_F(NginxCheck, BothRefusedIsUnreachable) {
  const UpdateServers servers{BaseUrl(testing_servers::FreePort()),
                              BaseUrl(testing_servers::FreePort())};
  EXPECT_EQ(machine.Check(servers).outcome, CheckOutcome::Unreachable);
}

TEST_F(NginxCheck, ListsServedForReal) {
  // 51 records of five lines each, all for Demo with versions 13 to 63. The case below expects
  // only 50 updates from them.
  std::string fiftyOne = "KavelUpdate\n";
  for (int i = 0; i < 51; ++i)
    fiftyOne +=
        "Demo\n" + std::to_string(13 + i) + "\nDemo\nd\nhttp://d/" + std::to_string(i) + "\n";
  const struct {
    const char* name;
    std::string body;
    CheckScope scope;
    CheckOutcome outcome;
    int updates;
  } cases[] = {
      {"empty body", "", {}, CheckOutcome::Completed, 0},
      {"header only", "KavelUpdate", {}, CheckOutcome::Completed, 0},
      {"wrong-case header",
       "Kavelupdate\nDemo\n13\nx\nd\nhttp://d\n",
       {},
       CheckOutcome::HeaderMismatch,
       0},
      {"LF",
       "KavelUpdate\nDemo\n13\nx\nd\nhttp://d\nAutre\n1\ny\nd\nhttp://a\n",
       {},
       CheckOutcome::Completed,
       2},
      {"CR LF",
       "KavelUpdate\r\nDemo\r\n13\r\nx\r\nd\r\nhttp://d\r\nAutre\r\n1\r\ny\r\nd\r\nhttp://a\r\n",
       {},
       CheckOutcome::Completed,
       2},
      {"12 against 12", "KavelUpdate\nDemo\n12\nx\nd\nhttp://d\n", {}, CheckOutcome::Completed, 0},
      {"-1 and 2.5",
       "KavelUpdate\nDemo\n-1\nx\nd\nhttp://d\nAutre\n2.5\ny\nd\nhttp://a\n",
       {},
       CheckOutcome::Completed,
       2},
      {"51 records", fiftyOne, {}, CheckOutcome::Completed, 50},
      {"PROG: case",
       "KavelUpdate\ndemo\n13\nx\nd\nhttp://d\nDemo\n14\nx\nd\nhttp://d\n",
       {true, "Demo"},
       CheckOutcome::Completed,
       1},
      {"ends inside a record", "KavelUpdate\nDemo\n13\nDemo 13", {}, CheckOutcome::Completed, 1},
  };
  // Each case rewrites the mirror's file, so one running nginx serves every case.
  for (const auto& c : cases) {
    WriteFile(nginx.MirrorList(), c.body);
    // The list is reset so that one case's count does not carry into the next.
    machine.list = {};
    const CheckResult result = machine.Check(Both(), c.scope);
    EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.reason;
    EXPECT_EQ(machine.list.count, c.updates) << c.name;
  }
  // No case, not even the mismatched header, may lead to the maker being tried.
  EXPECT_EQ(nginx.MakerLog(), "");
}

// https is spoken, and the certificate is checked: a server whose certificate no one vouches for
// is not accepted, and counts as a server that could not be reached.
TEST(HttpsCheck, UntrustedCertificateIsRefused) {
  // Start makes a self-signed certificate with openssl, and the check does not accept it. The
  // second server is a free port, so it is unreachable too; the reason must still name the
  // certificate.
  if (testing_servers::NginxPath().empty()) GTEST_SKIP() << "nginx is not installed";
  test_support::TempFolder serverFolder;
  testing_servers::NginxServer nginx(serverFolder.Path());
  nginx.withHttps = true;
  const std::string failure = nginx.Start();
  ASSERT_TRUE(failure.empty()) << failure;
  WriteFile(nginx.MirrorList(), "KavelUpdate\nDemo\n13\nDemo 13\nd\nhttp://d\n");
  Machine machine;
  machine.Install("Demo", "12");
  const CheckResult result = machine.Check({"https://127.0.0.1:" + std::to_string(nginx.httpsPort),
                                            BaseUrl(testing_servers::FreePort())});
  EXPECT_EQ(result.outcome, CheckOutcome::Unreachable);
  EXPECT_NE(result.reason.find("certificate"), std::string::npos) << result.reason;
  EXPECT_EQ(machine.list.count, 0);
}

// Waits until the client goes away or the server stops.
void HoldOpen(int socket, const std::atomic<bool>& stopping) {
  // Waiting 50 ms at a time lets the loop see stopping within about 50 ms. A recv of 0 or less
  // means the client closed or failed. Any byte that does arrive is read and dropped.
  pollfd fd{socket, POLLIN, 0};
  char byte;
  while (!stopping) {
    if (::poll(&fd, 1, 50) > 0 && ::recv(socket, &byte, 1, 0) <= 0) return;
  }
}

// No blank line ends this head: each handler adds its own headers and the final CR LF.
constexpr char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";

// The request is read and the connection is held open with no answer. The second server refuses,
// so the result must come within eight seconds rather than hang.
TEST(FaultCheck, ServerThatNeverAnswersEndsUnreachableInBoundedTime) {
  LoopbackServer silent([](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    HoldOpen(socket, stopping);
  });
  Machine machine;
  const auto start = Clock::now();
  const CheckResult result =
      machine.Check({BaseUrl(silent.port), BaseUrl(testing_servers::FreePort())});
  EXPECT_EQ(result.outcome, CheckOutcome::Unreachable) << result.reason;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
}

// The header promises 100000 bytes but only about twenty are sent. A linger of on with zero
// seconds makes the close in Serve send a reset instead of a normal end.
TEST(FaultCheck, ConnectionResetMidBodyFails) {
  LoopbackServer resetting([](int socket, const std::atomic<bool>&) {
    LoopbackServer::ReadRequest(socket);
    LoopbackServer::SendAll(
        socket, std::string(kHead) + "Content-Length: 100000\r\n\r\n" + "KavelUpdate\nDemo\n13\n");
    const linger reset{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  });
  Machine machine;
  machine.Install("Demo", "1");
  const CheckResult result =
      machine.Check({BaseUrl(resetting.port), BaseUrl(testing_servers::FreePort())});
  // The partial body already holds a newer Demo record, but none of it may reach the list.
  EXPECT_EQ(result.outcome, CheckOutcome::ReadFailed) << result.reason;
  EXPECT_EQ(machine.list.count, 0);
}

// 104857600 bytes is 100 MiB, sent in 64 KiB blocks. served counts what actually left the server,
// and it must stay below 50 MiB (50 << 20), so the client must give up, with a reason saying
// "larger", well before the end.
TEST(FaultCheck, HundredMegabyteBodyFailsWithBoundedMemory) {
  std::atomic<long long> served{0};
  LoopbackServer endless([&](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    LoopbackServer::SendAll(
        socket, std::string(kHead) + "Content-Length: 104857600\r\n\r\n" + "KavelUpdate\n");
    const std::string block(64 * 1024, 'x');
    // When the client closes, SendAll fails and the loop ends before the server is stopped.
    for (long long sent = 0; sent < 104857600 && !stopping; sent += block.size()) {
      if (!LoopbackServer::SendAll(socket, block)) break;
      served += static_cast<long long>(block.size());
    }
  });
  Machine machine;
  const CheckResult result =
      machine.Check({BaseUrl(endless.port), BaseUrl(testing_servers::FreePort())});
  EXPECT_EQ(result.outcome, CheckOutcome::ReadFailed) << result.reason;
  EXPECT_NE(result.reason.find("larger"), std::string::npos) << result.reason;
  EXPECT_LT(served.load(), 50LL << 20);
}

TEST(FaultCheck, SlowDripFailsInBoundedTime) {
  // There is no Content-Length, so the body only ends when the connection closes. One byte arrives
  // every 200 ms, more often than the two-second stall time, yet the check must fail within eight
  // seconds.
  LoopbackServer drip([](int socket, const std::atomic<bool>& stopping) {
    LoopbackServer::ReadRequest(socket);
    LoopbackServer::SendAll(socket, std::string(kHead) + "\r\nKavelUpdate\n");
    while (!stopping && LoopbackServer::SendAll(socket, "x"))
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  Machine machine;
  const auto start = Clock::now();
  const CheckResult result =
      machine.Check({BaseUrl(drip.port), BaseUrl(testing_servers::FreePort())});
  EXPECT_EQ(result.outcome, CheckOutcome::ReadFailed) << result.reason;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
}

// Both servers are the same dripping port, so a second connection would show up in the count.
// Exactly one connection proves that a stop ends the check without trying the other server.
TEST(FaultCheck, StopDuringTransferEndsAtOnceAndTriesNoOtherServer) {
  std::atomic<int> connections{0};
  LoopbackServer drip([&](int socket, const std::atomic<bool>& stopping) {
    ++connections;
    LoopbackServer::ReadRequest(socket);
    LoopbackServer::SendAll(socket, std::string(kHead) + "\r\nKavelUpdate\n");
    while (!stopping && LoopbackServer::SendAll(socket, "Demo\n99\n"))
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  Machine machine;
  machine.Install("Demo", "1");
  std::atomic<bool> stop{false};
  // The flag is raised half a second in, while the body is still dripping "Demo\n99\n" records.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
  });
  const auto start = Clock::now();
  const CheckResult result = machine.Check({BaseUrl(drip.port), BaseUrl(drip.port)}, {}, &stop);
  const auto elapsed = Clock::now() - start;
  // The stopper is joined before the assertions, so the thread is never destroyed while still
  // joinable, even when an assertion fails.
  stopper.join();
  EXPECT_EQ(result.outcome, CheckOutcome::Stopped) << result.reason;
  EXPECT_EQ(machine.list.count, 0);
  EXPECT_EQ(connections.load(), 1);
  EXPECT_LT(elapsed, std::chrono::seconds(3));
}

// Work given to a request is done while its answer is awaited, once, and the request goes on the
// connection the previous one left open: the server holds the second answer back until that work
// has run, and would find it not done (after five seconds) were it done only after the answer.
TEST(CurlRequests, MeanwhileWorkRunsWhileTheAnswerIsAwaitedOnTheSameConnection) {
  std::atomic<int> connections{0};
  std::atomic<bool> worked{false};
  std::atomic<bool> workedBeforeAnswer{false};
  // Serve takes one connection at a time. This handler answers both requests on the same socket,
  // so connections stays at 1 only if the client reuses the kept-alive connection.
  LoopbackServer server([&](int socket, const std::atomic<bool>&) {
    ++connections;
    // Each answer states its Content-Length, so the body ends without closing the socket and the
    // connection stays usable for the next request.
    const auto answer = [socket](const std::string& body) {
      return LoopbackServer::SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                                 std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    if (LoopbackServer::ReadRequest(socket).empty() || !answer("first")) return;
    if (LoopbackServer::ReadRequest(socket).empty()) return;
    // The second answer is held back until worked is raised, checking every 5 ms for up to five
    // seconds. It is sent either way, and workedBeforeAnswer records which of the two happened.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!worked && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    workedBeforeAnswer = worked.load();
    (void)answer("second");
  });
  CurlClient http("KavelUpdate", TestLimits());
  const std::string url = BaseUrl(server.port) + "/listemaj.txt";
  const FetchResult first = http.Get(url);
  ASSERT_EQ(first.status, FetchStatus::Answered) << first.reason;
  EXPECT_EQ(first.body, "first");
  int calls = 0;
  // The callback must run exactly once, and before the answer arrives, since the server will not
  // send the answer until worked is set.
  const FetchResult second = http.GetMeanwhile(url + ".minisig", [&] {
    ++calls;
    worked = true;
  });
  ASSERT_EQ(second.status, FetchStatus::Answered) << second.reason;
  EXPECT_EQ(second.body, "second");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(workedBeforeAnswer.load());
  EXPECT_EQ(connections.load(), 1);
}

} // namespace
