// SPDX-License-Identifier: GPL-3.0-or-later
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

// Starts the server over `folder` with `args` added, on the network link
// unless on a `cable` ({ server, c64 }: the two ends' devices), the page
// on `webPort` (a free one unless given); resolves once it says where the
// page is and waits for the C64.
export async function startServer(folder, args = [], { cable = null, webPort = '0' } = {}) {
  const device = cable ? cable.server : 'listen:0';
  const child = spawn(server, ['--headless', '--device', `COM1=${device}`, '--web', webPort, '--dir', folder, ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  child.stderr.on('data', (data) => { output += data; });
  const found = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + output)), 10000);
    const look = () => {
      const page = output.match(/Web page on (http:\/\/\S+\/)/);
      const link = output.match(/Listening on 127\.0\.0\.1:(\d+)/);
      if (page && (link || cable) && output.includes('Waiting for command')) {
        clearTimeout(timer);
        resolve({ url: page[1], c64Device: cable ? cable.c64 : `connect:127.0.0.1:${link[1]}` });
      }
    };
    child.stdout.on('data', look);
    child.on('exit', () => reject(new Error('the server ended: ' + output)));
  });
  return {
    ...found,
    output: () => output,
    // The C64's side: torvane-client's verb at the link's other end.
    c64: (...verb) => promisify(execFile)(client, ['--device', found.c64Device, ...verb]),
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
