// Loads the game for the page: fetches game.js, game.wasm and game.data side by side with
// one progress over all their bytes, compiles the wasm while it downloads (the browser
// compiles each part as it arrives, so little is left to do once the last byte is in),
// then runs game.js with both handed over (Module.instantiateWasm,
// Module.getPreloadedPackage), so nothing is fetched twice and the bar never reads full
// while a file is still coming.
//
// Sizes come from the build (the page is told them), not from Content-Length: a compressed
// answer's length is that of its compressed bytes, while the stream gives the unpacked ones.
// Also a CommonJS module, so node can test the progress without a browser.
(function (root) {
  'use strict';

  /// Progress over `files` ({name: {size}}): `received(name, bytes)` as bytes come,
  /// `finished(name)` when a file is whole. Calls onProgress(fraction, loaded, total) with a
  /// fraction that never goes back and reaches 1 only once every file is finished.
  function Progress(files, onProgress) {
    const names = Object.keys(files);
    const expected = {}, got = {}, done = {};
    let total = 0, last = -1;
    for (const name of names) {
      expected[name] = Math.max(1, files[name].size | 0);
      got[name] = 0;
      done[name] = false;
      total += expected[name];
    }
    const report = () => {
      let loaded = 0, all = true;
      for (const name of names) {
        // A file larger than announced counts as its announced size, a finished one as whole.
        loaded += done[name] ? expected[name] : Math.min(got[name], expected[name]);
        all = all && done[name];
      }
      let fraction = all ? 1 : Math.min(loaded / total, 0.999);
      if (fraction < last) fraction = last;
      if (fraction === last) return;
      last = fraction;
      if (onProgress) onProgress(fraction, loaded, total);
    };
    return {
      received(name, bytes) { got[name] += bytes; report(); },
      finished(name) { done[name] = true; report(); },
      fraction() { return Math.max(last, 0); },
    };
  }

  /// Reads a response's body chunk by chunk into one ArrayBuffer of `size` bytes at
  /// first (grown if more come), telling `progress` each chunk.
  async function readBody(response, name, size, progress) {
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      progress.received(name, whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    let buffer = new Uint8Array(Math.max(1, size)), length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (length + value.byteLength > buffer.byteLength) {
        const grown = new Uint8Array(Math.max(buffer.byteLength * 2, length + value.byteLength));
        grown.set(buffer.subarray(0, length));
        buffer = grown;
      }
      buffer.set(value, length);
      length += value.byteLength;
      progress.received(name, value.byteLength);
    }
    return length === buffer.byteLength ? buffer.buffer : buffer.slice(0, length).buffer;
  }

  /// Compiles a wasm answer as it streams in, telling `progress` each chunk on its way to
  /// the compiler. Resolves to the WebAssembly.Module.
  function compileBody(response, name, progress) {
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        progress.received(name, value.byteLength);
        controller.enqueue(value);
      },
      cancel(reason) { return reader.cancel(reason); },
    });
    // The type is the compiler's condition for streaming; a host that sends another one
    // for .wasm must not make the game fail.
    return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
  }

  const canCompileStreaming = () => typeof WebAssembly === 'object' && typeof WebAssembly.compileStreaming === 'function' &&
    typeof ReadableStream === 'function' && typeof Response === 'function';

  /// Fetches every file of `files` ({name: {url, size}}) at once. Returns {name: Promise
  /// of ArrayBuffer}, or of WebAssembly.Module for the names in `compile` (compiled as they
  /// download where the browser can, else once they are in); a failed file rejects with an
  /// Error naming it.
  function fetchAll(files, { fetch, onProgress, compile = [] }) {
    const progress = Progress(files, onProgress);
    const out = {};
    for (const name of Object.keys(files)) {
      out[name] = (async () => {
        let response;
        try {
          response = await fetch(files[name].url);
        } catch (e) {
          throw new Error(`${name} could not be fetched (${e && e.message ? e.message : e})`);
        }
        if (!response.ok) throw new Error(`${name} could not be fetched (HTTP ${response.status})`);
        const compiled = compile.includes(name);
        let body;
        try {
          body = compiled && response.body && canCompileStreaming() ? await compileBody(response, name, progress)
            : await readBody(response, name, files[name].size, progress);
        } catch (e) {
          const what = e instanceof WebAssembly.CompileError ? 'is not a program this browser can run' : 'broke off while loading';
          throw new Error(`${name} ${what} (${e && e.message ? e.message : e})`);
        }
        if (compiled && !(body instanceof WebAssembly.Module)) {
          try {
            body = await WebAssembly.compile(body);
          } catch (e) {
            throw new Error(`${name} is not a program this browser can run (${e && e.message ? e.message : e})`);
          }
        }
        // A program counts as in once it is compiled: the bar is never full before a failure.
        progress.finished(name);
        return body;
      })();
    }
    return out;
  }

  /// The page's start: loads the files named in `files`, then runs game.js on `Module`.
  /// onProgress as for fetchAll; onFailed(message) if anything cannot be loaded.
  function start({ files, Module, onProgress, onFailed }) {
    const loads = fetchAll(files, { fetch: (url) => root.fetch(url), onProgress, compile: ['game.wasm'] });
    const failed = (e) => { if (onFailed) onFailed(e && e.message ? e.message : String(e)); };
    const compiled = loads['game.wasm'];
    compiled.catch(failed);
    Module.instantiateWasm = (imports, ready) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module)))
        .catch(failed);
      return {};
    };
    Promise.all([loads['game.js'], loads['game.data']]).then(([js, data]) => {
      let package_ = data;
      // Handed over once: the heap takes a copy, and the page keeps none.
      Module.getPreloadedPackage = () => { const p = package_; package_ = null; return p; };
      const script = root.document.createElement('script');
      script.textContent = new TextDecoder().decode(js);
      root.document.body.appendChild(script);
    }).catch(failed);
  }

  const api = { Progress, fetchAll, start };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.PlungerLoader = api;
})(typeof self !== 'undefined' ? self : globalThis);
