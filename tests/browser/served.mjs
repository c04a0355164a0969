// The real torvane --headless with its web page on free loopback ports,
// torvane-client as the C64 on its network link, and Debian's chromium
// driven by playwright-core.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const server = process.env.TORVANE_BIN;
const client = process.env.TORVANE_CLIENT_BIN;

export function tempFolder() {
  return mkdtempSync(join(tmpdir(), 'torvane-web-'));
}

// Starts the server over `folder` with `args` added; resolves once it says
// where the page and the C64's link listen.
export async function startServer(folder, args = []) {
  const child = spawn(server, ['--headless', '--device', 'COM1=listen:0', '--web', '0', '--dir', folder, ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  child.stderr.on('data', (data) => { output += data; });
  const found = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + output)), 10000);
    const look = () => {
      const page = output.match(/Web page on (http:\/\/\S+\/)/);
      const link = output.match(/Listening on 127\.0\.0\.1:(\d+)/);
      if (page && link) {
        clearTimeout(timer);
        resolve({ url: page[1], linkPort: link[1] });
      }
    };
    child.stdout.on('data', look);
    child.on('exit', () => reject(new Error('the server ended: ' + output)));
  });
  return {
    ...found,
    output: () => output,
    // The C64's side: torvane-client's verb over the network link.
    c64: (...verb) => promisify(execFile)(client, ['--device', `connect:127.0.0.1:${found.linkPort}`, ...verb]),
    stop: () => new Promise((resolve) => {
      child.removeAllListeners('exit');
      child.on('exit', (code) => resolve(code));
      child.kill('SIGTERM');
    }),
  };
}

// Playwright gives the browser a fresh --user-data-dir of its own, and
// removes it at the end.
export async function openBrowser() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return { browser, close: () => browser.close() };
}

export { rmSync };
