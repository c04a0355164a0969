// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's pictures of the web page, on a desktop and on a
// phone, while the C64 (torvane-client through the cable simulator at
// 115200 baud) loads a file: node screenshots.mjs OUTPUT_FOLDER.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync, copyFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { startServer, openBrowser, tempFolder, rmSync } from './served.mjs';

const output = resolve(process.argv[2] || '.');
const folder = tempFolder();
mkdirSync(join(folder, 'Games'));
mkdirSync(join(folder, 'Demos'));
const bytes = (size, seed) => Buffer.from(Array.from({ length: size }, (_, i) => (i * 7 + seed) & 0xff));
writeFileSync(join(folder, 'Games', 'Boulder Dash.prg'), bytes(25000, 1));
writeFileSync(join(folder, 'Games', 'Paradroid.prg'), bytes(41000, 2));
writeFileSync(join(folder, 'Games', 'Impossible Mission.d64'), bytes(174848, 3));
writeFileSync(join(folder, 'Games', 'Giana Sisters.prg'), bytes(48000, 4));
copyFileSync(new URL('./pixel.png', import.meta.url), join(folder, 'Games', 'title screen.png'));
writeFileSync(join(folder, 'Games', 'notes.txt'), 'high scores\n');

// The cable, paced as a real one, so that the load is under way when drawn.
const simulator = spawn(process.env.TORVANE_CABLE_SIM_BIN, ['--baud', '115200'], { stdio: ['ignore', 'pipe', 'inherit'] });
const cable = await new Promise((done) => {
  let text = '';
  simulator.stdout.on('data', (data) => {
    text += data;
    const paths = text.match(/\/dev\/pts\/\d+/g);
    if (paths && paths.length >= 2) done({ server: paths[0], c64: paths[1] });
  });
});

const server = await startServer(folder, ['--allow-delete', '--verbose'], { cable });
await server.c64('load', 'GAMES/BOULDER*', join(tempFolder(), 'bd.prg'));
await server.c64('cmd', 'M:GAMES/HISCORES');
await server.c64('save', join(folder, 'Games', 'notes.txt'), 'GAMES/NOTES.BAK');
const loading = server.c64('load', 'GAMES/GIANA SISTERS.PRG', join(tempFolder(), 'gs.prg'));

const chrome = await openBrowser();
for (const [name, viewport, scale] of [['web-desktop.png', { width: 1200, height: 760 }, 1],
  ['web-phone.png', { width: 390, height: 844 }, 1]]) {
  const context = await chrome.browser.newContext({ viewport, deviceScaleFactor: scale });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.locator('#files tbody tr').first().waitFor();
  await page.locator('#files a.folder', { hasText: 'Games/' }).click();
  await page.locator('#files tbody tr[data-name="Paradroid.prg"]').waitFor();
  await page.waitForFunction(() => document.querySelector('#current-bar').value > 20);
  await page.screenshot({ path: join(output, name), fullPage: name === 'web-phone.png' });
  await context.close();
}
await chrome.close();
await loading;
await server.stop();
simulator.kill('SIGTERM');
rmSync(folder, { recursive: true, force: true });
console.log(`screenshots: ${join(output, 'web-desktop.png')}, ${join(output, 'web-phone.png')}`);
