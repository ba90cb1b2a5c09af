// How fast the browser build reaches a phone player, measured on the published site
// served as a host should (tools/serve_web.py: brotli copies, their Content-Encoding) in
// Debian's headless Chromium. A benchmark, not a test: it reports, it does not judge.
//
//  1. First frame on emulated phone networks (CDP Network.emulateNetworkConditions): Slow
//     4G (4 Mbit/s down, 100 ms round trip) and Fast 3G (1.6 Mbit/s, 150 ms), a new
//     visitor each run (an empty cache, no service worker), the median of RUNS runs, with
//     when each game file finished coming in.
//  2. Lighthouse's mobile scores (its default: a mid-range phone, simulated slow 4G, four
//     times slower CPU): Performance, Accessibility, Best practices, and the metrics.
//
//   npm ci --prefix bench/web && node bench/web/load_bench.mjs [SITE_DIR]   (default: build-web)
// RUNS (default 3), CHROMIUM as for the browser test; SKIP_LIGHTHOUSE=1 leaves out part 2.
// Writes the figures as JSON to build-emscripten/bench-web.json as well, and Lighthouse's
// whole report to build-emscripten/lighthouse.json.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { findChromium, freePort, startServer } from '../../tests/web/site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const RUNS = Math.max(1, +(process.env.RUNS || 3));
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const NETWORKS = {
  'Slow 4G': { download: 4e6 / 8, upload: 3e6 / 8, latency: 100 },
  'Fast 3G': { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 },
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

/// One new visitor's load on `network`: first frame and each file's end, ms from navigation.
async function loadOnce(browser, url, network) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE });
    await page.emulateNetworkConditions(network);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.plungerStats && window.plungerStats.frames >= 1, { timeout: 120000, polling: 50 });
    return await page.evaluate(() => ({
      firstFrameMs: Math.round(window.plungerStats.firstFrameMs),
      files: Object.fromEntries(performance.getEntriesByType('resource').filter((e) => /game\.(js|wasm|data)\?/.test(e.name))
        .map((e) => [e.name.split('/').pop().split('?')[0], Math.round(e.responseEnd)])),
      transferred: performance.getEntriesByType('resource').reduce((sum, e) => sum + (e.transferSize || 0), 0) +
        (performance.getEntriesByType('navigation')[0]?.transferSize || 0),
    }));
  } finally {
    await context.close();
  }
}

async function lighthouseScores(url, port) {
  const { default: lighthouse } = await import('lighthouse');
  const result = await lighthouse(url, {
    port, output: 'json', logLevel: 'error',
    onlyCategories: ['performance', 'accessibility', 'best-practices'],
  });
  const { categories, audits } = result.lhr;
  fs.writeFileSync(path.join(root, 'build-emscripten', 'lighthouse.json'), JSON.stringify(result.lhr));
  const failed = Object.values(categories).flatMap((c) => c.auditRefs)
    .map((ref) => audits[ref.id]).filter((a) => a && a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative')
    .map((a) => `${a.id} ${a.score}`);
  return {
    performance: Math.round(categories.performance.score * 100),
    accessibility: Math.round(categories.accessibility.score * 100),
    bestPractices: Math.round(categories['best-practices'].score * 100),
    firstContentfulPaintMs: Math.round(audits['first-contentful-paint'].numericValue),
    largestContentfulPaintMs: Math.round(audits['largest-contentful-paint'].numericValue),
    totalBlockingTimeMs: Math.round(audits['total-blocking-time'].numericValue),
    cumulativeLayoutShift: +audits['cumulative-layout-shift'].numericValue.toFixed(3),
    speedIndexMs: Math.round(audits['speed-index'].numericValue),
    notFull: [...new Set(failed)],
  };
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site} has no site: run scripts/web --no-serve`);
  const { server, url } = await startServer(site);
  const debugPort = await freePort();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plunger-bench-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-dev-shm-usage', '--mute-audio', '--no-default-browser-check',
    `--remote-debugging-port=${debugPort}`, `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, protocolTimeout: 600000 });
  const figures = { site, runs: RUNS, networks: {} };
  try {
    // A first load unmeasured: the browser's own start (its GPU process) is not the site's.
    await loadOnce(browser, url, null);
    for (const [name, network] of Object.entries(NETWORKS)) {
      const runs = [];
      for (let i = 0; i < RUNS; i++) runs.push(await loadOnce(browser, url, network));
      const figure = {
        firstFrameMs: median(runs.map((r) => r.firstFrameMs)),
        allRunsMs: runs.map((r) => r.firstFrameMs),
        filesInMs: Object.fromEntries(Object.keys(runs[0].files).map((f) => [f, median(runs.map((r) => r.files[f]))])),
        transferredBytes: runs[0].transferred,
      };
      figures.networks[name] = figure;
      console.log(`${name}: first frame ${figure.firstFrameMs} ms (runs ${figure.allRunsMs.join(', ')}); ` +
        `files in at ${JSON.stringify(figure.filesInMs)}; ${figure.transferredBytes} bytes over the network`);
    }
    if (!process.env.SKIP_LIGHTHOUSE) {
      figures.lighthouse = await lighthouseScores(url, debugPort);
      const l = figures.lighthouse;
      console.log(`Lighthouse (mobile): Performance ${l.performance}, Accessibility ${l.accessibility}, ` +
        `Best practices ${l.bestPractices}; FCP ${l.firstContentfulPaintMs} ms, LCP ${l.largestContentfulPaintMs} ms, ` +
        `TBT ${l.totalBlockingTimeMs} ms, CLS ${l.cumulativeLayoutShift}, SI ${l.speedIndexMs} ms`);
      if (l.notFull.length) console.log(`  audits short of full marks: ${l.notFull.join(', ')}`);
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const out = path.join(root, 'build-emscripten', 'bench-web.json');
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify(figures, null, 2) + '\n');
  console.log(`figures in ${out}`);
}

main().catch((e) => {
  console.error(e.stack || e.message);
  process.exit(1);
});
