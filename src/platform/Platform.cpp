#include "platform/Platform.h"

#include <future>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/curl/CurlHttp.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/openal/OpenAlAudio.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/store/SqliteStore.h"

namespace plat {

PlatformSet CreateSdlPlatform(const SdlOptions& options) {
#if defined(__GLIBC__)
  // Decoded pictures are large and short-lived (a surface, its premultiplied copy, the
  // copy averaged down). glibc raises its mmap threshold each time such a block is
  // freed, so later ones come from the heap and their memory stays held once freed;
  // fixed thresholds give every large block back when it is freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
  std::shared_ptr<SdlContext> sdl = SdlContext::Acquire();
  if (!options.invisibleAllowed && SdlContext::FellBackOnInvisible())
    throw std::runtime_error(
        "no display to open the window on (no X11 or Wayland session); run it from a desktop, "
        "or use --headless, or SDL_VIDEODRIVER=offscreen for a window nobody sees");
  PlatformSet set;
  // Sound output and the HTTP library start on a thread of their own while the window
  // and its renderer, most of the start, are made here: neither needs the other.
  auto others = std::async(std::launch::async, [] {
    PlatformSet s;
    s.audio = std::make_unique<OpenAlAudio>();
    s.http = std::make_unique<CurlHttp>();
    return s;
  });
  SdlVideo::Options video;
  video.width = options.width;
  video.height = options.height;
  video.fontDir = options.fontDir;
  video.iconFile = options.iconFile;
  video.placeFile = options.placeFile;
  video.sizeAsked = options.sizeAsked;
  video.renderer = options.renderer;
  set.video = std::make_unique<SdlVideo>(sdl, video);
  set.device = std::make_unique<SdlDevice>(sdl, options.lang, options.vibrate);
  PlatformSet started = others.get();
  set.audio = std::move(started.audio);
  set.http = std::move(started.http);
  return set;
}

PlatformSet CreateNullPlatform(const NullOptions& options) {
  PlatformSet set;
  set.video = std::make_unique<NullVideo>();
  set.audio = std::make_unique<NullAudio>();
  set.device = std::make_unique<NullDevice>(options.lang);
  set.http = std::make_unique<CurlHttp>();
  return set;
}

std::unique_ptr<Store> OpenStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace plat
