// The machine's services chosen in one place: a real window, sound and device,
// or their headless stand-ins, and the stored settings. Each backend is a
// library of its own (see CMakeLists.txt beside this file).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Store.h"
#include "platform/Video.h"

namespace plat {

// Members are destroyed from the bottom up, so the window, which shares SDL with
// the device, goes last.
struct PlatformSet {
  std::unique_ptr<Video> video;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<Device> device;
  std::shared_ptr<Http> http;  // background sends hold it too
  std::unique_ptr<Ads> ads;    // set by whoever picks the advertising network; draws with video
};

struct SdlOptions {
  int width = 1280, height = 720;  // window size
  std::string lang;                // locale code from --lang; empty: the system's
  std::function<void()> vibrate;   // when no controller can rumble (the app shakes the camera)
  std::string fontDir;             // the data's fonts, used when the system has no fitting one
  std::string iconFile;            // the window's icon (PNG)
  std::string placeFile;           // the remembered window place (WindowPlace.h); empty: none
  bool sizeAsked = false;          // width x height win over the remembered size
  std::string renderer;            // "auto" (empty), "cpu" or "gpu" (SdlVideo::Options)
  // SDL falls back on its offscreen driver when no display answers; a game in a window
  // nobody sees is only wanted for screenshots (or when SDL_VIDEODRIVER asks for it).
  bool invisibleAllowed = false;
};

struct NullOptions {
  std::string lang;  // locale code; empty: "en-US", so headless runs do not depend on the machine
};

// SDL window and input, OpenAL sound (silent when there is no output device),
// SDL device services, libcurl HTTP. Throws std::runtime_error when SDL, the window or
// a text font cannot be had, or when only an invisible window could be opened and that
// was not allowed.
PlatformSet CreateSdlPlatform(const SdlOptions& options);

// The browser build's page (web/): the canvas drawn with WebGL 2 and the page's input,
// OpenAL over Web Audio, the browser's language and vibration, HTTP through fetch.
struct WebOptions {
  std::string lang;               // locale code from the address's lang=; empty: the browser's
  std::function<void()> vibrate;  // where the browser cannot vibrate (the app shakes the camera)
  std::string fontDir;            // the data's fonts (DejaVu Sans, regular and bold)
};
PlatformSet CreateWebPlatform(const WebOptions& options);

// NullVideo, NullAudio and NullDevice; HTTP is still real (libcurl), since
// headless runs talk to a score server on loopback.
PlatformSet CreateNullPlatform(const NullOptions& options);

// The stored settings in the file at `path` (SQLite; in the browser, an IndexedDB
// database of that name).
std::unique_ptr<Store> OpenStore(const std::string& path);

}  // namespace plat
