// The browser build in Debian's Chromium, served by trespicos-server --web: the scripted
// road through the scenes, the profile across a reload, the same deal as the desktop,
// touch at a phone's size, the numbers' symbols, and offline play after one load.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {servidor, navegador, tamanos, abrir, tp, donde, foto, escritorio, instalaciones} = require('./apoyo');

let srv, browser;

before(async () => {
  srv = await servidor();
  browser = await navegador();
});

after(async () => {
  if (browser) await browser.close();
  if (srv) await srv.parar();
});

// ?guion=1: frames only through window.tp, at the headless mode's step.
const url = (q) => srv.base + '?guion=1&' + q;

test('the road: consent, menu, a classic game lost and declined, back to the menu', async () => {
  const page = await abrir(browser, url('lang=es&perfil=camino&seed=11'), tamanos.telefono);
  await tp(page, 'wait 0.1');
  assert.equal((await tp(page, 'state')).scene, 'Inicio');
  await foto(page, 'telefono-inicio');
  await tp(page, 'tap button Acepto');
  await tp(page, 'wait 4');
  assert.equal((await tp(page, 'state')).scene, 'Menu');
  await foto(page, 'telefono-menu');
  await tp(page, 'tap button Clasico');
  await tp(page, 'wait 3');
  await tp(page, 'tap button CerrarAnuncio');
  await tp(page, 'wait 7');  // dealt, and the corner button answers
  const mesa = await tp(page, 'state');
  assert.equal(mesa.scene, 'Juego');
  assert.equal(mesa.table.phase, 2);  // in play
  await foto(page, 'telefono-mesa');
  await tp(page, 'tap button Salir');
  await tp(page, 'wait 1');
  assert.equal((await tp(page, 'state')).panel, 1);  // the continue offer
  await foto(page, 'telefono-oferta');
  await tp(page, 'tap button VideoNo');
  await tp(page, 'wait 1');
  const fin = await tp(page, 'state');
  assert.equal(fin.table.phase, 4);  // game over
  await foto(page, 'telefono-fin');
  // The game's end sent the records, asynchronously, to the server the page came from.
  for (let i = 0; i < 50 && !instalaciones(srv).includes(fin.prefs.id); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(instalaciones(srv).includes(fin.prefs.id), 'the records reached the server');
  await tp(page, 'wait 11');
  const menu = await tp(page, 'state');
  assert.equal(menu.scene, 'Menu');
  // A bad line answers as the headless mode does, and the game goes on.
  assert.match(await tp(page, 'tap button NoSuch'), /no active button named "NoSuch"/);
  // Every picture, sound and font was found and read.
  assert.deepEqual(page.consola.filter((l) => /pageerror|cannot read|refused|missing|no sound/.test(l)), []);
  await page.close();
});

test('the profile survives a reload, and another profile is another player', async () => {
  const primera = await abrir(browser, url('lang=en&perfil=recarga'), tamanos.hd);
  await tp(primera, 'wait 0.1');
  await tp(primera, 'tap button Acepto');
  await tp(primera, 'wait 4');
  const antes = (await tp(primera, 'state')).prefs;
  assert.ok(antes.id, 'an id was made at the first launch');
  await primera.reload({waitUntil: 'load'});
  await primera.waitForFunction('window.tpEstado === 1');
  await tp(primera, 'wait 0.1');
  const despues = await tp(primera, 'state');
  assert.deepEqual(despues.prefs, antes);
  await primera.close();
  const otra = await abrir(browser, url('lang=en&perfil=otro'), tamanos.hd);
  await tp(otra, 'wait 0.1');
  assert.notEqual((await tp(otra, 'state')).prefs.id, antes.id);
  await otra.close();
});

// The deal draws with a uniform draw of our own over mt19937_64, so the browser's libc++
// and the desktop's libstdc++ deal one seed alike.
test('a seed deals the same cards as on the desktop, for each game type', async () => {
  for (const tipo of [0, 1, 2]) {
    const [desk] = escritorio(['--scene', 'Juego', '--tipo', String(tipo), '--seed', '7', '--lang', 'en'],
                              'wait 5\nstate\n');
    const page = await abrir(browser, url(`lang=en&scene=Juego&tipo=${tipo}&seed=7&perfil=reparto${tipo}`),
                             tamanos.hd);
    await tp(page, 'wait 5');
    const web = await tp(page, 'state');
    for (const campo of ['phase', 'stage', 'score', 'stock', 'stockTop', 'waste', 'slots', 'clock'])
      assert.deepEqual(web.table[campo], desk.table[campo], `type ${tipo}: ${campo}`);
    assert.equal(web.prefs.id, desk.prefs.id, `type ${tipo}: the seeded installation id`);
    if (tipo === 1) await foto(page, 'hd-mesa-fun');
    await page.close();
  }
});

for (const [nombre, tamano] of [['telefono', tamanos.telefono], ['telefonoDePie', tamanos.telefonoDePie]]) {
  test(`touch at ${tamano.width}x${tamano.height}: buttons and a card pressed by a finger`, async () => {
    const page = await abrir(browser, url(`lang=es&perfil=toque-${nombre}&seed=3`), tamano);
    await tp(page, 'wait 0.1');
    let p = await donde(page, 'button Acepto');
    await page.touchscreen.tap(p.x, p.y);
    await tp(page, 'wait 4');
    assert.equal((await tp(page, 'state')).scene, 'Menu');
    p = await donde(page, 'button Fun');
    await page.touchscreen.tap(p.x, p.y);
    await tp(page, 'wait 3');
    // The interstitial on the way belongs to the advertising network, not to a scene.
    await tp(page, 'tap button CerrarAnuncio');
    await tp(page, 'wait 7');
    const mesa = await tp(page, 'state');
    assert.equal(mesa.scene, 'Juego');
    // A face-up card one above or below the waste pile's top.
    const top = mesa.table.waste[mesa.table.waste.length - 1];
    const n = mesa.table.slots.findIndex((s) => s && s.faceUp && s.touchable && Math.abs(s.value - top) === 1);
    if (n >= 0) {
      p = await donde(page, 'slot ' + n);
      await page.touchscreen.tap(p.x, p.y);
      await tp(page, 'wait 1');
      const jugada = await tp(page, 'state');
      assert.equal(jugada.table.slots[n], null, `slot ${n} was played`);
      assert.ok(jugada.table.score > 0);
    } else {
      p = await donde(page, 'button Salir');  // no card fits this deal: the corner button still answers
      await page.touchscreen.tap(p.x, p.y);
      await tp(page, 'wait 1');
      assert.equal((await tp(page, 'state')).panel, 1);
    }
    await foto(page, nombre + '-toque');
    await page.close();
  });
}

test('numbers carry the culture symbols ICU gives on the desktop', async () => {
  const page = await abrir(browser, url('lang=en&perfil=numeros'), tamanos.hd);
  const nbsp = '\u00a0', nnbsp = '\u202f', menos = '\u2212';
  const casos = [
    ['es-ES', 1234567, '1.234.567'], ['en-US', 1234567, '1,234,567'],
    ['fr-FR', 1234567, '1' + nnbsp + '234' + nnbsp + '567'], ['de-AT', 1234567, '1' + nbsp + '234' + nbsp + '567'],
    ['sv-SE', -1234, menos + '1' + nbsp + '234'], ['ru-RU', 1234, '1' + nbsp + '234'],
    ['ar-EG', -1234, '-1,234'], ['xx-YY', 1234567, '1,234,567'], ['', 1234567, '1,234,567'],
  ];
  for (const [cultura, n, esperado] of casos) {
    const t = await page.evaluate((c, v) => Module.ccall('tp_numero', 'string', ['string', 'number'], [c, v]),
                                  cultura, n);
    assert.equal(t, esperado, cultura);
  }
  await page.close();
});

test('screens at the phone sizes, a desktop size and in full HD', async () => {
  for (const [nombre, tamano] of [['telefono', tamanos.telefono], ['telefonoDePie', tamanos.telefonoDePie],
                                  ['hd', tamanos.hd], ['fullhd', tamanos.fullHd]]) {
    const page = await abrir(browser, url(`lang=en&perfil=foto-${nombre}&seed=5`), tamano);
    await tp(page, 'wait 0.1');
    await tp(page, 'tap button Acepto');
    await tp(page, 'wait 4');
    await foto(page, nombre + '-menu');
    for (const panel of ['PanelOpciones', 'PanelRecords', 'PanelLogros']) {
      await tp(page, 'tap button ' + panel);
      await tp(page, 'wait 0.7');
      assert.notEqual((await tp(page, 'state')).panel, -1, panel);
      await foto(page, `${nombre}-${panel}`);
      await tp(page, 'key escape');
      await tp(page, 'wait 0.7');
    }
    await tp(page, 'tap button Extremo');
    await tp(page, 'wait 3');
    await tp(page, 'tap button CerrarAnuncio');
    await tp(page, 'wait 2');
    await foto(page, nombre + '-mesa-extremo');
    await page.close();
  }
});

test('after one load the game plays offline', async () => {
  const propio = await servidor();
  const contexto = await browser.createBrowserContext();
  try {
    const base = propio.base + '?guion=1&lang=en&perfil=offline';
    const page = await abrir(browser, base, tamanos.hd, contexto);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker keeps what it fetches; one more load goes through it.
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction('window.tpEstado === 1');
    await propio.parar();
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction('window.tpEstado === 1', {timeout: 60000});
    await tp(page, 'wait 0.1');
    assert.equal((await tp(page, 'state')).scene, 'Inicio');
  } finally {
    await contexto.close();
  }
});

test('the page refits when the phone turns, as the desktop fits a window of that shape', async () => {
  const guion = 'wait 0.1\ntap button Acepto\nwait 4\nstate\n';
  const page = await abrir(browser, url('lang=en&perfil=giro'), tamanos.telefono);
  for (const linea of guion.trim().split('\n').slice(0, -1)) await tp(page, linea);
  for (const tamano of [tamanos.telefono, tamanos.telefonoDePie, tamanos.telefono]) {
    await page.setViewport(tamano);
    await tp(page, 'wait 0.2');
    const web = (await tp(page, 'state')).fit;
    const [desk] = escritorio(['--size', `${tamano.width}x${tamano.height}`], guion);
    for (const k of ['res2', 'desviox'])
      assert.ok(Math.abs(web[k] - desk.fit[k]) < 0.01, `${tamano.width}x${tamano.height} ${k}: ${web[k]} vs ${desk.fit[k]}`);
  }
  await page.close();
});

test('keys move the highlight, and a hidden page pauses the table as a lost focus does', async () => {
  const page = await abrir(browser, url('lang=en&perfil=teclas&scene=Juego&tipo=1&seed=4'), tamanos.hd);
  await tp(page, 'wait 7');
  assert.equal((await tp(page, 'state')).focus, null);
  await page.keyboard.press('ArrowUp');
  await tp(page, 'frames 2');
  assert.notEqual((await tp(page, 'state')).focus, null, 'the first key shows the highlight');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await tp(page, 'wait 0.5');
  assert.equal((await tp(page, 'state')).paused, true);
  await foto(page, 'hd-pausa');
  await page.close();
});

test('without IndexedDB, or on a full quota, the game plays on in memory and says so once', async () => {
  // A private window that has no IndexedDB at all.
  const contexto = await browser.createBrowserContext();
  try {
    const page = await contexto.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('no', 'SecurityError'); }});
    });
    const sin = await abrir(browser, url('lang=en&perfil=privado'), tamanos.hd, {newPage: async () => page});
    await tp(sin, 'wait 0.1');
    await tp(sin, 'tap button Acepto');
    await tp(sin, 'wait 4');
    assert.equal((await tp(sin, 'state')).scene, 'Menu');
    assert.equal(sin.consola.filter((l) => l.startsWith('store:')).length, 1, sin.consola.join('\n'));
    assert.match(sin.consola.find((l) => l.startsWith('store:')), /IndexedDB is not available/);
    // Nothing it cannot keep is handed out: no id for the score server.
    assert.equal(sin.consola.filter((l) => /this run's id cannot be stored/.test(l)).length <= 1, true);
  } finally {
    await contexto.close();
  }
  // A quota that refuses every write after the profile was read.
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    IDBObjectStore.prototype.put = function() { throw new DOMException('full', 'QuotaExceededError'); };
  });
  const lleno = await abrir(browser, url('lang=en&perfil=lleno'), tamanos.hd, {newPage: async () => page});
  await tp(lleno, 'wait 0.1');
  await tp(lleno, 'tap button Acepto');
  await tp(lleno, 'wait 4');
  assert.equal((await tp(lleno, 'state')).scene, 'Menu');
  const avisos = lleno.consola.filter((l) => l.startsWith('store:'));
  assert.equal(avisos.length, 1, lleno.consola.join('\n'));
  assert.match(avisos[0], /refused a write \(QuotaExceededError\)/);
  await lleno.close();
});

test('two fingers at once on the table are one touch: one card plays, the other finger presses nothing', async () => {
  // A deal whose first waste card has two face-up cards that fit it.
  for (let seed = 1; seed <= 40; ++seed) {
    const page = await abrir(browser, url(`lang=en&perfil=dedos${seed}&scene=Juego&tipo=0&seed=${seed}`),
                             tamanos.telefono);
    await tp(page, 'wait 7');
    const mesa = (await tp(page, 'state')).table;
    const top = mesa.waste[mesa.waste.length - 1];
    const caben = mesa.slots.map((s, i) => (s && s.faceUp && s.touchable && Math.abs(s.value - top) === 1 ? i : -1))
                      .filter((i) => i >= 0);
    if (caben.length < 2) {
      await page.close();
      continue;
    }
    const a = await donde(page, 'slot ' + caben[0]), b = await donde(page, 'slot ' + caben[1]);
    const cdp = await page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent',
                   {type: 'touchStart', touchPoints: [{x: a.x, y: a.y, id: 1}, {x: b.x, y: b.y, id: 2}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await tp(page, 'wait 1');
    const despues = (await tp(page, 'state')).table;
    const jugadas = caben.filter((i) => despues.slots[i] === null).length;
    assert.equal(jugadas, 1, `seed ${seed}: slots ${caben.slice(0, 2)} pressed together`);
    assert.equal(despues.score, 21);
    // The table takes one press a frame, as on the desktop: the second finger presses
    // nothing, so no miss (against the new top it would no longer fit).
    assert.equal(despues.perfect, true);
    await page.close();
    return;
  }
  assert.fail('no deal of the first 40 seeds has two cards fitting the first waste card');
});

// Stages cleared by the solver's touches until the roulette shows: null when a stage of
// this deal cannot be cleared.
async function hastaRuleta(page) {
  for (let etapa = 0; etapa < 4; ++etapa) {
    for (let i = 0; i < 40 && (await tp(page, 'state')).table.phase !== 2; ++i) {
      if ((await tp(page, 'state')).roulette) return true;
      await tp(page, 'wait 0.5');
    }
    const plan = await tp(page, 'solve');
    if (!/clearable: yes/.test(plan)) return false;
    // The whole plan in one call (the page reads every line of it), a frame after each touch.
    await tp(page, plan.split('\n').filter((l) => l.startsWith('tap ')).map((l) => l + '\nframes 1').join('\n'));
    await tp(page, 'wait 0.5');
  }
  return (await tp(page, 'state')).roulette !== null;
}

test('two fingers at once on the roulette pick one card', async () => {
  for (let seed = 1; seed <= 10; ++seed) {
    const page = await abrir(browser, url(`lang=en&perfil=ruleta${seed}&scene=Juego&tipo=0&seed=${seed}`),
                             tamanos.telefono);
    await tp(page, 'wait 7');
    if (!(await hastaRuleta(page))) {
      await page.close();
      continue;
    }
    for (let i = 0; i < 20 && (await tp(page, 'state')).roulette.picked === null; ++i) {
      // Pressed as soon as the cards are laid out and take touches.
      const a = await donde(page, 'roulette 2'), b = await donde(page, 'roulette 5');
      const cdp = await page.createCDPSession();
      await cdp.send('Input.dispatchTouchEvent',
                     {type: 'touchStart', touchPoints: [{x: a.x, y: a.y, id: 1}, {x: b.x, y: b.y, id: 2}]});
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await tp(page, 'frames 1');
      if ((await tp(page, 'state')).roulette.picked === null) await tp(page, 'wait 0.25');
    }
    const ruleta = (await tp(page, 'state')).roulette;
    assert.ok([2, 5].includes(ruleta.picked), `seed ${seed}: picked ${ruleta.picked}`);
    const antes = (await tp(page, 'state')).table.score;
    await foto(page, 'telefono-ruleta');
    await tp(page, 'wait 6');
    const despues = await tp(page, 'state');
    assert.equal(despues.table.score, antes + ruleta.slots[ruleta.picked].points, 'one prize paid');
    await page.close();
    return;
  }
  assert.fail('no deal of the first 10 seeds reached the roulette by the solver');
});

for (const video of ['gl', 'cpu']) {
  test(`a frame drawn again only where it changed shows what a whole drawing shows (${video})`, async () => {
    const page = await abrir(browser, url(`lang=en&perfil=parcial-${video}&scene=Juego&tipo=1&seed=11&video=${video}`),
                             tamanos.telefono);
    await tp(page, 'wait 7');
    const enParte = async () =>
      Number((await page.evaluate(() => Module.ccall('tp_banco_informe', 'string', [], []))).split(' ')[6]);
    const antes = await enParte();
    // Draws, flights, the waste pile's cards covered and the stock's count changing.
    for (let i = 0; i < 12; ++i) {
      await tp(page, i % 3 ? 'frames 3' : 'tap stock');
      const distintos = await page.evaluate(() => Module.ccall('tp_pixeles_distintos', 'number', [], []));
      assert.equal(distintos, 0, `step ${i}: pixels unlike a whole drawing`);
    }
    assert.ok(await enParte() >= antes + 6, 'the flights were drawn in part');
    await page.close();
  });
}

// The canvas's pixels (RGBA rows) as the page shows them, whichever context draws it.
async function pixeles(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copia = document.createElement('canvas');
    copia.width = c.width;
    copia.height = c.height;
    const g = copia.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let t = '';
    for (let i = 0; i < d.length; i += 0x8000) t += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(t);
  });
  return Buffer.from(b64, 'base64');
}

test('the CPU path draws the picture WebGL draws, and is chosen where WebGL is software', async () => {
  // The table mid-game and a panel over the menu, both ways at a phone's size.
  for (const [nombre, guion] of [['mesa', ['wait 7', 'tap stock', 'frames 3']],
                                 ['opciones', ['wait 0.1', 'tap button Acepto', 'wait 4', 'tap button PanelOpciones',
                                               'wait 0.7']]]) {
    const escena = nombre === 'mesa' ? '&scene=Juego&tipo=1' : '';
    const fotos = {};
    for (const video of ['gl', 'cpu']) {
      const page = await abrir(browser, url(`lang=en&perfil=igual-${nombre}-${video}&seed=11&video=${video}${escena}`),
                               tamanos.telefono);
      for (const l of guion) await tp(page, l);
      fotos[video] = await pixeles(page);
      await page.close();
    }
    const {gl, cpu} = fotos;
    assert.equal(gl.length, cpu.length);
    // Both sample the art bilinearly, WebGL from mipmaps: edges of art drawn smaller
    // than it was made differ a little, nothing more.
    let suma = 0, lejos = 0;
    for (let i = 0; i < gl.length; i += 4) {
      const d = Math.max(Math.abs(gl[i] - cpu[i]), Math.abs(gl[i + 1] - cpu[i + 1]), Math.abs(gl[i + 2] - cpu[i + 2]));
      suma += d;
      lejos += d > 48;
    }
    const n = gl.length / 4;
    console.log(`${nombre}: mean difference ${(suma / n).toFixed(2)}, ${(100 * lejos / n).toFixed(3)}% of pixels far`);
    assert.ok(suma / n < 3, `${nombre}: mean difference ${(suma / n).toFixed(2)}`);
    assert.ok(lejos / n < 0.005, `${nombre}: ${(100 * lejos / n).toFixed(2)}% of pixels far apart`);
  }
  // The choice: a software renderer's name brings the CPU path, a GPU's keeps WebGL.
  for (const [renderer, cpu] of [['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)', true],
                                 ['llvmpipe (LLVM 15.0.6, 256 bits)', true],
                                 ['ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0)', false],
                                 ['Adreno (TM) 740', false]]) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((nombre) => {
      const propio = WebGL2RenderingContext.prototype.getParameter;
      WebGL2RenderingContext.prototype.getParameter = function(p) {
        return p === 0x9246 || p === this.RENDERER ? nombre : propio.call(this, p);
      };
    }, renderer);
    const p = await abrir(browser, url('lang=en&perfil=eleccion&seed=11'), tamanos.telefono, {newPage: async () => page});
    const dicho = p.consola.filter((l) => /WebGL here draws in software/.test(l));
    assert.equal(dicho.length, cpu ? 1 : 0, renderer + ':\n' + p.consola.join('\n'));
    await tp(p, 'wait 0.5');
    const tipo = await p.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.getContext('2d') ? '2d' : 'webgl';
    });
    assert.equal(tipo, cpu ? '2d' : 'webgl', renderer);
    await p.close();
  }
});

test('the name field brings up the page keyboard box, and the server takes the name', async () => {
  // Nothing goes to the server before the privacy notice is accepted.
  const page = await abrir(browser, url('lang=en&perfil=nombre'), tamanos.telefono);
  await tp(page, 'wait 0.1');
  await tp(page, 'tap button Acepto');
  await tp(page, 'wait 4');
  assert.equal((await tp(page, 'state')).scene, 'Menu');
  await tp(page, 'tap button PanelOpciones');
  await tp(page, 'wait 0.7');
  const p = await donde(page, 'object TxtInputNombre');
  await page.touchscreen.tap(p.x, p.y);
  await tp(page, 'frames 2');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tp-texto', 'the hidden box has the focus');
  // What a phone's keyboard does to the box: letters in, one taken back.
  await page.keyboard.type('Rox');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('sa');
  await tp(page, 'frames 2');
  assert.equal((await tp(page, 'state')).texts.TxtNombreEntrante, 'Rosa');
  await page.keyboard.press('Enter');  // the name check waits for the server, as on the desktop
  await tp(page, 'wait 0.5');
  const s = await tp(page, 'state');
  assert.equal(s.prefs.nombre, 'Rosa');
  assert.equal(s.texts.TxtNombre, 'Rosa');
  await page.close();
});

test('without WebGL 2 the game draws on the CPU into a 2D canvas and plays the same', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const propio = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(tipo, ...resto) {
      return tipo === 'webgl2' || tipo === 'webgl' ? null : propio.call(this, tipo, ...resto);
    };
  });
  const cpu = await abrir(browser, url('lang=es&perfil=cpu&seed=11'), tamanos.telefono, {newPage: async () => page});
  assert.ok(cpu.consola.some((l) => /drawing on the CPU into a 2D canvas/.test(l)), cpu.consola.join('\n'));
  await tp(cpu, 'wait 0.1');
  await tp(cpu, 'tap button Acepto');
  await tp(cpu, 'wait 4');
  assert.equal((await tp(cpu, 'state')).scene, 'Menu');
  await foto(cpu, 'telefono-menu-cpu');
  // The felt covers the canvas: its middle is not the black of the bars.
  const medio = await cpu.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(c.width / 2, c.height / 2, 1, 1).data;
    return d[0] + d[1] + d[2];
  });
  assert.ok(medio > 30, 'the middle of the canvas is drawn');
  await cpu.close();
});

test('without lang= the game speaks the browser language and writes its numbers', async () => {
  for (const [idiomas, lang, pais] of [[['es-ES', 'es'], 'es', 'Spa'], [['de-AT', 'de'], 'de', null],
                                       [['en-GB'], 'en', 'Eng']]) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'languages', {get: () => l});
      Object.defineProperty(navigator, 'language', {get: () => l[0]});
    }, idiomas);
    const p = await abrir(browser, url(`perfil=idioma-${lang}`), tamanos.hd, {newPage: async () => page});
    await tp(p, 'wait 0.1');
    const s = await tp(p, 'state');
    const [desk] = escritorio(['--lang', idiomas[0]], 'wait 0.1\nstate\n');
    assert.equal(s.lang, desk.lang, idiomas[0]);
    assert.equal(s.pais, desk.pais, idiomas[0]);
    if (pais) assert.equal(s.pais, pais, idiomas[0]);
    await p.close();
  }
});
