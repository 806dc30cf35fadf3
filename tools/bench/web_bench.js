// The browser build's benchmark in Debian's headless Chromium (tools/bench-web.sh runs
// it): the busy table's time per frame inside the game and the frame pacing over 10 s of
// real-time play at a phone's size and in full HD, beside the desktop's CPU path in the
// same run; the time from navigation to the menu's first frame, cold and warm; what the
// page transfers; the page's memory after 10 games. Figures, not pass or fail.
'use strict';
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const apoyo = require('../../tests/web/apoyo');
const {servidor, navegador, tamanos, abrir, tp} = apoyo;

const segundos = Number(process.env.TP_BENCH_SECONDS || 10);
const dormir = (ms) => new Promise((r) => setTimeout(r, ms));

async function informe(page) {
  const t = await page.evaluate(() => Module.ccall('tp_banco_informe', 'string', [], []));
  const [frames, median, p99, mean, drawn, skipped, partial, composeMs, convertMs, pixels] = t.split(' ').map(Number);
  return {frames, median, p99, mean, drawn, skipped, partial, composeMs, convertMs, pixels};
}

// Where the CPU path's time goes, per present: compositing, the byte order, the copy
// to the canvas, and the share of the canvas composited.
function cpuCoste(r, antes, presentes, pintar, tamano) {
  const n = Math.max(1, presentes);
  const lienzo = Math.round(tamano.width * (tamano.deviceScaleFactor || 1)) *
                 Math.round(tamano.height * (tamano.deviceScaleFactor || 1));
  return `; per present: composite ${((r.composeMs - antes.composeMs) / n).toFixed(2)} ms, ` +
         `byte order ${((r.convertMs - antes.convertMs) / n).toFixed(2)} ms, copy to the canvas ${(pintar / n).toFixed(2)} ms, ` +
         `${(100 * (r.pixels - antes.pixels) / n / lienzo).toFixed(0)}% of the canvas`;
}

// `video`: the drawing the address asks for, 'gl' (WebGL 2) or 'cpu' (the compositor
// into a 2D canvas).
async function mesaOcupada(browser, srv, nombre, tamano, video) {
  const perfil = 'banco-' + tamano.width + '-' + video;
  const page = await abrir(browser, srv.base + `?lang=en&perfil=${perfil}&scene=Juego&tipo=1&seed=11&video=${video}`,
                           tamano);
  await dormir(6000);  // dealt
  await page.evaluate(() => {
    window.tpSaltos = [];
    let antes = 0;
    const paso = (t) => {
      if (antes) window.tpSaltos.push(t - antes);
      antes = t;
      window.tpPaso = requestAnimationFrame(paso);
    };
    window.tpPaso = requestAnimationFrame(paso);
    Module.ccall('tp_banco', null, ['number'], [1]);
    Module.tpPintarMs = 0;
  });
  const antes = await informe(page);
  await dormir(segundos * 1000);
  const r = await informe(page);
  const medido = await page.evaluate(() => {
    cancelAnimationFrame(window.tpPaso);
    Module.ccall('tp_banco', null, ['number'], [0]);
    return {saltos: window.tpSaltos, pintar: Module.tpPintarMs || 0};
  });
  await page.close();
  const {saltos, pintar} = medido;
  const peor = Math.max(...saltos);
  const presentes = r.drawn - antes.drawn;
  saltos.sort((a, b) => a - b);
  console.log(`  ${nombre.padEnd(22)} game time per frame: median ${r.median.toFixed(2)} ms, p99 ${r.p99.toFixed(2)} ms, ` +
              `mean ${r.mean.toFixed(2)} ms; ${((r.drawn - antes.drawn) / segundos).toFixed(1)} presents/s ` +
              `(${(100 * (r.partial - antes.partial) / Math.max(1, r.drawn - antes.drawn)).toFixed(0)}% drawn in part), ` +
              `${(saltos.length / segundos).toFixed(1)} page frames/s, median gap ${saltos[saltos.length >> 1].toFixed(1)} ms, ` +
              `worst gap ${peor.toFixed(1)} ms` +
              (video === 'cpu' ? cpuCoste(r, antes, presentes, pintar, tamano) : ''));
}

async function primerCuadro(browser, srv) {
  const medir = async (page) => page.evaluate(() => new Promise((resolve) => {
    const mirar = () => {
      let dibujados = 0;
      try {
        dibujados = Number(Module.ccall('tp_banco_informe', 'string', [], []).split(' ')[4]);
      } catch (e) {}
      if (dibujados > 0) resolve(performance.now());
      else requestAnimationFrame(mirar);
    };
    mirar();
  }));
  const contexto = await browser.createBrowserContext();
  const page = await contexto.newPage();
  await page.setViewport(tamanos.hd);
  const url = srv.base + '?lang=en&perfil=primero&scene=Menu';
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  const frio = await medir(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload({waitUntil: 'domcontentloaded'});
  const tibio = await medir(page);
  await contexto.close();
  console.log(`  first frame of the menu after navigation: cold ${frio.toFixed(0)} ms, warm ${tibio.toFixed(0)} ms`);
}

function transferencia() {
  let total = 0;
  const partes = [];
  for (const f of ['index.html', 'trespicos.js', 'trespicos.wasm', 'trespicos.data', 'sw.js', 'trespicos.webmanifest',
                   'icons/64.png']) {
    const bytes = fs.readFileSync(path.join(apoyo.web, f));
    const gz = f.endsWith('.png') ? bytes.length : zlib.gzipSync(bytes, {level: 6}).length;
    total += gz;
    partes.push(`${f} ${(gz / 1e6).toFixed(2)}`);
  }
  console.log(`  transfer (gzip, MB): ${(total / 1e6).toFixed(2)} = ${partes.join(', ')}`);
}

async function diezPartidas(browser, srv) {
  const page = await abrir(browser, srv.base + '?guion=1&lang=en&perfil=diez&seed=2', tamanos.telefono);
  await tp(page, 'wait 0.1');
  await tp(page, 'tap button Acepto');
  await tp(page, 'wait 4');
  for (let i = 0; i < 10; ++i)
    for (const l of ['tap button Clasico', 'wait 3', 'tap button CerrarAnuncio', 'wait 7', 'tap button Salir',
                     'wait 1', 'tap button VideoNo', 'wait 12'])
      await tp(page, l);
  const m = await page.evaluate(() => ({js: performance.memory ? performance.memory.usedJSHeapSize : 0,
                                        wasm: Module.HEAP8.length}));
  await page.close();
  console.log(`  after 10 games: JS heap ${(m.js / 1e6).toFixed(1)} MB, wasm memory ${(m.wasm / 1e6).toFixed(1)} MB`);
}

function escritorio() {
  const bin = path.join(process.env.TP_NATIVE_BUILD || path.join(__dirname, '..', '..', 'build'), 'trespicos-bench-render');
  for (const ancho of ['915', '1920']) {
    try {
      const salida = execFileSync(bin, ['--frames', '600', '--size', ancho],
                                  {encoding: 'utf8', env: {...process.env, SDL_VIDEODRIVER: 'offscreen'}});
      const linea = salida.split('\n').find((l) => l.includes('main thread')) || salida;
      console.log(`  desktop CPU path, ${ancho} wide: ${linea.trim()}`);
    } catch (e) {
      console.log(`  desktop CPU path, ${ancho} wide: could not run (${e.message.split('\n')[0]})`);
    }
  }
}

(async () => {
  const srv = await servidor();
  const browser = await navegador();
  try {
    console.log('browser build, headless Chromium (its WebGL 2 is SwiftShader):');
    for (const video of ['gl', 'cpu']) {
      await mesaOcupada(browser, srv, `${video} phone 915x412 @2.625`, tamanos.telefono, video);
      await mesaOcupada(browser, srv, `${video} full HD 1920x1080`, tamanos.fullHd, video);
    }
    escritorio();
    await primerCuadro(browser, srv);
    transferencia();
    await diezPartidas(browser, srv);
  } finally {
    await browser.close();
    await srv.parar();
  }
})();
