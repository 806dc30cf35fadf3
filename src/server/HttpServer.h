// The network layer in front of Service: HTTP/1.1 on a few event-loop threads. Boost.Asio and
// Beast stay inside HttpServer.cpp, the only file that includes them.
#pragma once

#include <memory>
#include <string>

#include "Config.h"
#include "Service.h"

namespace tpserver {

class HttpServer {
 public:
  HttpServer(const Config& config, Service& service);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket and returns the port (the chosen one when the setting is 0).
  // Throws std::runtime_error when the address cannot be bound.
  int Bind();
  // Serves until Stop; returns false when serving failed.
  bool Run();
  // Safe from any thread, also before Run. Answers under way are finished and sent; idle
  // connections and half-read requests are closed.
  void Stop();

  // "127.0.0.1:8480" or "[::1]:8480".
  std::string Endpoint() const;

  struct Impl;

 private:
  Config config_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace tpserver
