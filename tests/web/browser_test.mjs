// The browser build in a real browser: Debian's Chromium, headless, as a phone (412 x 915
// CSS pixels at a device pixel ratio of 2.625, touch), driven through the DevTools
// protocol, the site served compressed as a host should (tools/serve_web.py). Checks the
// published folder, the loading screen (name and art before the game, no layout shift),
// the start screen and its play button, a finger's tap starting level 1, one pause and one
// resume per trip to the background, the autoplay address winning level 1, progress
// surviving a reload and a tab closed on the success screen, a second visit playing with
// the network off, WebGL2 in use and a console free of errors, GL warnings and other
// warnings; reports load and frame times. At every viewport (three phones, one turned
// sideways, a desktop page) a frame of play is held against the desktop build's frame of
// the same seed, script and number, and PLAY is tapped (phones) or clicked with a mouse
// (the desktop page).
//
//   node tests/web/browser_test.mjs [SITE_DIR]     (default: build-web)
// CHROMIUM names the browser when `chromium` on PATH is not the one; OUT_DIR keeps the
// screenshots (default: build-emscripten/test-output, outside the published folder);
// PLUNGER_EXE the desktop build (default: build/plunger, which scripts/test makes), run
// under Xvfb.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { findChromium, startServer } from './site_server.mjs';
import { desktopFrame, startDisplay } from './desktop_frames.mjs';
import { comparePictures, firstRowOf, lightShare } from './picture_compare.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web'));
const outDir = path.resolve(process.env.OUT_DIR || path.join(here, '..', '..', 'build-emscripten', 'test-output'));
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const PLAY_GREEN = [0x4d, 0xdb, 0x76];
/// The dark blue behind the HUD's settings button and coins.
const HUD_BLUE = [62, 80, 125];
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
/// Where the picture of every viewport is taken: three phones, one of them sideways, and a
/// desktop browser's page (no touch, so PLAY is clicked with the mouse there).
const VIEWPORTS = [
  { name: '412x915@2.625', width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  { name: '360x800@2', width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '390x844@3', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: '915x412@2.625', width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true },
  { name: 'desktop 1280x800', width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
];
/// A frame of play: PLAY pressed once the start screen is up, then the ride to the first
/// stage, the same way on both builds (a scripted run steps 1/60 s a frame).
const PICTURE = { seed: 7, script: 'wait-seconds 1\ntap-ui PlayButton\nwait 400\n', frame: 159 };
/// Shares a frame must reach against the desktop's to pass.
const PICTURE_MATCH = 0.85;

let failures = 0;
const report = {};
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures += 1;
  return ok;
}

/// Console lines of one page load, with a way to wait for one that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.warnings = [];
    this.glWarnings = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.type(), m.text()));
    // With where it was thrown: a bare "Exception" (one from the game's code) says nothing else.
    page.on('pageerror', (e) => this.add('error', 'page error: ' + (e.stack || e.message)));
  }
  add(type, text) {
    this.lines.push(text);
    if (type === 'error') this.errors.push(text);
    if (type === 'warn' || type === 'warning') this.warnings.push(text);
    // What the browser says of a refused GL call ("[.WebGL-0x...]GL_INVALID_OPERATION: ...").
    if (/WebGL|GL_INVALID|GL_OUT_OF|glBlitFramebuffer/.test(text)) this.glWarnings.push(text);
    this.waiters = this.waiters.filter((w) => !(w.test(text) && (w.resolve(text), true)));
  }
  waitFor(test, seconds, what) {
    const found = this.lines.find((l) => test(l));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} in the console within ${seconds} s`)), seconds * 1000);
      this.waiters.push({ test, resolve: (t) => { clearTimeout(timer); resolve(t); } });
    });
  }
}

const eventLine = (name) => (line) => line.startsWith('{') && line.includes(`"event":"${name}"`);

// Layout shifts of the page's whole life, summed as the browser scores them.
function watchLayoutShift() {
  window.plungerLayoutShift = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (!e.hadRecentInput) window.plungerLayoutShift += e.value;
  }).observe({ type: 'layout-shift', buffered: true });
}

// The loading bar's every value with its time, and when each game file finished coming.
function watchLoadingBar() {
  window.plungerBar = [];
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.getElementById('bar');
    if (!bar) return;
    new MutationObserver(() => window.plungerBar.push({ t: performance.now(), v: +bar.getAttribute('aria-valuenow') }))
      .observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
  });
}

// The emulated phone network of the loading checks: 4 Mbit/s down, 100 ms round trip.
const SLOW_4G = { download: 4e6 / 8, upload: 3e6 / 8, latency: 100 };

async function openGame(browser, url, { context = browser, network = null, viewport = PHONE } = {}) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchLayoutShift);
  await page.evaluateOnNewDocument(watchLoadingBar);
  if (viewport.isMobile) {
    await page.emulate({ viewport, userAgent: PHONE_AGENT });
  } else {
    await page.setViewport(viewport);
  }
  if (network) await page.emulateNetworkConditions(network);
  const log = new Console(page);
  await page.goto(url, { waitUntil: 'load' });
  return { page, log };
}

/// The canvas's drawing-buffer size on a page of `viewport`: the whole screen on a
/// portrait one, a centred 9:16 band on anything wider, at the device pixel ratio.
function canvasPixels(viewport) {
  let w = viewport.width, h = viewport.height;
  if (w / h > 0.6) {
    w = h * 9 / 16;
    if (w > viewport.width) { w = viewport.width; h = w * 16 / 9; }
  }
  return { width: Math.round(w * viewport.deviceScaleFactor), height: Math.round(h * viewport.deviceScaleFactor) };
}

/// The canvas's place on the page, in CSS pixels.
function canvasRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
}

/// A tab closed on the success screen (no unload handlers run, as a phone ends an app) at
/// each of `delays` ms after the win, each in a profile of its own played at once: the
/// next visit must start the next level. Returns the level each next visit started.
async function levelsAfterAWinClosedEarly(browser, url, delays) {
  return Promise.all(delays.map(async (ms) => {
    const context = await browser.createBrowserContext();
    try {
      const emulate = async (page) => {
        await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
        return new Console(page);
      };
      const page = await context.newPage();
      const log = await emulate(page);
      await page.goto(url + '?autoplay=1&levels=1&seed=1', { waitUntil: 'load' });
      await log.waitFor(eventLine('GamePostSucceed'), 1200, 'the win of level 1');
      await new Promise((r) => setTimeout(r, ms));
      await page.close({ runBeforeUnload: false });
      const next = await context.newPage();
      const nextLog = await emulate(next);
      await next.goto(url + '?autoplay=1&levels=1&seed=1', { waitUntil: 'load' });
      const start = await nextLog.waitFor(eventLine('analytics:level_start'), 300, 'level_start of the next visit');
      const level = /"level_number":(\d+)/.exec(start);
      await next.close();
      return { ms, level: level ? +level[1] : -1, errors: [...log.errors, ...nextLog.errors] };
    } catch (e) {
      return { ms, level: -1, errors: [], failure: e.message };
    } finally {
      await context.close();
    }
  }));
}

async function waitForFrames(page, frames, seconds) {
  await page.waitForFunction((n) => window.plungerStats && window.plungerStats.frames >= n, { timeout: seconds * 1000 }, frames);
}

/// Where the play button's green is in a screenshot: centre and share of the lower middle.
async function findPlayButton(page, png) {
  return page.evaluate(async (b64, green) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, image.width, image.height);
    let count = 0, sx = 0, sy = 0;
    const x0 = Math.floor(width * 0.1), x1 = Math.ceil(width * 0.9);
    const y0 = Math.floor(height * 0.45), y1 = Math.ceil(height * 0.95);
    for (let y = y0; y < y1; y += 2) {
      for (let x = x0; x < x1; x += 2) {
        const i = (y * width + x) * 4;
        if (Math.abs(data[i] - green[0]) < 40 && Math.abs(data[i + 1] - green[1]) < 40 && Math.abs(data[i + 2] - green[2]) < 40) {
          count += 1; sx += x; sy += y;
        }
      }
    }
    const scanned = Math.ceil((x1 - x0) / 2) * Math.ceil((y1 - y0) / 2);
    return { width, height, share: count / scanned, x: count ? sx / count : -1, y: count ? sy / count : -1 };
  }, Buffer.from(png).toString('base64'), PLAY_GREEN);
}

/// Shares of a screenshot's pixels that pass each test, each over its band of rows
/// (fractions of the height): {name: [y0, y1, 'r,g,b => bool']}.
async function colourShares(page, png, tests) {
  return page.evaluate(async (b64, tests) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, image.width, image.height);
    const out = {};
    for (const [name, [y0, y1, body]] of Object.entries(tests)) {
      const passes = new Function('r', 'g', 'b', 'return ' + body);
      let hit = 0, all = 0;
      for (let y = Math.floor(height * y0); y < Math.ceil(height * y1); y += 2) {
        for (let x = 0; x < width; x += 2) {
          const i = (y * width + x) * 4;
          all += 1;
          if (passes(data[i], data[i + 1], data[i + 2])) hit += 1;
        }
      }
      out[name] = all ? hit / all : 0;
    }
    return out;
  }, Buffer.from(png).toString('base64'), tests);
}

/// The answer's headers for `url` asked with Accept-Encoding `encoding` (body unread).
function headersOf(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': encoding } }, (response) => {
      response.resume();
      resolve({ status: response.statusCode, ...response.headers });
    }).on('error', reject);
  });
}

/// Every file of the published folder, relative to it.
function siteFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? siteFiles(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

/// Desktop frames of the picture script at every viewport's canvas size, one run after
/// the other on one virtual display; a promise for each viewport's PNG.
async function startDesktopFrames() {
  const exe = path.resolve(process.env.PLUNGER_EXE || path.join(here, '..', '..', 'build', 'plunger'));
  const failed = (why) => Object.fromEntries(VIEWPORTS.map((v) => {
    const p = Promise.reject(new Error(why));
    p.catch(() => {});
    return [v.name, p];
  }));
  if (!fs.existsSync(exe)) return { frames: failed(`${exe} is missing: run scripts/test first (or set PLUNGER_EXE)`), stop() {} };
  const screen = await startDisplay(1280, 2600);
  if (!screen) return { frames: failed('Xvfb did not start (apt-get install xvfb)'), stop() {} };
  const frames = {};
  let previous = Promise.resolve();
  for (const v of VIEWPORTS) {
    const { width, height } = canvasPixels(v);
    const run = previous.catch(() => {}).then(() => desktopFrame({
      exe, display: screen.display, seed: PICTURE.seed, script: PICTURE.script, width, height, frame: PICTURE.frame,
    }));
    run.catch(() => {});
    frames[v.name] = previous = run;
  }
  return { frames, stop: () => previous.catch(() => {}).then(() => screen.stop()) };
}

/// At one viewport, in a browser context of its own (no saved progress): the picture
/// script's frame against the desktop's, then PLAY pressed as a player there would.
async function checkViewport(browser, url, viewport, desktopPng, logs) {
  const context = await browser.createBrowserContext();
  const file = viewport.name.replace(/[^0-9a-z@.]+/gi, '-');
  try {
    const query = `?seed=${PICTURE.seed}&frames=${PICTURE.frame + 1}&commands=${encodeURIComponent(PICTURE.script)}`;
    const { page, log } = await openGame(context, url + query, { viewport });
    logs.push(log);
    await waitForFrames(page, PICTURE.frame + 1, 600);
    // The run ends with that frame, which stays on the canvas.
    await new Promise((r) => setTimeout(r, 250));
    const drawn = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return { frames: window.plungerStats.frames, width: canvas.width, height: canvas.height };
    });
    const pixels = canvasPixels(viewport);
    check(drawn.width === pixels.width && drawn.height === pixels.height,
      `${viewport.name}: the canvas has the screen's device pixels`, `${drawn.width}x${drawn.height}, ${pixels.width}x${pixels.height} expected`);
    const rect = await canvasRect(page);
    const png = await page.screenshot({ clip: rect, path: path.join(outDir, `play-${file}.png`) });
    let expected = null;
    try {
      expected = await desktopPng;
      fs.writeFileSync(path.join(outDir, `play-${file}-desktop.png`), expected);
    } catch (e) {
      check(false, `${viewport.name}: the desktop build's frame to compare with`, e.message);
    }
    if (expected) {
      const c = await comparePictures(page, png, expected);
      const sized = Math.abs(c.width - c.expectedWidth) <= 2 && Math.abs(c.height - c.expectedHeight) <= 2;
      check(drawn.frames === PICTURE.frame + 1 && sized && c.dark < 0.3 && c.colours >= 8 && c.matching >= PICTURE_MATCH,
        `${viewport.name}: frame ${PICTURE.frame} of play looks as the desktop build draws it`,
        `${(c.matching * 100).toFixed(1)}% of blocks alike (at least ${PICTURE_MATCH * 100}%), ` +
        `${(c.dark * 100).toFixed(1)}% black, ${c.colours} colours, ${c.width}x${c.height} against ${c.expectedWidth}x${c.expectedHeight}, ` +
        `${drawn.frames} frames run`);
      report.pictureMatch = { ...report.pictureMatch, [viewport.name]: +c.matching.toFixed(3) };
    }
    await page.close();

    // PLAY, by a finger on a phone and by the mouse on the desktop page.
    const { page: start, log: startLog } = await openGame(context, url, { viewport });
    logs.push(startLog);
    await waitForFrames(start, 40, 300);
    const shot = await start.screenshot({ path: path.join(outDir, `start-${file}.png`) });
    // Beside the game's band: a phone held sideways is told to turn; a desktop page is not.
    const band = await canvasRect(start);
    if (band.x >= 40) {
      const bar = await start.screenshot({ clip: { x: 0, y: 0, width: band.x, height: viewport.height } });
      const light = await lightShare(start, bar);
      if (viewport.isLandscape) {
        check(light > 0.01, `${viewport.name}: the bar beside the game says to turn the phone`, `${(light * 100).toFixed(1)}% of it light`);
      } else {
        check(light === 0, `${viewport.name}: the bars beside the game stay black`, `${(light * 100).toFixed(2)}% of them light`);
      }
    }
    const button = await findPlayButton(start, shot);
    const how = viewport.hasTouch ? 'a tap' : 'a mouse click';
    if (check(button.share > 0.002, `${viewport.name}: the start screen shows the play button`, `${(button.share * 100).toFixed(2)}% green`)) {
      const at = { x: button.x / viewport.deviceScaleFactor, y: button.y / viewport.deviceScaleFactor };
      if (viewport.hasTouch) await start.touchscreen.tap(at.x, at.y);
      else await start.mouse.click(at.x, at.y);
      const started = await startLog.waitFor(eventLine('GameStarted'), 30, 'GameStarted').then(() => '', (e) => e.message);
      check(!started, `${viewport.name}: ${how} on PLAY starts the game`, started);
      // A phone's first tap asks for the whole screen; a desktop page's click leaves it be.
      const full = await start.waitForFunction(() => document.fullscreenElement !== null, { timeout: viewport.hasTouch ? 10000 : 3000 })
        .then(() => true, () => false);
      check(full === viewport.hasTouch, `${viewport.name}: ${viewport.hasTouch ? 'the first tap takes the whole screen' : 'a click leaves the page as it is'}`,
        `full screen ${full ? 'on' : 'off'}`);
    }
    await start.close();
  } finally {
    await context.close();
  }
}

/// A phone with a notch and a home bar (390x844 @3, 47 and 34 CSS pixels of them, as the
/// page's env(safe-area-inset-*) says): the HUD along the top (the settings button and
/// the coins on their dark blue) moves down by the notch, to just below it.
async function checkSafeArea(browser, url, logs) {
  const viewport = VIEWPORTS.find((v) => v.name === '390x844@3');
  const notch = { top: 47, bottom: 34, left: 0, right: 0 };
  const hudTop = async (insets) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.emulate({ viewport, userAgent: PHONE_AGENT });
      if (insets) {
        const session = await page.createCDPSession();
        await session.send('Emulation.setSafeAreaInsetsOverride', { insets });
      }
      const log = new Console(page);
      logs.push(log);
      await page.goto(url, { waitUntil: 'load' });
      await waitForFrames(page, 40, 300);
      const top = await page.screenshot({
        path: path.join(outDir, `start-390x844@3-${insets ? 'notch' : 'no-notch'}.png`),
        clip: { x: 0, y: 0, width: viewport.width, height: viewport.height / 4 },
      });
      return await firstRowOf(page, top, HUD_BLUE);
    } finally {
      await context.close();
    }
  };
  const plain = await hudTop(null), notched = await hudTop(notch);
  const notchPixels = notch.top * viewport.deviceScaleFactor;
  check(plain >= 0 && notched >= notchPixels && Math.abs(notched - plain - notchPixels) <= 6,
    '390x844@3 with a notch: the HUD along the top moves down below it',
    `its top at pixel row ${plain} without a notch, ${notched} with one ${notchPixels} rows deep`);
}

/// A page on its way out still runs frames until the next one comes (a reload or a link
/// waits on the network): the run ends when the browser says the page goes, at once and
/// with no error.
async function checkLeaving(browser, url, logs) {
  const { page, log } = await openGame(browser, url);
  logs.push(log);
  try {
    await waitForFrames(page, 40, 300);
    const errorsBefore = log.errors.length;
    const frames = await page.evaluate(async () => {
      const before = window.plungerStats.frames;
      window.dispatchEvent(new Event('beforeunload'));
      await new Promise((r) => setTimeout(r, 1500));
      return { before, after: window.plungerStats.frames };
    });
    const errors = log.errors.slice(errorsBefore);
    check(frames.after <= frames.before + 1 && errors.length === 0, 'a page going away ends the run at once, with no error',
      `frames ${frames.before} then ${frames.after}; ${errors.join(' | ') || 'no error'}`);
  } finally {
    await page.close();
  }
}

async function main() {
  for (const f of ['index.html', 'game.js', 'game.wasm', 'game.data']) {
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: run scripts/web --no-serve`);
  }
  fs.mkdirSync(outDir, { recursive: true });
  const wasm = fs.statSync(path.join(site, 'game.wasm')).size, data = fs.statSync(path.join(site, 'game.data')).size;
  report.sizeMiB = +((wasm + data) / 1048576).toFixed(2);
  check(wasm + data <= 8 * 1048576, 'game.wasm + game.data at most 8 MiB', `${report.sizeMiB} MiB`);
  // The published folder: the site and nothing else, every text file with its two copies.
  const files = siteFiles(site);
  const stray = files.filter((f) => !/^(index\.html|sw\.js|manifest\.webmanifest|game\.(js|wasm|data)|icons\/[\w-]+\.png)(\.br|\.gz)?$/.test(f));
  const uncompressed = files.filter((f) => !/\.(br|gz|png)$/.test(f) && !(files.includes(f + '.br') && files.includes(f + '.gz')));
  check(stray.length === 0 && uncompressed.length === 0, 'the published folder holds the site alone, with .br and .gz copies',
    `${files.length} files; stray: ${stray.slice(0, 5).join(', ') || 'none'}; without copies: ${uncompressed.join(', ') || 'none'}`);
  const brotli = files.filter((f) => f.endsWith('.br') || f.endsWith('.png'))
    .reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
  report.siteBrotliBytes = brotli;
  check(brotli <= 1.2e6, 'the whole site at most 1.2 MB with brotli', `${brotli} bytes`);

  const { server, url } = await startServer(site);
  {
    const br = await headersOf(url + 'game.wasm?v=1', 'gzip, deflate, br');
    const gz = await headersOf(url + 'game.data', 'gzip');
    const plain = await headersOf(url + 'game.js', '');
    check(br['content-encoding'] === 'br' && br['content-type'] === 'application/wasm' && /immutable/.test(br['cache-control']) &&
      gz['content-encoding'] === 'gzip' && plain['content-encoding'] === undefined && /^text\/javascript/.test(plain['content-type']),
      'the server sends the compressed copies with their Content-Encoding and the file\'s own type',
      `wasm ${br['content-encoding']} ${br['content-type']}, data ${gz['content-encoding']}, js ${plain['content-encoding'] || 'identity'} ${plain['content-type']}`);
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plunger-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-dev-shm-usage', '--mute-audio', '--no-default-browser-check',
    // As on a phone: no sound before the first touch.
    '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, protocolTimeout: 600000 });
  const logs = [];
  const allErrors = [], allWarnings = [];
  const desktop = await startDesktopFrames();
  try {
    // 0. The world at every viewport, and PLAY pressed there.
    for (const viewport of VIEWPORTS) await checkViewport(browser, url, viewport, desktop.frames[viewport.name], logs);
    await checkSafeArea(browser, url, logs);
    await checkLeaving(browser, url, logs);
    // 1. The loading screen on a phone's network, the start screen, and a finger on its play button.
    {
      const { page, log } = await openGame(browser, url, { network: SLOW_4G });
      // The page is up; the game's files are still on their way.
      const loadingPng = await page.screenshot({ path: path.join(outDir, 'loading.png') });
      const look = await colourShares(page, loadingPng, {
        purple: [0, 1, 'b > r + 40 && b > g + 60'],
        title: [0.4, 0.65, 'r > 235 && g > 235 && b > 235'],
        cup: [0.25, 0.55, 'r > 180 && g < 120 && b < 130'],
      });
      check(look.purple > 0.6 && look.title > 0.003 && look.cup > 0.005,
        'while loading, the page shows the game\'s name and its plunger on purple',
        Object.entries(look).map(([k, v]) => `${k} ${(v * 100).toFixed(1)}%`).join(', '));
      await waitForFrames(page, 1, 120);
      await page.emulateNetworkConditions(null);
      const bar = await page.evaluate(() => ({
        values: window.plungerBar,
        ends: Object.fromEntries(performance.getEntriesByType('resource').filter((e) => /game\.(wasm|data|js)\?/.test(e.name))
          .map((e) => [e.name.split('/').pop().split('?')[0], e.responseEnd])),
      }));
      const full = bar.values.find((s) => s.v === 100);
      const lastEnd = Math.max(...Object.values(bar.ends));
      const between = bar.values.filter((s) => s.v > 0 && s.v < 100).length;
      const steady = bar.values.every((s, i) => i === 0 || s.v >= bar.values[i - 1].v);
      check(Object.keys(bar.ends).length === 3 && steady && between > 0 && !!full && full.t >= lastEnd,
        'the loading bar counts every file: it climbs, and is full only once the last one is in',
        `${bar.values.length} values, ${between} of them between empty and full, ` +
        `full at ${full ? Math.round(full.t) : '-'} ms, the last file in at ${Math.round(lastEnd)} ms`);
      // The browser's own start (its GPU process, the software rasteriser) lands on this
      // first load; it is reported, and the limit applies to the loads of a running browser.
      const first = await page.evaluate(() => window.plungerStats.firstFrameMs);
      report.coldBrowserFirstFrameMs = Math.round(first);
      report.startup = await page.evaluate(() => Object.fromEntries([
        ...performance.getEntriesByType('resource').filter((e) => /game\.(wasm|data)\?/.test(e.name))
          .map((e) => [e.name.split('/').pop().split('?')[0] + ' loaded', Math.round(e.responseEnd)]),
        ...performance.getEntriesByType('mark').filter((m) => m.name.startsWith('plunger-'))
          .map((m) => [m.name.slice(8), Math.round(m.startTime)]),
      ]));

      const gl = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const context = canvas.getContext('webgl2');
        return {
          webgl2: !!context && canvas.getContext('webgl') === null,
          version: context ? context.getParameter(context.VERSION) : '',
          width: canvas.width, height: canvas.height,
        };
      });
      report.gl = gl.version;
      check(gl.webgl2 && gl.version.includes('WebGL 2.0'), 'the canvas draws with WebGL2', gl.version);
      check(gl.width === Math.round(412 * 2.625) && gl.height === Math.round(915 * 2.625),
        'the canvas fills the screen at the device pixel ratio', `${gl.width}x${gl.height}`);

      // The start screen's button pulses in after a moment.
      await waitForFrames(page, 40, 300);
      const png = await page.screenshot({ path: path.join(outDir, 'start.png') });
      const button = await findPlayButton(page, png);
      const placed = button.share > 0.004 && Math.abs(button.x / button.width - 0.5) < 0.1 &&
        button.y / button.height > 0.55 && button.y / button.height < 0.9;
      check(placed, 'the start screen shows the green play button in the lower middle',
        `centre ${(button.x / button.width).toFixed(2)}, ${(button.y / button.height).toFixed(2)} of the screen, ${(button.share * 100).toFixed(1)}% green`);

      const tapAt = placed ? { x: button.x / PHONE.deviceScaleFactor, y: button.y / PHONE.deviceScaleFactor }
                           : { x: PHONE.width / 2, y: PHONE.height * 0.7 };
      // The game's output exists from the start; its context is made at the first touch.
      const audioState = () => page.evaluate(() => {
        const outputs = (window.Module && Module.plungerAudioOutputs || []).filter(Boolean);
        return outputs.length ? (outputs[0].context ? outputs[0].context.state : 'not made') : null;
      });
      const soundBefore = await audioState();
      if (soundBefore !== null) {
        check(soundBefore === 'not made', 'no audio context before the first touch (the start does not pay for a silent one)',
          `audio ${soundBefore} before the tap`);
      }
      await page.touchscreen.tap(tapAt.x, tapAt.y);
      try {
        await log.waitFor(eventLine('GameStarted'), 60, 'GameStarted');
        check(true, 'a touch tap on the play button starts level 1');
      } catch (e) {
        check(false, 'a touch tap on the play button starts level 1', e.message);
      }
      const start = await log.waitFor(eventLine('analytics:level_start'), 60, 'level_start').catch((e) => e.message);
      check(start.includes('"level_number":1'), 'the started level is level 1', start);
      if (soundBefore === null) {
        console.log('note this build has no sound output; the first-touch sound check does not apply');
      } else {
        // Whether a context may start before a gesture is the browser's call (headless
        // Chromium lets it); what the page owes is to resume it on the first touch.
        const soundAfter = await audioState();
        const registered = await page.evaluate(() => (Module.plungerAudioOutputs || []).filter(Boolean)
          .every((o) => window.plungerAudio && window.plungerAudio.contexts.includes(o.context)));
        check(registered && soundAfter === 'running',
          'sound runs after the first touch (the page resumes the game\'s audio then)',
          `audio ${soundBefore} before the tap, ${soundAfter} after`);
        // The current Web Audio API, and the mix reaching it: the worklet asks for chunks
        // and plays them, so its context's clock runs and frames are pulled.
        const worklet = await page.evaluate(async () => {
          const o = Module.plungerAudioOutputs.filter(Boolean)[0];
          const t0 = o.context.currentTime;
          await new Promise((r) => setTimeout(r, 500));
          return { worklet: typeof AudioWorkletNode !== 'undefined' && o.node instanceof AudioWorkletNode,
                   advanced: +(o.context.currentTime - t0).toFixed(2) };
        });
        check(worklet.worklet && worklet.advanced > 0.2, 'sound plays through an AudioWorklet', JSON.stringify(worklet));
      }
      // Frame time while playing: the browser's frame interval and the game's own work.
      const timing = await page.evaluate(async () => {
        const s0 = { ...window.plungerStats }, t0 = performance.now();
        await new Promise((r) => setTimeout(r, 3000));
        const s1 = window.plungerStats, t1 = performance.now();
        const frames = s1.frames - s0.frames;
        return { frames, intervalMs: frames ? (t1 - t0) / frames : 0, workMs: frames ? (s1.workMs - s0.workMs) / frames : 0 };
      });
      report.frameIntervalMs = +timing.intervalMs.toFixed(1);
      report.frameWorkMs = +timing.workMs.toFixed(1);
      check(timing.frames > 0, 'frames keep coming while playing', `${timing.frames} frames in 3 s`);
      // The page stays put under a finger: no scrolling, zooming or long-press menu.
      const session = await page.createCDPSession();
      const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      await touch('touchStart', [{ x: 200, y: 700 }]);
      for (let y = 650; y >= 300; y -= 50) await touch('touchMove', [{ x: 200, y }]);
      await touch('touchEnd', []);
      // Two fingers spreading, as a player zooming would (the page allows zoom in its
      // viewport, for accessibility checkers; the game's touch handling is what holds it).
      await session.send('Input.synthesizePinchGesture', { x: 206, y: 450, scaleFactor: 2, gestureSourceType: 'touch' });
      const still = await page.evaluate(() => {
        const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('canvas').dispatchEvent(menu);
        return {
          scrollY: window.scrollY, scale: window.visualViewport ? window.visualViewport.scale : 1,
          menuBlocked: menu.defaultPrevented, touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
        };
      });
      check(still.scrollY === 0 && still.scale === 1 && still.menuBlocked && still.touchAction === 'none',
        'the page blocks scrolling, zooming and the long-press menu', JSON.stringify(still));
      await session.detach();
      // A hidden tab pauses the game and a shown one resumes it, once each: the page's
      // hiding and its focus loss (and their returns) are one trip away for the game.
      const count = (name, from) => log.lines.slice(from).filter(eventLine(name)).length;
      const settle = () => new Promise((r) => setTimeout(r, 1000));
      const beforeHide = log.lines.length;
      const other = await browser.newPage();
      await other.bringToFront();
      await log.waitFor((l) => eventLine('ApplicationPaused')(l) && count('ApplicationPaused', beforeHide) > 0, 30,
        'ApplicationPaused').catch(() => {});
      await settle();
      const hidden = { paused: count('ApplicationPaused', beforeHide), resumed: count('ApplicationResumed', beforeHide) };
      check(hidden.paused === 1 && hidden.resumed === 0, 'a hidden tab raises ApplicationPaused once', JSON.stringify(hidden));
      const beforeShow = log.lines.length;
      await page.bringToFront();
      await log.waitFor((l) => eventLine('ApplicationResumed')(l) && count('ApplicationResumed', beforeShow) > 0, 30,
        'ApplicationResumed').catch(() => {});
      await settle();
      const shown = { paused: count('ApplicationPaused', beforeShow), resumed: count('ApplicationResumed', beforeShow) };
      check(shown.paused === 0 && shown.resumed === 1, 'a shown tab raises ApplicationResumed once', JSON.stringify(shown));
      await other.close();
      const shift = await page.evaluate(() => window.plungerLayoutShift);
      report.layoutShift = +shift.toFixed(3);
      check(shift <= 0.1, 'the page hardly moves while it loads and starts (layout shift at most 0.1)', shift.toFixed(3));
      logs.push(log);
      // Closed with no unload handlers run: a killed tab.
      await page.close({ runBeforeUnload: false });
    }
    // 2. The bot wins level 1 from the address alone.
    {
      const { page, log } = await openGame(browser, url + '?autoplay=1&levels=1&seed=1');
      await waitForFrames(page, 1, 60);
      const first = await page.evaluate(() => window.plungerStats.firstFrameMs);
      report.firstFrameMs = [Math.round(first)];
      check(first <= 3000, 'first frame within 3 s of the page load', `${Math.round(first)} ms`);
      // The killed tab had counted its level start: the count was saved when it was set.
      const started = await log.waitFor(eventLine('analytics:level_start'), 60, 'level_start').catch((e) => e.message);
      check(started.includes('"level_count":2'), 'a killed tab keeps what it saved (the level-start count)', started);
      try {
        const line = await log.waitFor((l) => l.startsWith('{"level":1,'), 1200, 'autoplay result for level 1');
        check(line.includes('"result":"won"'), 'the autoplay address wins level 1', line);
      } catch (e) {
        check(false, 'the autoplay address wins level 1', e.message);
      }
      // The won level is on its way to IndexedDB; wait until every push has landed.
      await page.waitForFunction(() => window.Module && Module.plungerSync && !Module.plungerSync.busy && !Module.plungerSync.again,
        { timeout: 60000 });
      logs.push(log);
      // 3. A reload keeps the won level: the next game started is level 2.
      const reloaded = new Console(page);
      await page.reload({ waitUntil: 'load' });
      await reloaded.waitFor(eventLine('SceneLoaded'), 120, 'SceneLoaded after the reload');
      const loadedAt = await page.evaluate(() => window.plungerStats.frames);
      const again = await page.evaluate(() => window.plungerStats.firstFrameMs);
      report.firstFrameMs.push(Math.round(again));
      check(again <= 3000, 'first frame within 3 s of the page load, reloaded', `${Math.round(again)} ms`);
      await waitForFrames(page, loadedAt + 40, 300);
      const png = await page.screenshot({ path: path.join(outDir, 'after-reload.png') });
      const button = await findPlayButton(page, png);
      const tapAt = button.share > 0.004 ? { x: button.x / PHONE.deviceScaleFactor, y: button.y / PHONE.deviceScaleFactor }
                                         : { x: PHONE.width / 2, y: PHONE.height * 0.7 };
      await page.touchscreen.tap(tapAt.x, tapAt.y);
      try {
        const start = await reloaded.waitFor(eventLine('analytics:level_start'), 60, 'level_start after the reload');
        check(start.includes('"level_number":2'), 'a reload keeps the won level (level 2 starts)', start);
      } catch (e) {
        check(false, 'a reload keeps the won level (level 2 starts)', e.message);
      }
      logs.push(log, reloaded);
      await page.close();
    }
    // 4. A win is kept however soon the tab is closed on the success screen.
    for (const r of await levelsAfterAWinClosedEarly(browser, url, [0, 200, 1000])) {
      check(r.level === 2, `a tab closed ${r.ms} ms after the win keeps it (the next visit starts level 2)`,
        r.failure || `level ${r.level}`);
      allErrors.push(...r.errors);
    }
    // 5. Installable, and a second visit with the network off: a new visitor (a browser
    // context of its own) loads once, the page's service worker keeps the game, the
    // network goes off, a reload plays level 1. Storage is asked to persist once in all.
    {
      const context = await browser.createBrowserContext();
      const countPersist = () => {
        if (!navigator.storage || !navigator.storage.persist) return;
        const real = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => {
          localStorage.setItem('test-persist-calls', String(+(localStorage.getItem('test-persist-calls') || 0) + 1));
          return real();
        };
      };
      const page = await context.newPage();
      await page.evaluateOnNewDocument(countPersist);
      await page.emulate({ viewport: PHONE });
      const log = new Console(page);
      await page.goto(url, { waitUntil: 'load' });
      await waitForFrames(page, 1, 120);
      const install = await page.evaluate(async () => {
        const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        const icons = await Promise.all(manifest.icons.map(async (icon) => {
          const image = new Image();
          image.src = new URL(icon.src, location.href).href;
          await image.decode().catch(() => {});
          return { sizes: icon.sizes, purpose: icon.purpose || 'any', drawn: `${image.naturalWidth}x${image.naturalHeight}` };
        }));
        return { manifest, icons };
      });
      const m = install.manifest, icons = install.icons;
      const hasIcon = (size, purpose) => icons.some((i) => i.sizes === size && i.drawn === size && i.purpose.split(' ').includes(purpose));
      check(m.name === 'Plunger' && !!m.short_name && m.orientation === 'portrait' && ['standalone', 'fullscreen'].includes(m.display) &&
        /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color) &&
        hasIcon('192x192', 'any') && hasIcon('512x512', 'any') && hasIcon('512x512', 'maskable'),
        'the page has a web app manifest: names, portrait, full screen, colours, icons of 192 and 512 px and a maskable one',
        JSON.stringify({ display: m.display, orientation: m.orientation, icons }));
      // The service worker takes over once the game runs, and keeps this version's files.
      const kept = await page.waitForFunction(async () => {
        if (!navigator.serviceWorker.controller) return false;
        const names = await caches.keys();
        if (names.length !== 1) return false;
        const urls = (await (await caches.open(names[0])).keys()).map((r) => r.url);
        return ['game.wasm?v=', 'game.data?v=', 'game.js?v=', '/'].every((part) => urls.some((u) => u.includes(part) || u.endsWith(part))) && urls;
      }, { timeout: 120000, polling: 500 }).then((h) => h.jsonValue()).catch(() => null);
      check(!!kept, 'the service worker keeps the page and the versioned game files', kept ? `${kept.length} files` : 'not within 120 s');
      // A first touch (storage asked to persist then), as the player starts a game.
      let png = await page.screenshot();
      let button = await findPlayButton(page, png);
      await page.touchscreen.tap(button.share > 0.004 ? button.x / PHONE.deviceScaleFactor : PHONE.width / 2,
        button.share > 0.004 ? button.y / PHONE.deviceScaleFactor : PHONE.height * 0.7);
      await log.waitFor(eventLine('analytics:level_start'), 60, 'level_start online').catch(() => {});
      // Off: the page's network and the service worker's through DevTools, and the server stopped.
      await page.setOfflineMode(true);
      const worker = await browser.waitForTarget((t) => t.type() === 'service_worker' && t.browserContext() === context,
        { timeout: 10000 }).catch(() => null);
      if (worker) {
        const session = await worker.createCDPSession();
        await session.send('Network.enable');
        await session.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      }
      server.kill();
      const offline = new Console(page);
      await page.reload({ waitUntil: 'load', timeout: 60000 });
      try {
        await waitForFrames(page, 1, 120);
        await waitForFrames(page, 40, 300);
        png = await page.screenshot({ path: path.join(outDir, 'offline.png') });
        button = await findPlayButton(page, png);
        await page.touchscreen.tap(button.share > 0.004 ? button.x / PHONE.deviceScaleFactor : PHONE.width / 2,
          button.share > 0.004 ? button.y / PHONE.deviceScaleFactor : PHONE.height * 0.7);
        const start = await offline.waitFor(eventLine('analytics:level_start'), 60, 'level_start offline');
        check(start.includes('"level_number":1'), 'with the network off, a second visit plays (level 1 starts)', start);
      } catch (e) {
        check(false, 'with the network off, a second visit plays (level 1 starts)', e.message);
      }
      const asked = await page.evaluate(() => +(localStorage.getItem('test-persist-calls') || 0));
      check(asked === 1, 'persistent storage is asked for once over two visits', `${asked} time(s)`);
      allErrors.push(...log.errors, ...offline.errors);
      allWarnings.push(...log.warnings, ...offline.warnings);
      await context.close();
    }
  } finally {
    await browser.close();
    await desktop.stop();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  allErrors.push(...logs.flatMap((l) => l.errors));
  check(allErrors.length === 0, 'no error in the console', allErrors.slice(0, 5).join(' | '));
  const glWarnings = logs.flatMap((l) => l.glWarnings);
  check(glWarnings.length === 0, 'no GL warning in the console (a whole level played included)',
    `${glWarnings.length}: ${glWarnings.slice(0, 3).join(' | ')}`);
  // GL's own complaints are counted above; these are the rest (a deprecated audio node,
  // a failed save, ...).
  const otherWarnings = [...allWarnings, ...logs.flatMap((l) => l.warnings)].filter((w) => !/WebGL|GL_INVALID|GL_OUT_OF/.test(w));
  check(otherWarnings.length === 0, 'no other warning in the console', otherWarnings.slice(0, 5).join(' | '));
  console.log('browser figures: ' + JSON.stringify(report));
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(report, null, 2) + '\n');
  if (failures) {
    console.log(`${failures} browser check(s) failed`);
    process.exit(1);
  }
  console.log('every browser check passed');
}

main().catch((e) => {
  console.log('FAIL ' + (e.stack || e.message));
  process.exit(1);
});
