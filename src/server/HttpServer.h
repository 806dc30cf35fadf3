// The thin HTTP layer: cpp-httplib sockets and threads in front of Service.
#pragma once

#include <memory>
#include <string>

#include "Config.h"
#include "Service.h"

namespace httplib {
class Server;
}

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
  // Safe from any thread.
  void Stop();

  // "127.0.0.1:8480" or "[::1]:8480".
  std::string Endpoint() const;

 private:
  Config config_;
  Service& service_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
};

}  // namespace tpserver
