#include "platform/web/WebHttp.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace plat {

namespace {

int inFlight = 0;

// A synchronous request of the page: a GET when `data` is null, else a POST of it as
// text. The status (0 when nothing answered) and the body, written into a new C string
// the caller frees.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, tp_http_sync, (const char* url, const char* data, char** body), {
  var xhr = new XMLHttpRequest();
  try {
    xhr.open(data ? "POST" : "GET", UTF8ToString(url), false);
    if (data) xhr.setRequestHeader("Content-Type", "text/plain; charset=utf-8");
    xhr.send(data ? UTF8ToString(data) : null);
  } catch (e) {
    HEAPU32[body >> 2] = 0;
    return 0;
  }
  var texto = xhr.responseText || "";
  var n = lengthBytesUTF8(texto) + 1;
  var p = _malloc(n);
  stringToUTF8(texto, p, n);
  HEAPU32[body >> 2] = p;
  return xhr.status;
});
// clang-format on

// The requests under way, kept by the page: when it is closed or left (pagehide) each
// goes once more as a keepalive fetch, which the browser lets outlive the page, since
// the request under way dies with it. The game's requests may arrive twice: the server
// keeps the larger of each figure, so a repeated send changes nothing.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, tp_http_empieza, (const char* url), {
  if (!Module.tpEnCurso) {
    Module.tpEnCurso = new Map();
    window.addEventListener("pagehide", function() {
      Module.tpEnCurso.forEach(function(n, u) {
        try {
          fetch(u, {keepalive: true, cache: "no-store", credentials: "same-origin"});
        } catch (e) {
        }
      });
      Module.tpEnCurso.clear();
    });
  }
  var u = UTF8ToString(url);
  Module.tpEnCurso.set(u, (Module.tpEnCurso.get(u) || 0) + 1);
});
// clang-format on

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, tp_http_termina, (const char* url), {
  var u = UTF8ToString(url);
  var n = (Module.tpEnCurso && Module.tpEnCurso.get(u)) || 0;
  if (n > 1) Module.tpEnCurso.set(u, n - 1); else if (Module.tpEnCurso) Module.tpEnCurso.delete(u);
});
// clang-format on

using Done = std::function<void(const HttpResult&)>;

// What a fetch under way holds: its answer's receiver, and a POST's body,
// which the fetch reads from memory of ours until it ends.
struct EnCurso {
  Done done;
  std::string body;
  bool post = false;
};

void Finish(emscripten_fetch_t* f) {
  std::unique_ptr<EnCurso> enCurso(static_cast<EnCurso*>(f->userData));
  Done* done = &enCurso->done;
  HttpResult r;
  r.status = f->status;
  r.ok = f->status >= 200 && f->status < 300;
  if (f->data && f->numBytes > 0) r.body.assign(f->data, static_cast<size_t>(f->numBytes));
  if (!r.ok) r.error = f->status ? "HTTP status " + std::to_string(f->status) : "no answer";
  if (!enCurso->post) tp_http_termina(f->url);
  emscripten_fetch_close(f);
  --inFlight;
  // An exception of the caller's must not cross into the browser's event loop.
  try {
    (*done)(r);
  } catch (...) {
  }
}

}  // namespace

HttpResult WebHttp::Get(const std::string& url, long, long) { return Sync(url, nullptr); }

HttpResult WebHttp::Post(const std::string& url, const std::string& body, long, long) {
  return Sync(url, &body);
}

HttpResult WebHttp::Sync(const std::string& url, const std::string* post) {
  HttpResult r;
  char* body = nullptr;
  r.status = tp_http_sync(url.c_str(), post ? post->c_str() : nullptr, &body);
  if (body) r.body = body;
  std::free(body);
  r.ok = r.status >= 200 && r.status < 300;
  if (!r.ok) r.error = r.status ? "HTTP status " + std::to_string(r.status) : "no answer";
  return r;
}

void WebHttp::Start(const std::string& url, long, long totalTimeoutMs, Done done) {
  Fetch(url, nullptr, totalTimeoutMs, std::move(done));
}

void WebHttp::StartPost(const std::string& url, const std::string& body, long, long totalTimeoutMs,
                        Done done) {
  Fetch(url, &body, totalTimeoutMs, std::move(done));
}

void WebHttp::Fetch(const std::string& url, const std::string* post, long totalTimeoutMs,
                    Done done) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  auto* enCurso = new EnCurso{std::move(done), post ? *post : std::string(), post != nullptr};
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  static const char* const kCabeceras[] = {"Content-Type", "text/plain; charset=utf-8", nullptr};
  if (post) {
    attr.requestHeaders = kCabeceras;
    attr.requestData = enCurso->body.data();
    attr.requestDataSize = enCurso->body.size();
  }
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(totalTimeoutMs > 0 ? totalTimeoutMs : 0);
  attr.userData = enCurso;
  attr.onsuccess = Finish;
  attr.onerror = Finish;
  ++inFlight;
  // Only GETs go again as the page is left; a game's line waits for its next best game.
  if (!post) tp_http_empieza(url.c_str());
  emscripten_fetch(&attr, url.c_str());
}

int WebHttp::InFlight() { return inFlight; }

}  // namespace plat
