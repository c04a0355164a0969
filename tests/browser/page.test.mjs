// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in a real browser: headless chromium against the real
// server, with torvane-client playing the C64.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startServer, openBrowser, tempFolder, rmSync } from './served.mjs';

let chrome;
const folders = [];

function servedFolder(files = {}) {
  const folder = tempFolder();
  folders.push(folder);
  for (const [name, content] of Object.entries(files)) writeFileSync(join(folder, name), content);
  return folder;
}

async function withPage(folder, args, body, viewport = { width: 1200, height: 800 }) {
  const server = await startServer(folder, args);
  const context = await chrome.browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  try {
    await page.goto(server.url);
    await body(page, server);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    assert.equal(await server.stop(), 0);
  }
}

const row = (page, name) => page.locator(`#files tbody tr[data-name="${name}"]`);

before(async () => { chrome = await openBrowser(); });
after(async () => {
  await chrome.close();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
});

test('the page shows the served folder, and a log line appears when the C64 pings', async () => {
  const folder = servedFolder({ 'hello.prg': 'hello' });
  await withPage(folder, [], async (page, server) => {
    await assert.doesNotReject(page.locator('#serving').filter({ hasText: `C: ${folder} on COM1 = listen:0` }).waitFor());
    await row(page, 'hello.prg').waitFor();
    const actions = await page.locator('#log li', { hasText: 'Action' }).count();
    await server.c64('ping');
    await page.waitForFunction((before) =>
      [...document.querySelectorAll('#log li')].filter((li) => li.textContent === 'Action').length > before, actions);
  });
});

test('a file uploaded by picking it loads from the C64 side', async () => {
  const folder = servedFolder();
  const local = join(servedFolder(), 'Picked.prg');
  writeFileSync(local, Buffer.from([1, 8, 0x0b, 0x08, 0xff, 0, 0x9e]));
  await withPage(folder, [], async (page, server) => {
    await page.setInputFiles('#upload', local);
    await row(page, 'Picked.prg').waitFor();
    const out = join(servedFolder(), 'loaded.prg');
    await server.c64('load', 'PICKED.PRG', out);
    assert.deepEqual(readFileSync(out), readFileSync(local));
    await page.locator('#recent li.done', { hasText: 'Sent Picked.prg: 7 bytes' }).waitFor();
  });
});

test('a file dropped on the list is uploaded, and one of the same name replaced only when confirmed', async () => {
  const folder = servedFolder({ 'same.prg': 'old' });
  await withPage(folder, [], async (page) => {
    await row(page, 'same.prg').waitFor();
    const drop = async (name, content) => {
      const transfer = await page.evaluateHandle(([n, c]) => {
        const data = new DataTransfer();
        data.items.add(new File([c], n));
        return data;
      }, [name, content]);
      await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
    };
    await drop('dropped.prg', 'dropped');
    await row(page, 'dropped.prg').waitFor();
    assert.equal(readFileSync(join(folder, 'dropped.prg'), 'utf8'), 'dropped');

    const answered = (accept) => new Promise((resolve) => page.once('dialog', (dialog) => {
      resolve(dialog.message());
      if (accept) dialog.accept(); else dialog.dismiss();
    }));
    const refused = answered(false);
    await drop('same.prg', 'refused');
    assert.equal(await refused, 'same.prg exists already. Replace it?');
    assert.equal(readFileSync(join(folder, 'same.prg'), 'utf8'), 'old');

    const confirmed = answered(true);
    await drop('same.prg', 'replaced');
    assert.equal(await confirmed, 'same.prg exists already. Replace it?');
    for (let i = 0; i < 50 && readFileSync(join(folder, 'same.prg'), 'utf8') !== 'replaced'; ++i) await page.waitForTimeout(100);
    assert.equal(readFileSync(join(folder, 'same.prg'), 'utf8'), 'replaced');
  });
});

test('with Protect deleting on nothing is deleted; off, a confirmed delete removes the file', async () => {
  const guarded = servedFolder({ 'keep.prg': 'keep' });
  await withPage(guarded, [], async (page) => {
    await row(page, 'keep.prg').waitFor();
    assert.equal(await row(page, 'keep.prg').locator('button.delete').isDisabled(), true);
    await page.locator('#protect', { hasText: 'Protect deleting' }).waitFor();
  });
  assert.equal(existsSync(join(guarded, 'keep.prg')), true);

  const open = servedFolder({ 'gone.prg': 'gone' });
  await withPage(open, ['--allow-delete'], async (page) => {
    page.once('dialog', (dialog) => dialog.accept());
    await row(page, 'gone.prg').locator('button.delete').click();
    await row(page, 'gone.prg').waitFor({ state: 'detached' });
  });
  assert.equal(existsSync(join(open, 'gone.prg')), false);
});

test('folders are made, entered and renamed; pictures show as pictures', async () => {
  const folder = servedFolder({ 'pic.png': readFileSync(new URL('./pixel.png', import.meta.url)) });
  await withPage(folder, [], async (page) => {
    const picture = row(page, 'pic.png').locator('img');
    await picture.waitFor();
    await page.waitForFunction(() => document.querySelector('#files img').naturalWidth > 0);

    page.once('dialog', (dialog) => dialog.accept('Games'));
    await page.click('#new-folder');
    await row(page, 'Games').locator('a.folder').click();
    await page.locator('#crumbs', { hasText: 'Games' }).waitFor();
    await page.locator('#crumbs a').first().click();
    page.once('dialog', (dialog) => dialog.accept('Arcade'));
    await row(page, 'Games').locator('button.rename').click();
    await row(page, 'Arcade').waitFor();
    assert.equal(existsSync(join(folder, 'Arcade')), true);
  });
});

test('a disk image shows as one, opens to its files, and is only read', async () => {
  const folder = servedFolder({ 'hello.prg': 'hello from an image' });
  execFileSync('cc1541', ['-q', '-n', 'web disk', '-f', 'hello', '-w', join(folder, 'hello.prg'), join(folder, 'games.d64')]);
  await withPage(folder, ['--allow-delete'], async (page) => {
    await row(page, 'games.d64').locator('.badge', { hasText: 'D64' }).waitFor();
    await row(page, 'games.d64').locator('a.folder').click();
    await page.locator('#crumbs', { hasText: 'games.d64' }).waitFor();
    await row(page, 'hello').waitFor();
    assert.equal(await page.locator('#changes').isVisible(), false);
    assert.equal(await row(page, 'hello').locator('button').count(), 0);
    const [download] = await Promise.all([page.waitForEvent('download'), row(page, 'hello').locator('a').click()]);
    assert.equal(readFileSync(await download.path(), 'utf8'), 'hello from an image');
    await page.locator('#crumbs a').first().click();
    await row(page, 'hello.prg').waitFor();
    assert.equal(await page.locator('#changes').isVisible(), true);
  });
});

test('with a password the page asks for it first', async () => {
  const folder = servedFolder({ 'secret.prg': 'x' });
  const password = join(servedFolder(), 'password');
  writeFileSync(password, 'sesame\n', { mode: 0o600 });
  await withPage(folder, ['--web-password-file', password], async (page) => {
    await page.locator('#login').waitFor();
    assert.equal(await page.locator('#main').isHidden(), true);
    await page.fill('#password', 'guess');
    await page.click('#login button');
    await page.locator('#login-error', { hasText: 'wrong password' }).waitFor();
    await page.fill('#password', 'sesame');
    await page.click('#login button');
    await row(page, 'secret.prg').waitFor();
    await page.click('#logout');
    await page.locator('#login').waitFor();
  });
});

test('on a phone-sized screen the page is one column', async () => {
  const folder = servedFolder({ 'a.prg': 'a' });
  await withPage(folder, [], async (page) => {
    await row(page, 'a.prg').waitFor();
    const columns = await page.$eval('main', (main) => getComputedStyle(main).gridTemplateColumns.split(' ').length);
    assert.equal(columns, 1);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
  }, { width: 390, height: 844 });
});

test('a page left open takes up the log again when the server starts anew', async () => {
  const folder = servedFolder({ 'a.prg': 'a' });
  const first = await startServer(folder);
  const context = await chrome.browser.newContext();
  const page = await context.newPage();
  try {
    await page.goto(first.url);
    await row(page, 'a.prg').waitFor();
    assert.equal(await first.stop(), 0);
    const again = await startServer(folder, [], { webPort: new URL(first.url).port });
    try {
      await again.c64('ping');
      await page.locator('#log li', { hasText: 'Action' }).waitFor({ timeout: 20000 });
      assert.equal(await page.locator('#login').isHidden(), true);
    } finally {
      assert.equal(await again.stop(), 0);
    }
  } finally {
    await context.close();
  }
});
