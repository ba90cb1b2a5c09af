// Frames of the desktop build to hold the browser's pictures against: build/plunger runs
// windowed under one Xvfb (Mesa's software rasteriser, as the smoke test runs it) with a
// seed, a script and an exact window size, and saves the frame asked for as a PNG.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/// One virtual display for every run; `stop()` ends it. Resolves to null without Xvfb.
export async function startDisplay(width, height) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const display = await new Promise((resolve) => {
    let text = '';
    xvfb.once('error', () => resolve(null));
    xvfb.once('exit', () => resolve(null));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(':' + text.trim());
    });
  });
  if (!display) return null;
  return { display, stop: () => xvfb.kill() };
}

/// Runs the desktop game and resolves to the PNG of frame `frame` (a Buffer), or rejects
/// with what the game said.
export function desktopFrame({ exe, display, seed, script, width, height, frame }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plunger-desktop-'));
  const scriptFile = path.join(dir, 'script.txt');
  const shot = path.join(dir, 'frame.png');
  fs.writeFileSync(scriptFile, script);
  const args = ['--seed', String(seed), '--script', scriptFile, '--resolution', `${width}x${height}`,
    '--data-dir', path.join(dir, 'data'), '--screenshot', shot, '--screenshot-frame', String(frame)];
  const env = { ...process.env, DISPLAY: display, LIBGL_ALWAYS_SOFTWARE: '1', LP_NUM_THREADS: '2' };
  return new Promise((resolve, reject) => {
    const child = spawn(exe, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (chunk) => { errors += chunk; });
    child.once('error', (e) => reject(e));
    child.once('exit', (code) => {
      try {
        if (code !== 0 || !fs.existsSync(shot)) {
          reject(new Error(`${exe} ${args.join(' ')} exited ${code}: ${errors.trim().slice(0, 400)}`));
        } else {
          resolve(fs.readFileSync(shot));
        }
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  });
}
