// What the browser tests share: a static server on 127.0.0.1 for the built
// page, Debian's chromium driven by playwright-core, and the native chanmill.
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '..', '..');
export const siteDir = resolve(process.env.CHANMILL_SITE || join(sourceDir, 'build-wasm', 'site'));
export const nativeChanmill =
    resolve(process.env.CHANMILL_NATIVE || join(sourceDir, 'build', 'chanmill'));
const sharedDir = resolve(sourceDir, '..', 'shared', 'testdata');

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
export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// A page of a new context, watching every request the page makes.
export async function openPage(browser, url) {
  const context = await browser.newContext({acceptDownloads: true});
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
  return {code: result.status, out: result.stdout, err: result.stderr.toString('latin1')};
}

export function ensureBuilt() {
  for (const file of [join(siteDir, 'index.html'), join(siteDir, 'chanmill-core.js'),
                      nativeChanmill]) {
    if (!existsSync(file)) throw new Error(`${file} is missing: build the wasm and default presets`);
  }
}

export {execFileSync};

// The export's CSV dialect: fields in double quotes take a backslash before a
// quote or a backslash. Returns the rows as arrays of field texts.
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

// The table as the page shows it: header and rows of cell texts.
export function readTable(page) {
  return page.evaluate(() => {
    const header = [...document.querySelectorAll('#channels thead th')]
                       .map((th) => th.textContent)
                       .slice(0, -1);
    const rows = [...document.querySelectorAll('#channels tbody tr')].map(
        (tr) => [tr.dataset.ch,
                 ...[...tr.querySelectorAll('td[data-column]')].map((td) => td.textContent)]);
    return [header, ...rows];
  });
}

// The lines of the newest diagnostics entry.
export function lastEntry(page) {
  return page.evaluate(() => {
    const entry = document.querySelector('#diagnostics .entry:last-child');
    return entry ? [...entry.querySelectorAll('li:not(.page-note)')].map((li) => li.textContent)
                 : [];
  });
}

export async function downloadOf(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return {name: download.suggestedFilename(), bytes: readFileSync(await download.path())};
}
