// The stored settings' side in the page: one IndexedDB database per profile, one
// record per key ({i: true, v: 42} or {i: false, v: "text"}). The whole profile is read
// once before the game starts (IdbStore reads that copy); every change is then put
// in a transaction of its own, so a write is never torn, and a write the browser
// refuses (a full quota) leaves the game playing on with what it has in memory.
mergeInto(LibraryManager.library, {
  $TPAlmacen: {
    bases: {},
    aviso: function(b, que) {
      if (b.avisado) return;
      b.avisado = true;
      console.warn('store: ' + que + '; the profile lives in memory for this run');
    },
  },

  // Opens (or makes) the database `nombre` and reads every key, then calls the
  // exported C function `listo` (void(void)). Never fails: without IndexedDB the
  // profile starts empty in memory.
  tp_almacen_cargar__deps: ['$TPAlmacen'],
  tp_almacen_cargar: function(nombre, listo) {
    var n = UTF8ToString(nombre);
    var b = TPAlmacen.bases[n] = {datos: new Map(), db: null, escribible: false, avisado: false};
    var hecho = false;
    var seguir = function() {
      if (hecho) return;
      hecho = true;
      getWasmTableEntry(listo)();
    };
    var sin = function(que) {
      TPAlmacen.aviso(b, que);
      seguir();
    };
    var peticion;
    try {
      peticion = indexedDB.open('trespicos:' + n, 1);
    } catch (e) {
      sin('IndexedDB is not available here (' + e.name + ')');
      return;
    }
    peticion.onupgradeneeded = function() {
      peticion.result.createObjectStore('claves');
    };
    peticion.onerror = function() {
      sin('IndexedDB could not be opened (' + (peticion.error && peticion.error.name) + ')');
    };
    peticion.onblocked = function() {
      sin('IndexedDB is held by another tab of an older version');
    };
    peticion.onsuccess = function() {
      var db = peticion.result;
      try {
        var t = db.transaction('claves', 'readonly');
        var almacen = t.objectStore('claves');
        var claves = almacen.getAllKeys();
        var valores = almacen.getAll();
        t.oncomplete = function() {
          for (var k = 0; k < claves.result.length; ++k) b.datos.set(String(claves.result[k]), valores.result[k]);
          b.db = db;
          b.escribible = true;
          seguir();
        };
        t.onerror = function() {
          sin('the stored profile could not be read (' + (t.error && t.error.name) + ')');
        };
      } catch (e) {
        sin('the stored profile could not be read (' + e.name + ')');
      }
    };
  },

  // Every key as "<bytes>:<key>i<bytes>:<digits>" or "...s<bytes>:<text>", in a new C
  // string the caller frees; byte counts are of the UTF-8 text.
  tp_almacen_leer__deps: ['$TPAlmacen'],
  tp_almacen_leer: function(nombre) {
    var b = TPAlmacen.bases[UTF8ToString(nombre)];
    var partes = [];
    var campo = function(t) { return lengthBytesUTF8(t) + ':' + t; };
    if (b) b.datos.forEach(function(r, k) {
      if (!r || typeof r !== 'object') return;
      if (r.i && typeof r.v === 'number') partes.push(campo(k) + 'i' + campo(String(r.v | 0)));
      else if (!r.i && typeof r.v === 'string') partes.push(campo(k) + 's' + campo(r.v));
    });
    var texto = partes.join('');
    var n = lengthBytesUTF8(texto) + 1;
    var p = _malloc(n);
    stringToUTF8(texto, p, n);
    return p;
  },

  tp_almacen_poner__deps: ['$TPAlmacen'],
  tp_almacen_poner: function(nombre, clave, entero, valor, texto) {
    var b = TPAlmacen.bases[UTF8ToString(nombre)];
    if (!b) return;
    var k = UTF8ToString(clave);
    var r = entero ? {i: true, v: valor} : {i: false, v: UTF8ToString(texto)};
    b.datos.set(k, r);
    if (!b.escribible) return;
    try {
      var t = b.db.transaction('claves', 'readwrite');
      t.objectStore('claves').put(r, k);
      t.onerror = t.onabort = function() {
        b.escribible = false;
        TPAlmacen.aviso(b, 'IndexedDB refused a write (' + (t.error && t.error.name) + ')');
      };
    } catch (e) {
      b.escribible = false;
      TPAlmacen.aviso(b, 'IndexedDB refused a write (' + e.name + ')');
    }
  },

  tp_almacen_vaciar__deps: ['$TPAlmacen'],
  tp_almacen_vaciar: function(nombre) {
    var b = TPAlmacen.bases[UTF8ToString(nombre)];
    if (!b) return;
    b.datos.clear();
    if (!b.escribible) return;
    try {
      var t = b.db.transaction('claves', 'readwrite');
      t.objectStore('claves').clear();
      t.onerror = t.onabort = function() {
        b.escribible = false;
        TPAlmacen.aviso(b, 'IndexedDB refused to clear the profile (' + (t.error && t.error.name) + ')');
      };
    } catch (e) {
      b.escribible = false;
      TPAlmacen.aviso(b, 'IndexedDB refused to clear the profile (' + e.name + ')');
    }
  },

  tp_almacen_escribible__deps: ['$TPAlmacen'],
  tp_almacen_escribible: function(nombre) {
    var b = TPAlmacen.bases[UTF8ToString(nombre)];
    return b && b.escribible ? 1 : 0;
  },
});
