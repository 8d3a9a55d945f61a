// Signed lists: a real nginx on 127.0.0.1 serves lists signed at test time by the real minisign
// with a key pair the test makes; an https server of nginx with a certificate from a test CA.

#include "maintenance/update/CurlClient.h"
#include "maintenance/update/UpdateCheck.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_update/CheckFixtures.h"
#include "tests/maintenance_update/LocalServers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

using namespace maintenance;
using check_fixtures::InstallApplication;
using check_fixtures::WriteFile;
using testing_servers::BaseUrl;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1797138564;
constexpr std::int64_t kDay = 24 * 60 * 60;

const char kList[] =
    "KavelUpdate\r\nDemo\r\n13\r\nDemo 13\r\nD\xE9tails\r\nhttps://d/13\r\n"
    "Autre\r\n5\r\nAutre 5\r\nx\r\nhttps://a/5\r\n"
    "Demo\r\n11\r\nvieux\r\ny\r\nhttps://d/11\r\n";

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) == 0;
}

bool HasMinisign() { return ::access("/usr/bin/minisign", X_OK) == 0; }

// A key pair made by minisign in a folder of its own, and files signed with it.
class Minisign {
 public:
  explicit Minisign(fs::path folder) : folder_(std::move(folder)) {}

  bool MakeKeys() {
    if (!Shell("minisign -G -f -W -p " + Pub() + " -s " + Sec())) return false;
    publicKeyFile = testing_servers::ReadWhole(Pub());
    return true;
  }

  // Signs file into file.minisig (or into signature) with that trusted comment.
  bool Sign(const fs::path& file, const std::string& trustedComment, bool legacy = false,
            const fs::path& signature = {}) {
    const fs::path out = signature.empty() ? fs::path(file.string() + ".minisig") : signature;
    return Shell("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + Sec() + " -m " +
                 file.string() + " -x " + out.string() + " -t '" + trustedComment + "'");
  }

  std::string publicKeyFile;

 private:
  std::string Pub() const { return (folder_ / "key.pub").string(); }
  std::string Sec() const { return (folder_ / "key.sec").string(); }
  fs::path folder_;
};

std::string Dated(std::int64_t timestamp) { return "timestamp:" + std::to_string(timestamp); }

class SignedCheck : public testing::Test {
 protected:
  void SetUp() override {
    if (testing_servers::NginxPath().empty()) GTEST_SKIP() << "nginx is not installed";
    if (!HasMinisign()) GTEST_SKIP() << "minisign is not installed";
    const std::string failure = nginx.Start();
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(signer.MakeKeys());
    trust.keySet = true;
    const std::optional<ListPublicKey> key = ReadListPublicKey(signer.publicKeyFile);
    ASSERT_TRUE(key);
    trust.keys = {*key};
    trust.now = [] { return kNow; };
    InstallApplication(store, "Demo", "12");
    InstallApplication(store, "Autre", "abc");
  }

  // The list on the mirror, signed with that trusted comment.
  void Publish(const std::string& body, const std::string& trustedComment, bool legacy = false) {
    WriteFile(nginx.MirrorList(), body);
    ASSERT_TRUE(signer.Sign(nginx.MirrorList(), trustedComment, legacy));
  }

  CheckResult Check(const UpdateTrust& with) {
    list = {};
    CurlClient http("KavelUpdate");
    return CheckForUpdates(http, {BaseUrl(nginx.mirrorPort), BaseUrl(nginx.makerPort)}, {}, store,
                           list, with);
  }
  CheckResult Check() { return Check(trust); }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count; ++i)
      rows.push_back(list.entries[i].listText + "|" + list.entries[i].downloadUrl);
    return rows;
  }

  test_support::TempFolder folder;
  test_support::TempFolder serverFolder;
  testing_servers::NginxServer nginx{serverFolder.Path()};
  Minisign signer{folder.MakeFolder("keys")};
  platform::RegistryStore store{folder.File("registry.db")};
  UpdateTrust trust;
  UpdateList list;
};

TEST_F(SignedCheck, GenuineListGivesTheRowsOfTheUnsignedCheck) {
  Publish(kList, Dated(kNow - 60) + " expires:" + std::to_string(kNow + 30 * kDay));
  const CheckResult unsigned_ = Check(UpdateTrust{});
  ASSERT_EQ(unsigned_.outcome, CheckOutcome::Completed) << unsigned_.reason;
  const std::vector<std::string> expected = Rows();
  ASSERT_EQ(expected.size(), 2u);
  const CheckResult signed_ = Check();
  ASSERT_EQ(signed_.outcome, CheckOutcome::Completed) << signed_.reason;
  EXPECT_EQ(Rows(), expected);
  EXPECT_TRUE(nginx.MirrorLogHas("/listemaj.txt.minisig"));
  EXPECT_EQ(nginx.MakerLog(), "");

  // minisign's legacy signatures, over the list itself, and its own default trusted comment.
  Publish(kList, Dated(kNow) + "\tfile:listemaj.txt", true);
  const CheckResult legacy = Check();
  ASSERT_EQ(legacy.outcome, CheckOutcome::Completed) << legacy.reason;
  EXPECT_EQ(Rows(), expected);
}

// Any byte of the list changed, and any byte of what the signature file signs or frames, is a
// list the maker did not sign. The untrusted comment's text is, by its name, signed by nobody.
TEST_F(SignedCheck, EverySingleByteChangeIsRefused) {
  Publish(kList, Dated(kNow));
  const std::string minisig = testing_servers::ReadWhole(nginx.MirrorList().string() + ".minisig");
  const std::string body = kList;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<int> byte(0, 255);
  const auto changed = [&](std::string text, std::size_t at) {
    char value;
    do value = static_cast<char>(byte(random));
    while (value == text[at]);
    text[at] = value;
    return text;
  };
  const auto expectRefused = [&](const std::string& what) {
    const CheckResult result = Check();
    EXPECT_EQ(result.outcome, CheckOutcome::Refused) << what;
    EXPECT_EQ(result.refusal, ListRefusal::NotSigned) << what;
    EXPECT_EQ(list.count, 0) << what;
  };

  std::uniform_int_distribution<std::size_t> listPosition(0, body.size() - 1);
  for (int i = 0; i < 1000 && !HasFailure(); ++i) {
    const std::size_t at = listPosition(random);
    WriteFile(nginx.MirrorList(), changed(body, at));
    expectRefused("list byte " + std::to_string(at));
  }
  WriteFile(nginx.MirrorList(), body);
  const std::size_t signedFrom = minisig.find('\n');
  const std::size_t prefix = std::string_view("untrusted comment:").size();
  std::vector<std::size_t> positions;
  for (std::size_t at = 0; at < minisig.size(); ++at)
    if (at < prefix || at >= signedFrom) positions.push_back(at);
  for (const std::size_t at : positions) {
    if (HasFailure()) break;
    WriteFile(nginx.MirrorList().string() + ".minisig", changed(minisig, at));
    expectRefused("signature byte " + std::to_string(at));
  }
  WriteFile(nginx.MirrorList().string() + ".minisig", minisig);
  EXPECT_EQ(Check().outcome, CheckOutcome::Completed);
}

// libsodium's base64 decoder reads any byte from 0x80 as "/": a signature file with such a byte
// in place of a base64 character was believed.
TEST_F(SignedCheck, NonCanonicalBase64IsRefused) {
  Publish(kList, Dated(kNow));
  const std::string minisig = testing_servers::ReadWhole(nginx.MirrorList().string() + ".minisig");
  const std::string_view body = kList;
  ASSERT_EQ(VerifyListSignature(trust.keys[0], body, minisig).check, SignatureCheck::Valid);
  const std::size_t comment = minisig.find("\ntrusted comment: ");
  for (std::size_t at = minisig.find('\n') + 1; at < minisig.size(); ++at) {
    if (minisig[at] == '\n' || (at > comment && at < minisig.find('\n', comment + 1))) continue;
    std::string changed = minisig;
    changed[at] = static_cast<char>(minisig[at] | 0x80);
    EXPECT_NE(VerifyListSignature(trust.keys[0], body, changed).check, SignatureCheck::Valid)
        << "byte " << at;
  }
}

TEST_F(SignedCheck, EachRefusalSaysWhy) {
  const auto refusal = [&] {
    const CheckResult result = Check();
    EXPECT_EQ(result.outcome, CheckOutcome::Refused) << result.reason;
    EXPECT_EQ(list.count, 0);
    return result.refusal;
  };
  // Another key.
  Minisign other(folder.MakeFolder("other"));
  ASSERT_TRUE(other.MakeKeys());
  WriteFile(nginx.MirrorList(), kList);
  ASSERT_TRUE(other.Sign(nginx.MirrorList(), Dated(kNow)));
  EXPECT_EQ(refusal(), ListRefusal::NotSigned);
  // No signature at all, and one without a timestamp.
  fs::remove(nginx.MirrorList().string() + ".minisig");
  EXPECT_EQ(refusal(), ListRefusal::NotSigned);
  Publish(kList, "file:listemaj.txt");
  EXPECT_EQ(refusal(), ListRefusal::NotSigned);
  // Expired, and dated a week ahead.
  Publish(kList, Dated(kNow - 40 * kDay) + " expires:" + std::to_string(kNow - kDay));
  EXPECT_EQ(refusal(), ListRefusal::Expired);
  Publish(kList, Dated(kNow + 7 * kDay));
  EXPECT_EQ(refusal(), ListRefusal::Future);
  // A newer list accepted, then last year's replayed; the newer one still passes.
  Publish(kList, Dated(kNow - kDay));
  ASSERT_EQ(Check().outcome, CheckOutcome::Completed);
  Publish(kList, Dated(kNow - 365 * kDay));
  EXPECT_EQ(refusal(), ListRefusal::Older);
  Publish(kList, Dated(kNow - kDay));
  EXPECT_EQ(Check().outcome, CheckOutcome::Completed);
  // A refusal on the mirror never sends the check to the maker's server.
  EXPECT_EQ(nginx.MakerLog(), "");
}

// While the maker changes keys, a build that trusts both believes lists signed by either.
TEST_F(SignedCheck, EitherKeyOfARotationIsBelieved) {
  Minisign next(folder.MakeFolder("next"));
  ASSERT_TRUE(next.MakeKeys());
  trust.keys.insert(trust.keys.begin(), *ReadListPublicKey(next.publicKeyFile));
  Publish(kList, Dated(kNow - 60));
  EXPECT_EQ(Check().outcome, CheckOutcome::Completed);
  WriteFile(nginx.MirrorList(), kList);
  ASSERT_TRUE(next.Sign(nginx.MirrorList(), Dated(kNow)));
  const CheckResult result = Check();
  EXPECT_EQ(result.outcome, CheckOutcome::Completed) << result.reason;
  EXPECT_EQ(list.count, 2);
}

TEST_F(SignedCheck, UnreadableKeyBelievesNothingAndDownloadsMustBeHttps) {
  Publish(kList, Dated(kNow));
  UpdateTrust broken = trust;
  broken.keys.clear();
  EXPECT_EQ(Check(broken).outcome, CheckOutcome::Refused);
  EXPECT_TRUE(IsLaunchableAddress("https://d/13", trust));
  EXPECT_FALSE(IsLaunchableAddress("http://d/13", trust));
  EXPECT_TRUE(IsLaunchableAddress("http://d/13", UpdateTrust{}));
}

TEST(ListTrust, EnvironmentKeyReplacesTheBuildsAndEmptyMeansNone) {
  const std::string line = "RWTo5L8gkk5sckIuXiiJn+mq9jGzShfp6cl7IDHXJRguJNVl4MvLKeOW";
  ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", line.c_str(), 1);
  const UpdateTrust set = ConfiguredTrust();
  ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", "", 1);
  const UpdateTrust none = ConfiguredTrust();
  ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", "not a key", 1);
  const UpdateTrust bad = ConfiguredTrust();
  const std::string two = line + " RWT3eBZP8e5G8D4CXSGQSm6gwIiJK6VqAzyggonLqo4WI0GrzBbQWNSm";
  ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", two.c_str(), 1);
  const UpdateTrust rotation = ConfiguredTrust();
  ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", (line + " RWT3").c_str(), 1);
  const UpdateTrust half = ConfiguredTrust();
  ::unsetenv("SOLVANE_UPDATE_PUBLIC_KEY");
  EXPECT_TRUE(set.keySet);
  EXPECT_EQ(set.keys.size(), 1u);
  EXPECT_FALSE(none.keySet);
  EXPECT_TRUE(bad.keySet);
  EXPECT_TRUE(bad.keys.empty());
  EXPECT_EQ(rotation.keys.size(), 2u);
  EXPECT_TRUE(half.keySet);
  EXPECT_TRUE(half.keys.empty());
  // The whole public key file reads as its key line.
  EXPECT_TRUE(
      ReadListPublicKey("untrusted comment: minisign public key 726C4E9220BFE4E8\n" + line + "\n"));
}

// https with a certificate from the test's own authority: believed when libcurl is given that
// authority, refused otherwise, and never led back to http by a redirect.
class TestAuthorityHttps : public testing::Test {
 protected:
  void SetUp() override {
    if (testing_servers::NginxPath().empty()) GTEST_SKIP() << "nginx is not installed";
    const std::string f = certificates.Path();
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    WriteFile(f + "/san.cnf", "subjectAltName=IP:127.0.0.1\n");
    ASSERT_TRUE(Shell("openssl req -x509 " + ec + "-days 1 -subj /CN=Solvane-Test-CA -keyout " + f +
                      "/ca.key -out " + f + "/ca.pem"));
    ASSERT_TRUE(Shell("openssl req " + ec + "-subj /CN=127.0.0.1 -keyout " + f +
                      "/server.key -out " + f + "/server.csr"));
    ASSERT_TRUE(Shell("openssl x509 -req -in " + f + "/server.csr -CA " + f + "/ca.pem -CAkey " +
                      f + "/ca.key -CAcreateserial -days 1 -extfile " + f + "/san.cnf -out " + f +
                      "/server.pem"));
    nginx.withHttps = true;
    nginx.httpsCertificate = f + "/server.pem";
    nginx.httpsKey = f + "/server.key";
    nginx.httpsExtra =
        "location = /back/listemaj.txt { return 301 http://127.0.0.1:@MIRROR_PORT@/listemaj.txt; }";
    const std::string failure = nginx.Start();
    ASSERT_TRUE(failure.empty()) << failure;
    WriteFile(nginx.MirrorList(), kList);
    InstallApplication(store, "Demo", "12");
  }

  CheckResult Check(const std::string& mirror, const std::string& caFile) {
    CurlLimits limits;
    limits.caFile = caFile;
    CurlClient http("KavelUpdate", limits);
    list = {};
    // The maker's server cannot be reached: what the mirror gives is all there is.
    return CheckForUpdates(http, {mirror, BaseUrl(testing_servers::FreePort())}, {}, store, list);
  }

  std::string Https() const { return "https://127.0.0.1:" + std::to_string(nginx.httpsPort); }

  test_support::TempFolder certificates;
  test_support::TempFolder serverFolder;
  testing_servers::NginxServer nginx{serverFolder.Path()};
  test_support::TempFolder folder;
  platform::RegistryStore store{folder.File("registry.db")};
  UpdateList list;
};

TEST_F(TestAuthorityHttps, TrustedAuthorityAcceptedOthersAndRedirectsToHttpRefused) {
  const CheckResult trusted = Check(Https(), certificates.Path() + "/ca.pem");
  ASSERT_EQ(trusted.outcome, CheckOutcome::Completed) << trusted.reason;
  EXPECT_EQ(list.count, 1);

  const CheckResult untrusted = Check(Https(), {});
  EXPECT_EQ(untrusted.outcome, CheckOutcome::Unreachable);
  EXPECT_EQ(list.count, 0);

  const CheckResult redirected = Check(Https() + "/back", certificates.Path() + "/ca.pem");
  EXPECT_EQ(redirected.outcome, CheckOutcome::Unreachable) << redirected.reason;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(nginx.MirrorLog(), "");
}

} // namespace
