/*
 * Sends blocking GETs and POSTs through libcurl. Get and Post both go through Perform, which makes
 * a fresh handle for each call, so requests on different threads share nothing here but the
 * one-time global start. While curl runs, Collect appends the answer to the result's body through
 * a Sink, and Perform then sorts the outcome into ok or an error text.
 */
#include "platform/curl/CurlHttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace plat {

namespace {

struct Sink {
  std::string* body;
  bool overflow = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never grows past the limit.
  if (sink->body->size() + n > CurlHttp::kMaxBodyBytes) {
    sink->overflow = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body->append(data, n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

CurlHttp::CurlHttp() {
  // curl_global_init is not thread-safe itself; the records request runs on a worker.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult CurlHttp::Get(const std::string& url, long connectTimeoutMs, long totalTimeoutMs) {
  return Perform(url, nullptr, connectTimeoutMs, totalTimeoutMs);
}

HttpResult CurlHttp::Post(const std::string& url, const std::string& body, long connectTimeoutMs,
                          long totalTimeoutMs) {
  return Perform(url, &body, connectTimeoutMs, totalTimeoutMs);
}

HttpResult CurlHttp::Perform(const std::string& url, const std::string* post, long connectTimeoutMs,
                             long totalTimeoutMs) {
  HttpResult result;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "curl_easy_init failed";
    return result;
  }
  CURL* c = curl.get();
  char errbuf[CURL_ERROR_SIZE] = {};
  Sink sink{&result.body};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  std::unique_ptr<curl_slist, ListDeleter> headers;
  if (post) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // curl keeps only this pointer; the caller's body stays alive because Perform returns after
    // the transfer. The explicit size lets the body hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  // A redirect is not followed: a 302 ends below as an error with that status.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Signals for time-outs are process-wide and unsafe off the main thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   connectTimeoutMs > 0 ? connectTimeoutMs : kDefaultConnectMs);
  // Zero would mean no time limit to curl, so zero and negative values take the default.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalTimeoutMs > 0 ? totalTimeoutMs : kDefaultTotalMs);
  // Refuses early when the server announces its length; Collect catches answers that do not.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "TresPicos");

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // Tested first, since an overflow also arrives as a write error and would get a misleading text.
  // Only this branch drops the body; a 404 keeps its own, with ok false.
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    result.body.clear();
  } else if (code != CURLE_OK) {
    // errbuf starts zeroed, so an empty one means curl wrote no detail.
    result.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
  } else if (result.status < 200 || result.status > 299) {
    result.error = "HTTP status " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace plat
