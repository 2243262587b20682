// SPDX-License-Identifier: GPL-2.0-or-later
// A display of the test's own in front of a real X server: every client connection to it is
// relayed to the server, and the test cuts them one by one, in the order it chooses, as a
// server that goes away cuts them all in an order nobody chooses.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class XRelay {
 public:
  // Relays to the server of `server` (":N"), listening as the first free display after it.
  explicit XRelay(const std::string& server) : server_path_(socket_path(server)) {
    for (int n = std::stoi(server.substr(1)) + 1, tries = 0; tries < 20; ++n, ++tries) {
      if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      const std::string path = socket_path(":" + std::to_string(n));
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd >= 0 && bind(fd, address(path), sizeof(sockaddr_un)) == 0 && listen(fd, 8) == 0) {
        listener_ = fd;
        own_path_ = path;
        display_ = ":" + std::to_string(n);
        break;
      }
      if (fd >= 0) close(fd);
    }
    if (listener_ >= 0 && pipe(wake_) == 0) thread_ = std::thread([this] { run(); });
  }
  ~XRelay() {
    if (thread_.joinable()) {
      stopping_ = true;
      poke();
      thread_.join();
    }
    for (const Link& l : links_) {
      close(l.client);
      close(l.server);
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
      if (fd >= 0) close(fd);
    if (!own_path_.empty()) unlink(own_path_.c_str());
  }
  XRelay(const XRelay&) = delete;
  XRelay& operator=(const XRelay&) = delete;

  // The relay's display name, or "" when it could not listen.
  const std::string& display() const { return display_; }

  std::size_t connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return links_.size();
  }

  // Cuts the `i`th connection (in the order they came) at both ends: the client reads its end.
  void cut(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    shutdown(links_.at(i).client, SHUT_RDWR);
    shutdown(links_.at(i).server, SHUT_RDWR);
  }

 private:
  struct Link {
    int client;
    int server;
    bool live{true};  // no side has ended yet
  };

  static std::string socket_path(const std::string& display) {
    return "/tmp/.X11-unix/X" + display.substr(1);
  }
  static const sockaddr* address(const std::string& path) {
    static thread_local sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    return reinterpret_cast<const sockaddr*>(&a);
  }
  void poke() {
    const char b = 0;
    (void)!write(wake_[1], &b, 1);
  }

  // Accepts clients and copies bytes both ways until the relay ends. A side that ends ends
  // its link.
  void run() {
    std::vector<char> buffer(1 << 16);
    while (!stopping_) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      std::vector<std::size_t> link_of;  // fds[k + 2]'s link
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < links_.size(); ++i) {
          if (!links_[i].live) continue;
          fds.push_back({links_[i].client, POLLIN, 0});
          fds.push_back({links_[i].server, POLLIN, 0});
          link_of.insert(link_of.end(), {i, i});
        }
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents & POLLIN) {
        char b;
        (void)!read(wake_[0], &b, 1);
      }
      if (fds[1].revents & POLLIN) accept_client();
      for (std::size_t k = 2; k < fds.size(); ++k) {
        if (!fds[k].revents) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        Link& l = links_[link_of[k - 2]];
        if (!l.live) continue;
        const int to = fds[k].fd == l.client ? l.server : l.client;
        const ssize_t n = read(fds[k].fd, buffer.data(), buffer.size());
        if (n <= 0 || write_all(to, buffer.data(), static_cast<std::size_t>(n)) != 0) {
          shutdown(l.client, SHUT_RDWR);
          shutdown(l.server, SHUT_RDWR);
          l.live = false;
        }
      }
    }
  }
  void accept_client() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0 || connect(server, address(server_path_), sizeof(sockaddr_un)) != 0) {
      close(client);
      if (server >= 0) close(server);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    links_.push_back({client, server});
  }
  static int write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
      if (w <= 0) return -1;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return 0;
  }

  std::string server_path_;
  std::string own_path_;
  std::string display_;
  int listener_{-1};
  int wake_[2]{-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Link> links_;
  std::atomic<bool> stopping_{false};
};
