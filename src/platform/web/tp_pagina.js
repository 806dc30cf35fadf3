// The page's side of the window (WebVideo, WebInput): the hidden text box that brings
// up a phone's keyboard, the pointer's pictures, and the canvas's size.
mergeInto(LibraryManager.library, {
  $TPPagina: {
    caja: null,
    tecleado: '',
    anterior: '',
    // What the box holds is compared with what it held: the characters gone are
    // backspaces, the new ones typed text (phones' keyboards send no key events).
    alCambiar: function() {
      var ahora = TPPagina.caja.value, antes = TPPagina.anterior;
      var comun = 0;
      while (comun < ahora.length && comun < antes.length && ahora[comun] === antes[comun]) ++comun;
      for (var k = comun; k < antes.length; ++k) TPPagina.tecleado += '\b';
      TPPagina.tecleado += ahora.substring(comun).replace(/[\u0000-\u001f\u007f]/g, '');
      TPPagina.anterior = ahora;
    },
  },

  tp_pagina_texto__deps: ['$TPPagina'],
  tp_pagina_texto: function(on) {
    var caja = TPPagina.caja;
    if (!caja) {
      caja = TPPagina.caja = document.createElement('input');
      caja.type = 'text';
      caja.id = 'tp-texto';
      caja.autocomplete = 'off';
      caja.setAttribute('autocapitalize', 'off');
      caja.setAttribute('autocorrect', 'off');
      caja.spellcheck = false;
      caja.setAttribute('aria-label', 'name');
      // On the page but out of sight: a box that is not displayed gets no keyboard.
      caja.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                           'border:0;padding:0;font-size:16px;';
      caja.addEventListener('input', TPPagina.alCambiar);
      document.body.appendChild(caja);
    }
    caja.value = '';
    TPPagina.anterior = '';
    TPPagina.tecleado = '';
    if (on) caja.focus({preventScroll: true}); else caja.blur();
  },

  tp_pagina_tecleado__deps: ['$TPPagina'],
  tp_pagina_tecleado: function() {
    var t = TPPagina.tecleado;
    TPPagina.tecleado = '';
    var n = lengthBytesUTF8(t) + 1;
    var p = _malloc(n);
    stringToUTF8(t, p, n);
    return p;
  },

  tp_pagina_texto_vacio__deps: ['$TPPagina'],
  tp_pagina_texto_vacio: function() {
    return !TPPagina.caja || TPPagina.caja.value === '' ? 1 : 0;
  },

  // The canvas's pointer: a PNG given as base64 (empty: the page's usual one).
  tp_pagina_puntero: function(png, x, y) {
    var datos = UTF8ToString(png);
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.style.cursor = datos ? 'url(data:image/png;base64,' + datos + ') ' + x + ' ' + y + ', auto' : '';
  },

  // The canvas's size on the page in CSS pixels and the device's pixels to each.
  tp_pagina_medida: function(w, h, dpr) {
    var canvas = document.getElementById('canvas');
    var r = canvas ? canvas.getBoundingClientRect() : {width: 0, height: 0};
    HEAPF64[w >> 3] = r.width;
    HEAPF64[h >> 3] = r.height;
    HEAPF64[dpr >> 3] = window.devicePixelRatio || 1;
  },

  // Where WebGL 2 is missing: a 2D canvas that takes the CPU compositor's frames.
  tp_pagina_lienzo_2d__deps: ['$TPPagina'],
  tp_pagina_lienzo_2d: function() {
    var canvas = document.getElementById('canvas');
    TPPagina.lienzo = canvas ? canvas.getContext('2d', {alpha: false}) : null;
    return TPPagina.lienzo ? 1 : 0;
  },

  // The CPU compositor's frame (RGBA rows, `w` x `h`) onto the 2D canvas: only the
  // `n` rectangles at `cajas` (x0, y0, x1, y1 each), or all of it when n is 0.
  tp_pagina_pintar__deps: ['$TPPagina'],
  tp_pagina_pintar: function(rgba, w, h, cajas, n) {
    if (!TPPagina.lienzo) return;
    var desde = performance.now();
    var datos = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    if (!n) TPPagina.lienzo.putImageData(datos, 0, 0);
    for (var i = 0; i < n; ++i) {
      var c = (cajas >> 2) + i * 4;
      TPPagina.lienzo.putImageData(datos, 0, 0, HEAP32[c], HEAP32[c + 1],
                                   HEAP32[c + 2] - HEAP32[c], HEAP32[c + 3] - HEAP32[c + 1]);
    }
    // The time the copies took, for the benchmark (tools/bench/web_bench.js).
    Module.tpPintarMs = (Module.tpPintarMs || 0) + performance.now() - desde;
  },

  // The drawing the address asks for: ?video=gl 1, ?video=cpu 2, else 0 (the game's choice).
  tp_pagina_video_pedido: function() {
    var v = new URLSearchParams(location.search).get('video');
    return v === 'gl' ? 1 : v === 'cpu' ? 2 : 0;
  },

  // The name of what draws the browser's WebGL 2 (the GPU, or a software renderer),
  // from a context on a canvas of its own; empty where there is none. A new C string.
  tp_pagina_gl_renderer: function() {
    var nombre = '';
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (gl) {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        nombre = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
        var perder = gl.getExtension('WEBGL_lose_context');
        if (perder) perder.loseContext();
      }
    } catch (e) {}
    var n = lengthBytesUTF8(nombre) + 1;
    var p = _malloc(n);
    stringToUTF8(nombre, p, n);
    return p;
  },

  tp_pagina_visible: function() {
    return document.visibilityState !== 'hidden' ? 1 : 0;
  },
});
