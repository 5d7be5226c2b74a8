// What the browser tests share: a static server on 127.0.0.1 for the built
// page, Debian's chromium driven by playwright-core, and the native chanmill.
import {execFileSync, spawnSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {basename, dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '..', '..');
export const siteDir = resolve(process.env.CHANMILL_SITE || join(sourceDir, 'build-wasm', 'site'));
export const nativeChanmill =
    resolve(process.env.CHANMILL_NATIVE || join(sourceDir, 'build', 'chanmill'));
const sharedDir = resolve(sourceDir, '..', 'shared', 'testdata');
export const sample = join(sourceDir, 'samples', 'IC-2820H.ICF');

// A folder of the shared real data, or null when it is absent.
export function sharedTestData(sub) {
  const dir = join(sharedDir, sub);
  return existsSync(dir) && statSync(dir).isDirectory() ? dir : null;
}

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the built page; resolves to {url, close}.
export function serveSite() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(siteDir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(siteDir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'content-type': kTypes[extname(file)] || 'application/octet-stream'});
    response.end(readFileSync(file));
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => server.close(closed)),
      });
    });
  });
}

// Flags for this closed network: no background connections of the browser's own.
const kLaunch = {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
};

export function launchBrowser() { return chromium.launch(kLaunch); }

// A browser with a profile of its own in `dir` (not incognito, as an
// installed page needs); resolves to its one context.
export function launchProfile(dir) { return chromium.launchPersistentContext(dir, kLaunch); }

// A page of a new context, watching every request the page makes.
export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext({acceptDownloads: true, ...options});
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return {context, page, requests, problems};
}

// The native command line: {code, out (Buffer), err (text)}.
export function chanmill(args, input) {
  const result = spawnSync(nativeChanmill, args, {input: input || Buffer.alloc(0)});
  return {code: result.status, out: result.stdout, err: result.stderr.toString('utf8')};
}

export function ensureBuilt() {
  for (const file of [join(siteDir, 'index.html'), join(siteDir, 'chanmill-core.js'),
                      nativeChanmill]) {
    if (!existsSync(file)) throw new Error(`${file} is missing: build the wasm and default presets`);
  }
}

export {execFileSync};

// The export's CSV dialect: fields in double quotes take a backslash before a
// quote or a backslash; an escape \xHH of a byte no text shows stays as it is
// written (the page shows it so). Returns the rows as arrays of field texts.
export function parseCsv(text) {
  const rows = [];
  for (const line of text.split('\n')) {
    if (line === '') continue;
    const fields = [];
    let at = 0;
    for (;;) {
      let field = '';
      if (line[at] === '"') {
        ++at;
        while (at < line.length && line[at] !== '"') {
          if (line[at] === '\\' && /^x[0-9A-F]{2}/.test(line.slice(at + 1, at + 4))) {
            field += line.slice(at, at + 4);
            at += 4;
            continue;
          }
          if (line[at] === '\\') ++at;
          field += line[at++] ?? '';
        }
        while (at < line.length && line[at] !== ',') ++at;
      } else {
        const end = line.indexOf(',', at);
        field = line.slice(at, end < 0 ? line.length : end);
        at = end < 0 ? line.length : end;
      }
      fields.push(field);
      if (at >= line.length) break;
      ++at;
    }
    rows.push(fields);
  }
  return rows;
}

// The diagnostics of a run without the banner, which names the build.
export function diagnosticLines(err) {
  return err.split('\n').filter((line) => line !== '' && !/^Chanmill-x\d+ /.test(line));
}

// The grid as the page shows it: header and rows of cell texts, read by
// scrolling through it (the grid draws only the rows in view).
export function readTable(page) {
  return page.evaluate(async () => {
    const scroll = document.getElementById('grid-scroll');
    const header = [...document.querySelectorAll('#channels thead th')].map((th) => th.textContent);
    const rows = new Map();
    const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
    scroll.scrollTop = 0;
    await frame();
    for (;;) {
      for (const tr of document.querySelectorAll('#channels tbody tr[data-ch]')) {
        rows.set(tr.dataset.ch, [tr.dataset.ch,
                                 ...[...tr.querySelectorAll('td[data-column]')]
                                     .map((td) => td.dataset.text ?? td.textContent)]);
      }
      if (scroll.scrollTop + scroll.clientHeight >= scroll.scrollHeight - 1) break;
      scroll.scrollTop += Math.max(1, scroll.clientHeight - 40);
      await frame();
    }
    scroll.scrollTop = 0;
    await frame();
    return [header, ...rows.values()];
  });
}

// The diagnostics of the newest entry, a line each (the lines a diagnostic
// indents under itself included).
export function lastEntry(page) {
  return page.evaluate(() => {
    const entry = document.querySelector('#diagnostics .entry:last-child');
    if (!entry) return [];
    return [...entry.querySelectorAll('li.message')]
        .sort((a, b) => Number(a.dataset.order) - Number(b.dataset.order))
        .flatMap((li) => li.textContent.split('\n'));
  });
}

// The page notes of the newest entry.
export function lastNotes(page) {
  return page.evaluate(() => [...document.querySelectorAll(
      '#diagnostics .entry:last-child li.page-note')].map((li) => li.textContent));
}

export function lastTitle(page) {
  return page.evaluate(() => document.querySelector('#diagnostics .entry:last-child h3')?.textContent);
}

// Headless Chromium now and then reports no download for one of the many
// saves a test makes in a row (about one run in five of the undo test); the
// page did its part, so the save is clicked once more before giving up.
export async function downloadOf(page, selector) {
  let download;
  for (const timeout of [10000, 30000]) {
    try {
      [download] = await Promise.all([page.waitForEvent('download', {timeout}), page.click(selector)]);
      break;
    } catch (error) {
      if (timeout === 30000 || error.name !== 'TimeoutError') throw error;
    }
  }
  return {name: download.suggestedFilename(), bytes: readFileSync(await download.path())};
}

// Waits until the newest diagnostics entry is titled `title`.
export function waitForEntry(page, title) {
  return page.waitForFunction((t) => document.querySelector('#diagnostics .entry:last-child h3')
                                         ?.textContent === t, title);
}

// Opens a radio file (a path or {name, mimeType, buffer}) with the file picker.
export async function openFile(page, file) {
  const name = typeof file === 'string' ? basename(file) : file.name;
  await page.evaluate(() => { delete document.body.dataset.openMsPaintedAt; });
  await page.setInputFiles('#image-input', file);
  await page.waitForFunction(() => document.body.dataset.openMsPaintedAt);
  await page.waitForFunction((n) => /^(Open|Restore) /.test(
      document.querySelector('#diagnostics .entry:last-child h3')?.textContent || '') &&
      document.querySelector('#diagnostics .entry:last-child h3').textContent.endsWith(n), name);
}

// A copy of `file` in a new folder, so that the command line may write it.
export function scratchCopy(file) {
  const dir = mkdtempSync(join(tmpdir(), 'chanmill-web-'));
  const copy = join(dir, basename(file));
  copyFileSync(file, copy);
  return {copy, dir, cleanup: () => rmSync(dir, {recursive: true, force: true})};
}

// What `chanmill [options] FILE FILE [comment] < csv` makes of a copy of `file`.
export function nativeImport(file, csv, {extra = [], options = []} = {}) {
  const {copy, cleanup} = scratchCopy(file);
  try {
    const run = chanmill([...options, copy, copy, ...extra], Buffer.from(csv, 'utf8'));
    return {...run, bytes: readFileSync(copy),
            lines: diagnosticLines(run.err.replaceAll(copy, basename(file)))};
  } finally {
    cleanup();
  }
}

// The real radio images of the shared test data (those of the newest models too).
export function realImages() {
  return ['real', 'new-models'].map(sharedTestData).filter(Boolean).flatMap(
      (dir) => readdirSync(dir).filter((name) => !name.endsWith('.md')).map((name) => join(dir, name)));
}

// The fields of an export line as written, quotes and all.
export function splitRaw(line) {
  const fields = [];
  let at = 0;
  while (at <= line.length) {
    let end = at;
    if (line[at] === '"') {
      ++end;
      while (end < line.length && line[end] !== '"') end += line[end] === '\\' ? 2 : 1;
    }
    end = line.indexOf(',', end);
    if (end < 0) end = line.length;
    fields.push(line.slice(at, end));
    at = end + 1;
  }
  return fields;
}

// The export of `file` by the command line: {header, rows (texts), raw (lines)}.
export function nativeExport(file) {
  const out = chanmill([file]).out.toString('latin1');
  const table = parseCsv(out);
  return {header: table[0], rows: table.slice(1), lines: out.split('\n').filter((l) => l)};
}

// A cell of the grid (drawn: its row in view); `grid`: the lists tab's is
// {table: '#list-grid', editor: 'list-cell-editor'}.
const kChannelGrid = {table: '#channels', editor: 'cell-editor'};
export function cell(page, ch, column, grid = kChannelGrid) {
  return page.locator(`${grid.table} tr[data-ch="${ch}"] td[data-column="${column}"]`);
}

// Edits a cell by double click, typing or choosing `value`, and Enter.
export async function editCell(page, ch, column, value, grid = kChannelGrid) {
  await cell(page, ch, column, grid).dblclick();
  const tag = await page.evaluate((id) => document.getElementById(id).tagName, grid.editor);
  if (tag === 'SELECT') {
    await page.selectOption(`#${grid.editor}`, value);
  } else {
    await page.fill(`#${grid.editor}`, value);
  }
  await page.press(`#${grid.editor}`, 'Enter');
}

// The grid's active cell as "channel/column".
export function activeCell(page) {
  return page.evaluate(() => {
    const id = document.getElementById('channels').getAttribute('aria-activedescendant');
    const cell = id && document.getElementById(id);
    return cell ? `${cell.closest('tr').dataset.ch}/${cell.dataset.column ?? 0}` : null;
  });
}
