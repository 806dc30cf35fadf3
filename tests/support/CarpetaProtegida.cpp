/*
 * Makes a folder read-only by one of two means, chosen by Montable(): a tmpfs of its own that is
 * remounted, or plain permissions. The constructor records in montada_ which one is in use, and
 * SoloLectura and the destructor follow it.
 */
#include "CarpetaProtegida.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fs = std::filesystem;

bool CarpetaProtegida::Montable() {
  // Tries a real mount, since being root does not guarantee the right to make one. The answer is
  // kept for the whole process.
  static const bool si = [] {
    if (geteuid() != 0) return false;
    std::string tmpl = (fs::temp_directory_path() / "montaje-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    const bool ok = mount("tmpfs", tmpl.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (ok) umount2(tmpl.c_str(), MNT_DETACH);
    fs::remove(tmpl);
    return ok;
  }();
  return si;
}

bool CarpetaProtegida::Posible(std::string* porque) {
  if (Montable() || geteuid() != 0) return true;
  if (porque) *porque = "running as root without the right to mount";
  return false;
}

CarpetaProtegida::CarpetaProtegida(fs::path ruta, const char* tamano) : ruta_(std::move(ruta)) {
  fs::create_directories(ruta_);
  if (!Montable()) return;
  const std::string opciones = std::string("size=") + tamano;
  if (mount("tmpfs", ruta_.c_str(), "tmpfs", 0, opciones.c_str()) != 0)
    throw std::runtime_error("mount " + ruta_.string() + ": " + std::strerror(errno));
  montada_ = true;
}

CarpetaProtegida::~CarpetaProtegida() {
  // The mount takes its contents with it; otherwise the owner's rights come back so the folder can
  // be deleted.
  if (montada_)
    umount2(ruta_.c_str(), MNT_DETACH);
  else
    fs::permissions(ruta_, fs::perms::owner_all, fs::perm_options::replace);
}

void CarpetaProtegida::SoloLectura(bool si) {
  if (montada_) {
    const unsigned long flags = MS_REMOUNT | (si ? MS_RDONLY : 0);
    if (mount(nullptr, ruta_.c_str(), nullptr, flags, nullptr) != 0)
      throw std::runtime_error("remount " + ruta_.string() + ": " + std::strerror(errno));
    return;
  }
  // The execute bit stays, so files inside can still be reached.
  fs::permissions(ruta_, si ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                  fs::perm_options::replace);
}
