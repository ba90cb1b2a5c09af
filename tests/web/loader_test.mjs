// The page's loader (web/loader.js) in node, no browser: its one progress over two files
// fed chunk by chunk in an order the test picks, compressed answers whose length is not
// the file's size, a file larger than announced, failures that name their file, and the
// wasm compiled as it streams in (or once it is in, where the browser cannot stream it).
//
//   node tests/web/loader_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { fetchAll } = createRequire(import.meta.url)(path.join(here, '..', '..', 'web', 'loader.js'));

/// A fetch whose answers the test feeds: feed(url, bytes) sends a chunk, end(url) closes.
function fakeNetwork({ headers = {}, status = {} } = {}) {
  const streams = {};
  const fetch = async (url) => {
    if (status[url] === 'offline') throw new TypeError('Failed to fetch');
    const body = new ReadableStream({ start(controller) { streams[url] = controller; } });
    return new Response(body, { status: status[url] || 200, headers: headers[url] || {} });
  };
  const settle = () => new Promise((r) => setTimeout(r, 0));
  return {
    fetch,
    async feed(url, bytes) { streams[url].enqueue(new Uint8Array(bytes).fill(7)); await settle(); },
    async feedBytes(url, bytes) { streams[url].enqueue(bytes); await settle(); },
    async end(url) { streams[url].close(); await settle(); },
    settle,
  };
}

const FILES = { 'game.wasm': { url: 'game.wasm?v=1', size: 3000 }, 'game.data': { url: 'game.data?v=1', size: 1000 } };

test('one bar over both files: every byte of either moves it, in proportion to all bytes', async () => {
  const net = fakeNetwork();
  const seen = [];
  const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f, loaded, total) => seen.push({ f, loaded, total }) });
  await net.settle();
  // Interleaved as two downloads come in side by side: [url, bytes, fraction after].
  const steps = [
    ['game.data?v=1', 500, 500 / 4000],
    ['game.wasm?v=1', 1000, 1500 / 4000],
    ['game.data?v=1', 500, 2000 / 4000],
    ['game.wasm?v=1', 1500, 3500 / 4000],
  ];
  for (const [url, bytes, fraction] of steps) {
    await net.feed(url, bytes);
    assert.equal(seen.at(-1).total, 4000);
    assert.ok(Math.abs(seen.at(-1).f - fraction) < 1e-9, `after ${bytes} of ${url}: ${seen.at(-1).f}, not ${fraction}`);
  }
  await net.end('game.data?v=1');
  assert.ok(seen.at(-1).f < 1, 'full while the wasm still downloads');
  await net.feed('game.wasm?v=1', 500);
  assert.ok(seen.at(-1).f < 1, 'full before the wasm has ended');
  await net.end('game.wasm?v=1');
  assert.equal(seen.at(-1).f, 1);
  assert.equal((await loads['game.wasm']).byteLength, 3000);
  assert.equal((await loads['game.data']).byteLength, 1000);
  for (let i = 1; i < seen.length; i++) assert.ok(seen[i].f > seen[i - 1].f, 'the bar went back or stood still on a report');
  assert.equal(seen.filter((s) => s.f === 1).length, 1, 'full reported more than once');
});

test('a compressed answer: Content-Length (the compressed size) is not what the bar counts', async () => {
  // A brotli answer says 800 bytes; the stream gives the 3000 unpacked bytes.
  const net = fakeNetwork({ headers: { 'game.wasm?v=1': { 'Content-Length': '800', 'Content-Encoding': 'br' } } });
  const seen = [];
  const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f) => seen.push(f) });
  await net.settle();
  await net.feed('game.wasm?v=1', 800);
  assert.ok(Math.abs(seen.at(-1) - 800 / 4000) < 1e-9, `800 unpacked bytes read as ${seen.at(-1)}`);
  await net.feed('game.wasm?v=1', 2200);
  await net.feed('game.data?v=1', 1000);
  assert.ok(seen.at(-1) < 1);
  await net.end('game.wasm?v=1');
  await net.end('game.data?v=1');
  assert.equal(seen.at(-1), 1);
  await Promise.all(Object.values(loads));
});

test('a file larger than announced never pushes the bar past full or back', async () => {
  const net = fakeNetwork();
  const seen = [];
  const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f) => seen.push(f) });
  await net.settle();
  await net.feed('game.data?v=1', 1500);
  assert.ok(Math.abs(seen.at(-1) - 1000 / 4000) < 1e-9, 'the extra bytes counted');
  await net.end('game.data?v=1');
  await net.feed('game.wasm?v=1', 3000);
  await net.feed('game.wasm?v=1', 3000);
  assert.ok(seen.at(-1) < 1, 'full before the wasm has ended');
  await net.end('game.wasm?v=1');
  assert.equal(seen.at(-1), 1);
  assert.equal((await loads['game.data']).byteLength, 1500, 'the extra bytes were dropped');
  assert.equal((await loads['game.wasm']).byteLength, 6000);
  for (let i = 1; i < seen.length; i++) assert.ok(seen[i] >= seen[i - 1]);
});

test('a file that cannot be had fails with its name and leaves the bar short of full', async () => {
  for (const [status, words] of [[404, /game\.data could not be fetched \(HTTP 404\)/], ['offline', /game\.data could not be fetched \(Failed to fetch\)/]]) {
    const net = fakeNetwork({ status: { 'game.data?v=1': status } });
    const seen = [];
    const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f) => seen.push(f) });
    const refused = assert.rejects(loads['game.data'], words);
    await net.settle();
    await refused;
    await net.feed('game.wasm?v=1', 3000);
    await net.end('game.wasm?v=1');
    await loads['game.wasm'];
    assert.ok(seen.every((f) => f < 1), `full with game.data missing (${status})`);
  }
});

/// A valid wasm module of exactly `size` bytes: the header and one custom section "pad".
function wasmOfSize(size) {
  const header = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0];
  const name = [3, 0x70, 0x61, 0x64];
  // The section's length takes 2 bytes of LEB128 for any size this test uses.
  const payload = size - header.length - 1 - 2;
  const padding = payload - name.length;
  const bytes = new Uint8Array(size);
  bytes.set(header);
  bytes.set([0, (payload & 0x7f) | 0x80, payload >> 7], header.length);
  bytes.set(name, header.length + 3);
  return { bytes, padding };
}

/// Runs `body` with or without the browser's streaming compiler.
async function withStreaming(streaming, body) {
  const kept = WebAssembly.compileStreaming;
  if (!streaming) WebAssembly.compileStreaming = undefined;
  try {
    await body();
  } finally {
    WebAssembly.compileStreaming = kept;
  }
}

for (const streaming of [true, false]) {
  const how = streaming ? 'compiled as it streams in' : 'compiled once in, where the browser cannot stream';
  test(`the wasm is ${how}: the bar counts its bytes on the way and the answer is the program`, () => withStreaming(streaming, async () => {
    const net = fakeNetwork();
    const seen = [];
    const { bytes, padding } = wasmOfSize(3000);
    const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f) => seen.push(f), compile: ['game.wasm'] });
    let settled = false;
    loads['game.wasm'].then(() => { settled = true; }, () => { settled = true; });
    await net.settle();
    await net.feed('game.data?v=1', 1000);
    await net.end('game.data?v=1');
    for (const [from, to] of [[0, 1200], [1200, 2500]]) {
      await net.feedBytes('game.wasm?v=1', bytes.slice(from, to));
      assert.ok(Math.abs(seen.at(-1) - (1000 + to) / 4000) < 1e-9, `after ${to} wasm bytes the bar reads ${seen.at(-1)}`);
    }
    await net.feedBytes('game.wasm?v=1', bytes.slice(2500));
    assert.ok(seen.at(-1) < 1, 'full before the wasm has ended');
    assert.equal(settled, false, 'the program was ready before its last byte');
    await net.end('game.wasm?v=1');
    const program = await loads['game.wasm'];
    assert.ok(program instanceof WebAssembly.Module, `the answer is ${program}, not a compiled program`);
    assert.equal(WebAssembly.Module.customSections(program, 'pad')[0].byteLength, padding, 'not the bytes that were sent');
    assert.equal(seen.at(-1), 1);
    assert.equal(seen.filter((f) => f === 1).length, 1, 'full reported more than once');
    assert.ok((await loads['game.data']) instanceof ArrayBuffer, 'a file not to compile came back compiled');
  }));

  test(`bytes that are no program fail naming the wasm, the bar short of full (${how})`, () => withStreaming(streaming, async () => {
    const net = fakeNetwork();
    const seen = [];
    const loads = fetchAll(FILES, { fetch: net.fetch, onProgress: (f) => seen.push(f), compile: ['game.wasm'] });
    const refused = assert.rejects(loads['game.wasm'], /game\.wasm is not a program this browser can run/);
    await net.settle();
    await net.feed('game.data?v=1', 1000);
    await net.end('game.data?v=1');
    await net.feed('game.wasm?v=1', 3000);
    await net.end('game.wasm?v=1');
    await refused;
    assert.ok(seen.every((f) => f < 1), 'full with a wasm that does not compile');
  }));
}
