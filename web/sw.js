// Offline play: the page's files are kept in a cache as they are fetched, and served
// from it when the network (or the server) is not there. Online, the network comes
// first, so a new build never mixes with an old one (the server's ETags make that a
// cheap "not modified"). Requests of the score server's protocol never touch the cache.
var CACHE = 'trespicos-v1';
var SHELL = ['./', 'index.html', 'trespicos.js', 'trespicos.wasm', 'trespicos.data',
             'trespicos.webmanifest', 'icons/64.png', 'icons/256.png', 'icons/512.png'];

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(c) { return c.addAll(SHELL); }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k !== CACHE; }).map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

function propio(url) {
  return url.origin === self.location.origin && url.pathname.indexOf('/juegos/') !== 0 &&
         url.pathname.indexOf('/records/') !== 0;
}

self.addEventListener('fetch', function(e) {
  var url = new URL(e.request.url);
  if (e.request.method !== 'GET' || !propio(url)) return;
  // The address's query is the game's flags, not another file.
  var clave = url.origin + url.pathname;
  e.respondWith(fetch(e.request).then(function(r) {
    if (r.ok) {
      var copia = r.clone();
      caches.open(CACHE).then(function(c) { c.put(clave, copia); });
    }
    return r;
  }).catch(function() {
    return caches.match(clave).then(function(r) {
      return r || caches.match(new URL('./', self.location).href);
    });
  }));
});
