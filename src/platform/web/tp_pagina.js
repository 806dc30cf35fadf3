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

  tp_pagina_pintar__deps: ['$TPPagina'],
  tp_pagina_pintar: function(rgba, w, h) {
    if (!TPPagina.lienzo) return;
    TPPagina.lienzo.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), 0, 0);
  },

  tp_pagina_visible: function() {
    return document.visibilityState !== 'hidden' ? 1 : 0;
  },
});
