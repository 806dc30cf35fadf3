// A folder that a test can make read-only for real, even when the tests run
// as root, whom file permissions do not stop: a small file system of its own
// remounted read-only where mounts are allowed, permissions otherwise.
#pragma once

#include <filesystem>
#include <string>

class CarpetaProtegida {
 public:
  // Creates `ruta`; `tamano` is the size of its own file system ("512k"),
  // which a test can fill to see a full disk.
  explicit CarpetaProtegida(std::filesystem::path ruta, const char* tamano = "4m");
  ~CarpetaProtegida();
  CarpetaProtegida(const CarpetaProtegida&) = delete;
  CarpetaProtegida& operator=(const CarpetaProtegida&) = delete;

  // Whether this machine lets a folder be made read-only for this user;
  // `porque` says why not.
  static bool Posible(std::string* porque);
  // Whether the folder is a file system of its own (needed to fill it).
  static bool Montable();

  void SoloLectura(bool si);
  const std::filesystem::path& Ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
  bool montada_ = false;
};
