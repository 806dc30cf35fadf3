// What the browser tests share: the score server serving the browser build on a loopback
// port, Debian's Chromium driven by puppeteer-core (never a browser a package
// downloads), and pages opened at a phone's or a desktop's size.
'use strict';
const {spawn, execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const raiz = path.resolve(__dirname, '..', '..');
const web = path.resolve(process.env.TP_WEB_WWW || path.join(raiz, 'build-web', 'www'));
const nativo = path.resolve(process.env.TP_NATIVE_BUILD || path.join(raiz, 'build'));
const fotos = path.resolve(process.env.TP_WEB_SHOTS || path.join(raiz, 'build-web', 'shots'));
const chromium = process.env.TP_CHROMIUM || '/usr/bin/chromium';

// trespicos-server --web on a free port; resolves once it listens.
function servidor(extra = []) {
  const carpeta = fs.mkdtempSync(path.join(os.tmpdir(), 'tp-web-'));
  const bin = path.join(nativo, 'src', 'server', 'trespicos-server');
  const proc = spawn(bin, ['--port', '0', '--rate-limit', '0', '--db', path.join(carpeta, 'scores.db'),
                           '--web', web, ...extra], {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let err = '';
    const tiempo = setTimeout(() => reject(new Error('the server did not start: ' + err)), 10000);
    proc.stderr.on('data', (d) => {
      err += d;
      const m = /listening on [^\s]*:(\d+)/.exec(err);
      if (m) {
        clearTimeout(tiempo);
        resolve({
          puerto: Number(m[1]),
          base: 'http://127.0.0.1:' + m[1] + '/',
          carpeta,
          registro: () => err,
          parar: () => new Promise((r) => { proc.once('exit', r); proc.kill('SIGTERM'); }),
        });
      }
    });
    proc.once('exit', (code) => reject(new Error('the server ended (' + code + '): ' + err)));
  });
}

// Chromium headless with WebGL 2 on SwiftShader, none of its own network traffic.
function navegador() {
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
  // The sandbox needs user namespaces that root does not get here.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, headless: true, args});
}

const tamanos = {
  telefono: {width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
  telefonoDePie: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
  hd: {width: 1280, height: 720, deviceScaleFactor: 1},
  fullHd: {width: 1920, height: 1080, deviceScaleFactor: 1},
};

// A page at `tamano` on `url`, once the game has started; its console kept in `consola`.
// `contexto` (a browser context, or anything with newPage) makes the page.
async function abrir(browser, url, tamano, contexto) {
  const page = await (contexto || browser).newPage();
  page.consola = [];
  page.on('console', (m) => page.consola.push(m.text()));
  page.on('pageerror', (e) => page.consola.push('pageerror: ' + e.message));
  await page.setViewport(tamano);
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction('window.tpEstado === 1 || window.tpEstado === 3', {timeout: 60000});
  const estado = await page.evaluate('window.tpEstado');
  if (estado !== 1) throw new Error('the game did not start: ' + page.consola.join('\n'));
  return page;
}

// One headless command; `state` is parsed.
async function tp(page, linea) {
  const salida = await page.evaluate((l) => window.tp(l), linea);
  if (linea === 'state') return JSON.parse(salida);
  return salida;
}

async function donde(page, que) {
  const t = await page.evaluate((q) => Module.ccall('tp_donde', 'string', ['string'], [q]), que);
  if (!t) throw new Error('nothing on screen for ' + que);
  const [x, y] = t.split(' ').map(Number);
  return {x, y};
}

async function foto(page, nombre) {
  fs.mkdirSync(fotos, {recursive: true});
  const archivo = path.join(fotos, nombre + '.png');
  await page.screenshot({path: archivo});
  return archivo;
}

// The installations the server has stored (its SQLite file, read with Python's sqlite3).
function instalaciones(srv) {
  const db = path.join(srv.carpeta, 'scores.db');
  const py = 'import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nprint("\\n".join(r[0] for r in c.execute("select id from installation")))';
  return execFileSync('python3', ['-c', py, db], {encoding: 'utf8'}).split('\n').filter(Boolean);
}

// The desktop's headless mode for the same script, one state line per `state`.
function escritorio(flags, guion) {
  const carpeta = fs.mkdtempSync(path.join(os.tmpdir(), 'tp-desk-'));
  const salida = execFileSync(path.join(nativo, 'trespicos'), ['--headless', '--data-dir', carpeta, ...flags],
                              {input: guion, encoding: 'utf8'});
  return salida.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
}

module.exports = {servidor, navegador, tamanos, abrir, tp, donde, foto, escritorio, instalaciones, web, fotos};
