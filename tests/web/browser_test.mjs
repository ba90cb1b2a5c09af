// The browser build in a real browser: Debian's Chromium, headless, as a phone (412 x 915
// CSS pixels at a device pixel ratio of 2.625, touch), driven through the DevTools
// protocol. Checks the start screen and its play button, a finger's tap starting level 1,
// the autoplay address winning level 1, progress surviving a reload and a tab closed on the
// success screen, WebGL2 in use and a console free of errors; reports load and frame times.
//
//   node tests/web/browser_test.mjs [SITE_DIR]     (default: build-web)
// CHROMIUM names the browser when `chromium` on PATH is not the one; OUT_DIR keeps the
// screenshots (default: SITE_DIR/test-output).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web'));
const outDir = path.resolve(process.env.OUT_DIR || path.join(site, 'test-output'));
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const PLAY_GREEN = [0x4d, 0xdb, 0x76];

let failures = 0;
const report = {};
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures += 1;
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function startServer() {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      const response = await fetch(url);
      if (response.ok) return { server, url };
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error(`the server on ${url} did not answer`);
}

/// Console lines of one page load, with a way to wait for one that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.type(), m.text()));
    page.on('pageerror', (e) => this.add('error', 'page error: ' + e.message));
  }
  add(type, text) {
    this.lines.push(text);
    if (type === 'error') this.errors.push(text);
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

async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: PHONE,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  });
  const log = new Console(page);
  await page.goto(url, { waitUntil: 'load' });
  return { page, log };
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

async function main() {
  for (const f of ['index.html', 'game.js', 'game.wasm', 'game.data']) {
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: run scripts/web --no-serve`);
  }
  fs.mkdirSync(outDir, { recursive: true });
  const wasm = fs.statSync(path.join(site, 'game.wasm')).size, data = fs.statSync(path.join(site, 'game.data')).size;
  report.sizeMiB = +((wasm + data) / 1048576).toFixed(2);
  check(wasm + data <= 8 * 1048576, 'game.wasm + game.data at most 8 MiB', `${report.sizeMiB} MiB`);

  const { server, url } = await startServer();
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
  const allErrors = [];
  try {
    // 1. The start screen, and a finger on its play button.
    {
      const { page, log } = await openGame(browser, url);
      await waitForFrames(page, 1, 60);
      // The browser's own start (its GPU process, the software rasteriser) lands on this
      // first load; it is reported, and the limit applies to the loads of a running browser.
      const first = await page.evaluate(() => window.plungerStats.firstFrameMs);
      report.coldBrowserFirstFrameMs = Math.round(first);
      report.startup = await page.evaluate(() => Object.fromEntries([
        ...performance.getEntriesByType('resource').filter((e) => /game\.(wasm|data)$/.test(e.name))
          .map((e) => [e.name.split('/').pop() + ' loaded', Math.round(e.responseEnd)]),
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
      const audioState = () => page.evaluate(() => {
        const outputs = (window.Module && Module.plungerAudioOutputs || []).filter(Boolean);
        return outputs.length ? outputs[0].context.state : null;
      });
      const soundBefore = await audioState();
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
      const still = await page.evaluate(() => {
        const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('canvas').dispatchEvent(menu);
        const meta = document.querySelector('meta[name=viewport]').content;
        return {
          scrollY: window.scrollY, scale: window.visualViewport ? window.visualViewport.scale : 1,
          menuBlocked: menu.defaultPrevented, noZoom: /user-scalable=no/.test(meta) && /maximum-scale=1/.test(meta),
          touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
        };
      });
      check(still.scrollY === 0 && still.scale === 1 && still.menuBlocked && still.noZoom && still.touchAction === 'none',
        'the page blocks scrolling, zooming and the long-press menu', JSON.stringify(still));
      await session.detach();
      // A hidden tab pauses the game and a shown one resumes it.
      const other = await browser.newPage();
      await other.bringToFront();
      try {
        await log.waitFor(eventLine('ApplicationPaused'), 30, 'ApplicationPaused');
        check(true, 'a hidden tab raises ApplicationPaused');
      } catch (e) {
        check(false, 'a hidden tab raises ApplicationPaused', e.message);
      }
      const resumedBefore = log.lines.filter(eventLine('ApplicationResumed')).length;
      await page.bringToFront();
      try {
        await log.waitFor((l) => eventLine('ApplicationResumed')(l) &&
          log.lines.filter(eventLine('ApplicationResumed')).length > resumedBefore, 30, 'ApplicationResumed');
        check(true, 'a shown tab raises ApplicationResumed');
      } catch (e) {
        check(false, 'a shown tab raises ApplicationResumed', e.message);
      }
      await other.close();
      allErrors.push(...log.errors);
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
      allErrors.push(...log.errors);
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
      allErrors.push(...reloaded.errors);
      await page.close();
    }
    // 4. A win is kept however soon the tab is closed on the success screen.
    for (const r of await levelsAfterAWinClosedEarly(browser, url, [0, 200, 1000])) {
      check(r.level === 2, `a tab closed ${r.ms} ms after the win keeps it (the next visit starts level 2)`,
        r.failure || `level ${r.level}`);
      allErrors.push(...r.errors);
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  check(allErrors.length === 0, 'no error in the console', allErrors.slice(0, 5).join(' | '));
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
