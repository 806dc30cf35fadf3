// The browser build's choice of backends: the page, or the headless stand-ins with
// the browser's HTTP; the stored settings in IndexedDB.
#include "platform/Platform.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/openal/OpenAlAudio.h"
#include "platform/web/IdbStore.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebHttp.h"
#include "platform/web/WebVideo.h"

namespace plat {

PlatformSet CreateWebPlatform(const WebOptions& options) {
  PlatformSet set;
  set.video = std::make_unique<WebVideo>(options.fontDir);
  set.audio = std::make_unique<OpenAlAudio>();
  set.device = std::make_unique<WebDevice>(options.lang, options.vibrate);
  set.http = std::make_shared<WebHttp>();
  return set;
}

PlatformSet CreateNullPlatform(const NullOptions& options) {
  PlatformSet set;
  set.video = std::make_unique<NullVideo>();
  set.audio = std::make_unique<NullAudio>();
  set.device = std::make_unique<NullDevice>(options.lang.empty() ? "en-US" : options.lang);
  set.http = std::make_shared<WebHttp>();
  return set;
}

std::unique_ptr<Store> OpenStore(const std::string& path) {
  return std::make_unique<IdbStore>(path);
}

}  // namespace plat
