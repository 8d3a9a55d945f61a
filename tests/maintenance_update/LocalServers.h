#pragma once
// Servers on 127.0.0.1 for the update check's tests and benchmark:
//   NginxServer     a real nginx with two server blocks, "mirror" and "maker", each serving a
//                   folder of its own, started with its own configuration in a given folder
//   LoopbackServer  a listening socket on a thread of its own that treats each connection as a
//                   test tells it to (no answer, a reset, an endless or dripping body)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace testing_servers {

// A port nothing listens on at the moment it is chosen.
inline int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

inline bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

inline std::string BaseUrl(int port) { return "http://127.0.0.1:" + std::to_string(port); }

inline std::string NginxPath() {
  for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class NginxServer {
 public:
  explicit NginxServer(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~NginxServer() { Stop(); }

  // Empty when nginx is there and answers on both ports; else why not.
  std::string Start() {
    const std::string nginx = NginxPath();
    if (nginx.empty()) return "nginx is not installed";
    std::filesystem::create_directories(MirrorRoot());
    std::filesystem::create_directories(MakerRoot() / "kavelupdate");
    std::filesystem::create_directories(folder_ / "temp");
    mirrorPort = FreePort();
    makerPort = FreePort();
    const std::string f = folder_.string();
    std::string https;
    if (withHttps) {
      if (httpsCertificate.empty()) {
        // A certificate of its own, which no system trusts.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + f +
            "/key.pem -out " + f + "/cert.pem >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return "openssl could not make a certificate";
        httpsCertificate = f + "/cert.pem";
        httpsKey = f + "/key.pem";
      }
      httpsPort = FreePort();
      for (std::size_t at; (at = httpsExtra.find("@MIRROR_PORT@")) != std::string::npos;)
        httpsExtra.replace(at, 13, std::to_string(mirrorPort));
      https = "  server { listen 127.0.0.1:" + std::to_string(httpsPort) + " ssl; root " +
              MirrorRoot().string() + "; ssl_certificate " + httpsCertificate +
              "; ssl_certificate_key " + httpsKey + "; access_log " + f + "/https.log; " +
              httpsExtra + " }\n";
    }
    std::ofstream conf(folder_ / "nginx.conf");
    if (::geteuid() == 0) conf << "user root;\n";
    conf << "daemon off;\nworker_processes 1;\npid " << f << "/nginx.pid;\n"
         << "error_log " << f << "/error.log;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n  default_type text/plain;\n  sendfile on;\n"
         << "  client_body_temp_path " << f << "/temp/body;\n"
         << "  proxy_temp_path " << f << "/temp/proxy;\n"
         << "  fastcgi_temp_path " << f << "/temp/fastcgi;\n"
         << "  server { listen 127.0.0.1:" << mirrorPort << "; root " << MirrorRoot().string()
         << "; access_log " << f << "/mirror.log; }\n"
         << "  server { listen 127.0.0.1:" << makerPort << "; root " << MakerRoot().string()
         << "; access_log " << f << "/maker.log; }\n"
         << https << "}\n";
    conf.close();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(nginx.c_str(), nginx.c_str(), "-p", f.c_str(), "-c", (f + "/nginx.conf").c_str(),
              "-e", (f + "/error.log").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Accepts(mirrorPort) && Accepts(makerPort) && (!withHttps || Accepts(httpsPort)))
        return {};
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "nginx ended at start: " + ReadWhole(folder_ / "error.log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "nginx did not answer: " + ReadWhole(folder_ / "error.log");
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::filesystem::path MirrorRoot() const { return folder_ / "mirror"; }
  std::filesystem::path MakerRoot() const { return folder_ / "maker"; }
  std::filesystem::path MirrorList() const { return MirrorRoot() / "listemaj.txt"; }
  std::filesystem::path MakerList() const { return MakerRoot() / "kavelupdate" / "listemaj.txt"; }
  std::string MirrorLog() const { return ReadWhole(folder_ / "mirror.log"); }
  std::string MakerLog() const { return ReadWhole(folder_ / "maker.log"); }
  // nginx writes a request's log line after the answer has gone: wait a little for it.
  bool MirrorLogHas(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (MirrorLog().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  int mirrorPort = 0;
  int makerPort = 0;
  // Set before Start: a third server block, https with a self-signed certificate (or the one
  // given), serving the mirror's folder on httpsPort, with httpsExtra (nginx directives, where
  // "@MIRROR_PORT@" stands for the plain mirror's port) inside.
  bool withHttps = false;
  std::string httpsCertificate;
  std::string httpsKey;
  std::string httpsExtra;
  int httpsPort = 0;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

class LoopbackServer {
 public:
  // handler gets each accepted connection's socket and a flag raised when the server stops; it
  // closes nothing, the server does.
  using Handler = std::function<void(int socket, const std::atomic<bool>& stopping)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  int port = 0;

  // Reads the request's head, so that the client is past sending it; the head, or "" when the
  // connection ended first.
  static std::string ReadRequest(int socket) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) return {};
      head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
  }

  static bool SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  void Serve() {
    while (!stopping_) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      handler_(connection, stopping_);
      ::close(connection);
    }
  }

  Handler handler_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

} // namespace testing_servers
