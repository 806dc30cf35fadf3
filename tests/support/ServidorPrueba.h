// The real trespicos-server as a child process on a free loopback port, with
// its database where the test says; stopped when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

// trespicos-server on a free port; its standard error is drained so it never
// blocks on a full pipe.
class Servidor {
 public:
  Servidor(const char* programa, const std::string& db) {
    int err[2];
    if (pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], STDERR_FILENO);
      close(err[0]);
      close(err[1]);
      execl(programa, programa, "--port", "0", "--db", db.c_str(), "--rate-limit", "0",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(err[1]);
    FILE* in = fdopen(err[0], "r");
    char line[512];
    const std::string marca = "listening on 127.0.0.1:";
    while (std::fgets(line, sizeof line, in)) {
      const std::string s = line;
      if (auto p = s.find(marca); p != std::string::npos) {
        port_ = std::stoi(s.substr(p + marca.size()));
        break;
      }
    }
    lector_ = std::thread([in] {
      char buf[512];
      while (std::fgets(buf, sizeof buf, in)) {
      }
      std::fclose(in);
    });
  }
  ~Servidor() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (lector_.joinable()) lector_.join();
  }
  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::thread lector_;
};
