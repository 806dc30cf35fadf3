// The game's side of the page (index.html): where it draws, how the page hears of its
// start and its end, the loading bar, window.tp for scripts, and sound resumed on the
// first touch or key (browsers start Web Audio suspended).
Module['canvas'] = document.getElementById('canvas');
Module['print'] = function(t) { console.log(t); };
Module['printErr'] = function(t) { console.warn(t); };
// Emscripten's own status line is not ours: the page shows its bar instead.
Module['setStatus'] = function() {};
Module['monitorRunDependencies'] = function(left) {
  if (typeof window.tpCargando === 'function') window.tpCargando(left);
};
// 1: playing; 2: the game quit; 3: it could not start (the text says why).
Module['alEstado'] = function(estado, texto) {
  window.tpEstado = estado;
  if (typeof window.tpAlEstado === 'function') window.tpAlEstado(estado, texto);
};
window.tp = function(linea) {
  return Module['ccall']('tp_orden', 'string', ['string'], [String(linea)]);
};
(function() {
  var reanudar = function() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  };
  ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function(ev) {
    window.addEventListener(ev, reanudar, {capture: true, passive: true});
  });
})();
