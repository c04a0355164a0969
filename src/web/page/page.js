// SPDX-License-Identifier: GPL-3.0-or-later
// Torvane's web page: the server's log and transfers as they happen, and
// the served files. Names are shown with textContent only, and sent back
// by their "key", the exact bytes percent-encoded by the server.
'use strict';

const page = {
  token: null,
  drives: [],
  drive: 0,
  crumbs: [], // [{name, key}] below the drive's root
  protect: true,
  events: null,
  refreshTimer: null,
  resuming: false,
};
const LogLinesKept = 500;

const $ = (id) => document.getElementById(id);

function element(tag, text, className) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  if (className) made.className = className;
  return made;
}

function figures(bytes) {
  return Number(bytes).toLocaleString('en-US');
}

function folderParam() {
  return encodeURIComponent(page.drives[page.drive].root) + page.crumbs.map((c) => c.key).join('%2F');
}

async function request(url, options = {}) {
  const response = await fetch(url, options);
  let body = {};
  try { body = await response.json(); } catch (e) { body = {}; }
  // The session is gone (the server started anew, or logged out).
  if (response.status === 401) resume();
  return { status: response.status, ok: response.ok, body };
}

function post(url, body) {
  return request(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'X-Torvane-Token': page.token },
    body,
  });
}

// Logging in

function showLogin() {
  if (page.events) page.events.close();
  $('main').hidden = true;
  $('login').hidden = false;
  $('password').focus();
}

async function logIn(event) {
  event.preventDefault();
  const answer = await request('/api/login', {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: 'password=' + encodeURIComponent($('password').value),
  });
  if (!answer.ok) {
    $('login-error').textContent = answer.body.error || 'Not logged in';
    return;
  }
  $('password').value = '';
  $('login-error').textContent = '';
  begin(answer.body.token, true);
}

async function logOut() {
  await post('/api/logout', '');
  page.token = null;
  showLogin();
}

// The server's state and events

function showServing(serving) {
  page.drives = serving.drives;
  const named = serving.drives.map((d) => d.label + ' ' + d.path).join(', ');
  $('serving').textContent = 'Serving ' + named + (serving.port ? ' on ' + serving.port : '');
  const select = $('drive');
  select.replaceChildren(...serving.drives.map((d, i) => {
    const option = element('option', d.label + ' ' + d.path);
    option.value = i;
    return option;
  }));
}

function showProtect(on) {
  page.protect = on;
  $('protect').textContent = on ? '"Protect deleting" is on: nothing can be deleted.' : '';
  for (const button of document.querySelectorAll('button.delete')) button.disabled = on;
}

function transferLine(transfer) {
  const verb = transfer.direction === 'load' ? 'Sent' : 'Received';
  const rate = transfer.seconds > 0 ? ', ' + (transfer.bytes / transfer.seconds / 1000).toFixed(1) + ' kB/s' : '';
  return verb + ' ' + transfer.name + ': ' + figures(transfer.bytes) + ' bytes in ' +
    transfer.seconds.toFixed(1) + ' s' + rate;
}

function showTransfers(board) {
  const current = board.current;
  const bar = $('current-bar');
  if (current) {
    $('current-name').textContent = (current.direction === 'load' ? 'Sending ' : 'Receiving ') + current.name;
    if (current.size > 0) {
      bar.value = Math.min(100, (100 * current.bytes) / current.size);
    } else {
      bar.removeAttribute('value');
    }
    const rate = current.seconds > 0 ? (current.bytes / current.seconds / 1000).toFixed(1) + ' kB/s' : '';
    $('current-figures').textContent = figures(current.bytes) +
      (current.size > 0 ? ' of ' + figures(current.size) : '') + ' bytes' + (rate ? ', ' + rate : '');
  } else {
    $('current-name').textContent = 'Nothing under way';
    bar.value = 0;
    $('current-figures').textContent = '';
  }
  $('recent').replaceChildren(...board.recent.map((t) => {
    const done = t.outcome === 'done';
    return element('li', (done ? '✓ ' : '✗ ') + transferLine(t) + (done ? '' : ' (' + t.outcome + ')'),
      done ? 'done' : 'broken');
  }));
}

function addLog(text, className) {
  const log = $('log');
  const atBottom = log.scrollHeight - log.scrollTop - log.clientHeight < 30;
  log.append(element('li', text, className));
  while (log.children.length > LogLinesKept) log.firstChild.remove();
  if (atBottom) log.scrollTop = log.scrollHeight;
}

function refreshSoon() {
  clearTimeout(page.refreshTimer);
  page.refreshTimer = setTimeout(listFolder, 700);
}

function listen() {
  if (page.events) page.events.close();
  const events = new EventSource('/api/events');
  page.events = events;
  events.addEventListener('log', (e) => {
    addLog(JSON.parse(e.data).text);
    refreshSoon();
  });
  events.addEventListener('reason', (e) => addLog(JSON.parse(e.data).text, 'reason'));
  events.addEventListener('status', (e) => { $('status').textContent = JSON.parse(e.data).text; });
  events.addEventListener('transfers', (e) => showTransfers(JSON.parse(e.data)));
  events.addEventListener('protect', (e) => showProtect(JSON.parse(e.data).on));
  events.addEventListener('missed', (e) => addLog('(' + JSON.parse(e.data).count + ' lines missed)', 'missed'));
  // The browser tries again by itself after a lost connection, not after a
  // refusal (too many pages open, the server restarted): then the page does.
  events.addEventListener('error', () => {
    if (events.readyState === EventSource.CLOSED && page.events === events && page.token) {
      setTimeout(() => { if (page.events === events) resume(); }, 5000);
    }
  });
}

// The files

function fileUrl(entry, show) {
  return '/api/file?folder=' + folderParam() + '&name=' + entry.key + (show ? '&show=1' : '');
}

function isPicture(name) {
  return /\.(png|jpe?g|gif|webp|bmp)$/i.test(name);
}

function showCrumbs() {
  const crumbs = $('crumbs');
  const root = element('a', page.drives[page.drive].label);
  root.href = '#';
  root.addEventListener('click', (e) => { e.preventDefault(); page.crumbs = []; listFolder(); });
  const parts = [root];
  page.crumbs.forEach((crumb, i) => {
    parts.push(element('span', '/', 'sep'));
    const link = element('a', crumb.name);
    link.href = '#';
    link.addEventListener('click', (e) => { e.preventDefault(); page.crumbs = page.crumbs.slice(0, i + 1); listFolder(); });
    parts.push(link);
  });
  crumbs.replaceChildren(...parts);
}

function enterLink(entry, text) {
  const link = element('a', text, 'folder');
  link.href = '#';
  link.addEventListener('click', (e) => {
    e.preventDefault();
    page.crumbs.push({ name: entry.name, key: entry.key });
    listFolder();
  });
  return link;
}

function entryRow(entry) {
  const row = element('tr');
  const name = element('td', undefined, 'name');
  if (entry.folder) {
    name.append(enterLink(entry, entry.name + '/'));
  } else if (entry.image) {
    // A disk image opens as the C64 enters it; its file still downloads.
    const open = enterLink(entry, entry.name);
    open.title = 'Show the files in this ' + entry.image + ' image';
    const download = element('a', 'download', 'note');
    download.href = fileUrl(entry, false);
    download.download = entry.name;
    name.append(element('span', entry.image, 'badge'), open, download);
  } else {
    if (isPicture(entry.name)) {
      const picture = element('img');
      picture.src = fileUrl(entry, true);
      picture.alt = entry.name;
      picture.loading = 'lazy';
      picture.addEventListener('click', () => view(entry));
      name.append(picture);
    }
    const link = element('a', entry.name);
    link.href = fileUrl(entry, false);
    link.download = entry.name;
    name.append(link);
  }
  row.append(name);
  row.append(element('td', entry.folder ? '' : figures(entry.size), 'size'));
  row.append(element('td', entry.modified ? new Date(entry.modified * 1000).toLocaleString() : '', 'date'));
  const actions = element('td', undefined, 'actions');
  row.dataset.name = entry.name;
  row.append(actions);
  if (page.inImage) return row;
  const rename = element('button', 'Rename', 'plain rename');
  rename.type = 'button';
  rename.addEventListener('click', () => renameEntry(entry));
  const remove = element('button', 'Delete', 'danger delete');
  remove.type = 'button';
  remove.disabled = page.protect;
  remove.title = 'Delete ' + entry.name;
  remove.addEventListener('click', () => deleteEntry(entry));
  actions.append(rename, remove);
  return row;
}

async function listFolder() {
  clearTimeout(page.refreshTimer);
  showCrumbs();
  const answer = await request('/api/files?folder=' + folderParam());
  if (!answer.ok) {
    $('files-error').textContent = answer.body.error || 'Cannot list this folder';
    return;
  }
  // The page only reads a disk image: changes to it are the C64's.
  page.inImage = answer.body.image;
  $('changes').hidden = page.inImage;
  $('drop-hint').textContent = page.inImage
    ? 'A disk image: its files can be downloaded here and changed from the C64.'
    : 'Drop files here to upload them into this folder.';
  $('files').tBodies[0].replaceChildren(...answer.body.entries.map(entryRow));
}

function showOutcome(answer) {
  $('files-error').textContent = answer.ok ? '' : (answer.body.error || 'Refused');
  listFolder();
}

async function upload(files, replace) {
  if (files.length === 0) return;
  const form = new FormData();
  for (const file of files) form.append('file', file, file.name);
  const answer = await request('/api/upload?folder=' + folderParam() + '&replace=' + (replace ? 1 : 0), {
    method: 'POST',
    headers: { 'X-Torvane-Token': page.token },
    body: form,
  });
  const results = answer.body.files || [];
  const errors = results.filter((r) => r.status !== 200 && r.status !== 409).map((r) => r.name + ': ' + r.error);
  if (results.length === 0 && !answer.ok) errors.push(answer.body.error || 'Upload refused');
  $('files-error').textContent = errors.join('; ');
  const existing = results.filter((r) => r.status === 409).map((r) => r.name);
  const again = files.filter((f) => existing.includes(f.name) && confirm(f.name + ' exists already. Replace it?'));
  listFolder();
  if (again.length > 0 && !replace) await upload(again, true);
}

async function makeFolder() {
  const name = prompt('Name of the new folder');
  if (name) showOutcome(await post('/api/folder', 'folder=' + folderParam() + '&name=' + encodeURIComponent(name)));
}

async function renameEntry(entry) {
  const name = prompt('New name for ' + entry.name, entry.name);
  if (name && name !== entry.name) {
    showOutcome(await post('/api/rename',
      'folder=' + folderParam() + '&from=' + entry.key + '&to=' + encodeURIComponent(name)));
  }
}

async function deleteEntry(entry) {
  if (confirm('Delete ' + entry.name + '?')) {
    showOutcome(await post('/api/delete', 'folder=' + folderParam() + '&name=' + entry.key));
  }
}

function view(entry) {
  $('viewer-image').src = fileUrl(entry, true);
  $('viewer-image').alt = entry.name;
  $('viewer-name').textContent = entry.name;
  $('viewer').showModal();
}

// Start

async function begin(token, withPassword) {
  page.token = token;
  const state = await request('/api/state');
  if (!state.ok) return;
  $('login').hidden = true;
  $('main').hidden = false;
  $('logout').hidden = !withPassword;
  showServing(state.body.serving);
  $('status').textContent = state.body.status;
  showProtect(state.body.protectDeleting);
  showTransfers(state.body.transfers);
  $('log').replaceChildren();
  listen();
  page.crumbs = [];
  listFolder();
}

function wire() {
  $('login').addEventListener('submit', logIn);
  $('logout').addEventListener('click', logOut);
  $('drive').addEventListener('change', (e) => { page.drive = Number(e.target.value); page.crumbs = []; listFolder(); });
  $('upload').addEventListener('change', (e) => { upload([...e.target.files], false); e.target.value = ''; });
  $('new-folder').addEventListener('click', makeFolder);
  const drop = $('drop');
  drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    if (!page.inImage) upload([...e.dataTransfer.files], false);
  });
}

// With the session the browser has, or a new one where no password is
// needed; else the password is asked for.
async function resume() {
  if (page.resuming) return;
  page.resuming = true;
  if (page.events) page.events.close();
  try {
    const session = await request('/api/session');
    if (session.body.loggedIn) await begin(session.body.token, session.body.passwordRequired);
    else showLogin();
  } finally {
    page.resuming = false;
  }
}

function start() {
  wire();
  resume();
}

start();
