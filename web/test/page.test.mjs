// The page in Debian's chromium, checked against the native command line:
// the same table, the same diagnostics, the same bytes written.
import assert from 'node:assert/strict';
import {copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {chanmill, diagnosticLines, downloadOf, ensureBuilt, lastEntry, launchBrowser, openPage,
        parseCsv, readTable, serveSite, sharedTestData, siteDir, sourceDir} from './support.mjs';

const sample = join(sourceDir, 'samples', 'IC-2820H.ICF');
const real = sharedTestData('real');
const negative = sharedTestData('negative');
const generic = sharedTestData('generic');

let server;
let browser;
const pages = [];

before(async () => {
  ensureBuilt();
  server = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  // Nothing the page asked for went anywhere but the test's own server (or,
  // opened from a folder, the page's own files).
  const allowed = new URL(server.url).origin;
  const site = pathToFileURL(siteDir).href + '/';
  for (const {requests} of pages) {
    for (const url of requests) {
      if (/^(data|blob):/.test(url) || url.startsWith(site)) continue;
      assert.equal(new URL(url).origin, allowed, `request to ${url}`);
    }
  }
});

async function newPage() {
  const opened = await openPage(browser, server.url);
  pages.push(opened);
  return opened;
}

async function openFile(page, file) {
  await page.setInputFiles('#image-input', file);
  await page.waitForFunction((name) => document.body.dataset.loaded !== undefined &&
                                       document.querySelector('#diagnostics .entry:last-child h3')
                                           ?.textContent === `Open ${name}`,
                             typeof file === 'string' ? basename(file) : file.name);
}

// A copy of `file` in a new folder, so that the command line may write it.
function scratchCopy(file) {
  const dir = mkdtempSync(join(tmpdir(), 'chanmill-web-'));
  const copy = join(dir, basename(file));
  copyFileSync(file, copy);
  return {copy, cleanup: () => rmSync(dir, {recursive: true, force: true})};
}

// What `chanmill FILE FILE [comment] < csv` makes of a copy of `file`.
function nativeImport(file, csv, extra = []) {
  const {copy, cleanup} = scratchCopy(file);
  try {
    const run = chanmill([copy, copy, ...extra], Buffer.from(csv, 'latin1'));
    return {...run, bytes: readFileSync(copy), lines: diagnosticLines(run.err.replaceAll(copy, basename(file)))};
  } finally {
    cleanup();
  }
}

function realImages() {
  if (!real) return [];
  return readdirSync(real).filter((name) => !name.endsWith('.md')).map((name) => join(real, name));
}

describe('opening a radio file', () => {
  const images = [sample, ...realImages()];

  test('the table, the CSV download and the diagnostics are the command line\'s export',
       async (t) => {
         if (!real) t.diagnostic('shared/testdata/real is absent: only the sample is checked');
         const {page, problems} = await newPage();
         const times = [];
         for (const image of images) {
           await openFile(page, image);
           // Reading, loading and showing, as the page measures it.
           times.push(`${basename(image)} ${await page.getAttribute('body', 'data-open-ms')} ms`);

           const native = chanmill([image]);
           assert.equal(native.code, 0, image);
           assert.deepEqual(await readTable(page), parseCsv(native.out.toString('latin1')), image);
           assert.deepEqual(await lastEntry(page), diagnosticLines(native.err), image);
           const csv = await downloadOf(page, '#download-csv');
           assert.equal(csv.name, basename(image).replace(/\.[^.]*$/, '') + '.csv');
           assert.ok(csv.bytes.equals(native.out), `${image}: CSV bytes`);
         }
         t.diagnostic(`opened in the page: ${times.join(', ')}`);
         assert.deepEqual(problems, []);
       });

  test('a file that is no supported image gets the command line\'s diagnostic', async (t) => {
    const files = [{name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('hello\n')},
                   {name: 'EMPTY.ICF', mimeType: 'text/plain', buffer: Buffer.alloc(0)}];
    if (negative) {
      for (const name of readdirSync(negative).filter((n) => !n.endsWith('.md'))) {
        files.push({name, mimeType: 'application/octet-stream',
                    buffer: readFileSync(join(negative, name))});
      }
    } else {
      t.diagnostic('shared/testdata/negative is absent');
    }
    const {page} = await newPage();
    for (const file of files) {
      const dir = mkdtempSync(join(tmpdir(), 'chanmill-web-'));
      const path = join(dir, file.name);
      try {
        writeFileSync(path, file.buffer);
        const native = chanmill([path]);
        assert.equal(native.code, 2, file.name);
        await openFile(page, file);
        assert.deepEqual(await lastEntry(page),
                         diagnosticLines(native.err.replaceAll(path, file.name)), file.name);
        assert.equal(await page.isVisible('#channels-area'), false, file.name);
      } finally {
        rmSync(dir, {recursive: true, force: true});
      }
    }
  });

  test('the page works from a local folder (file://) too', async () => {
    const {page} = await newPage();
    await page.goto(pathToFileURL(join(siteDir, 'index.html')).href);
    await page.waitForSelector('body[data-ready="true"]');
    await openFile(page, sample);
    const native = chanmill([sample]);
    assert.deepEqual(await readTable(page), parseCsv(native.out.toString('latin1')));
  });
});

describe('changing an image', () => {
  // Each case: an image, the channel to change, and its name and frequency columns.
  const cases = [{file: sample, name: 'Name', frequency: 'Frequency', value: 'WEB TEST'}];
  if (real) {
    cases.push({file: join(real, 'ID-5100.ICF'), name: 'Name', frequency: 'Frequency',
                value: 'WEB TEST'});
    cases.push({file: join(real, 'TH-D74.d74'), name: 'Name', frequency: 'Receive Frequency',
                value: 'WEB\\TEST,1'});
  }

  for (const c of cases) {
    test(`${basename(c.file)}: an edited name and frequency save as the command line writes them`,
         async () => {
           const {page, requests} = await newPage();
           await openFile(page, c.file);
           const loadedRequests = requests.length;
           const exported = parseCsv(chanmill([c.file]).out.toString('latin1'));
           const header = exported[0];
           const row = exported[1];
           const ch = row[0];
           const nameColumn = header.indexOf(c.name);
           const frequencyColumn = header.indexOf(c.frequency);
           const frequency = Number(row[frequencyColumn]) > 400 ? '439.975000' : '145.550000';

           const cell = (column) => page.locator(`tr[data-ch="${ch}"] td[data-column="${column}"]`);
           // One by double click, one by keyboard.
           await cell(nameColumn).dblclick();
           await page.fill('#cell-editor', c.value);
           await page.press('#cell-editor', 'Enter');
           await cell(frequencyColumn).focus();
           await page.keyboard.press('Enter');
           await page.fill('#cell-editor', frequency);
           await page.press('#cell-editor', 'Enter');

           // The same row, edited as a person would in the exported CSV file.
           const raw = chanmill([c.file]).out.toString('latin1').split('\n');
           const rawFields = splitRaw(raw.find((l) => l.startsWith(`${ch},`)));
           rawFields[nameColumn] = '"' + c.value.replace(/[\\"]/g, '\\$&') + '"';
           rawFields[frequencyColumn] = frequency;
           const csv = `${raw[0]}\n${rawFields.join(',')}\n`;
           const native = nativeImport(c.file, csv);
           assert.equal(native.code, 0, native.err);

           const saved = await downloadOf(page, '#save-image');
           assert.equal(saved.name, basename(c.file));
           assert.ok(saved.bytes.equals(native.bytes), 'saved bytes equal the command line\'s');
           assert.notEqual(saved.bytes.equals(readFileSync(c.file)), true, 'the image changed');

           const table = await readTable(page);
           const shown = table.find((r) => r[0] === ch);
           assert.equal(shown[frequencyColumn], frequency);
           assert.ok(shown[nameColumn].startsWith(c.value.slice(0, 6)), shown[nameColumn]);
           // Nothing was asked of any server after the page had loaded.
           assert.deepEqual(requests.slice(loadedRequests).filter((u) => /^https?:/.test(u)), []);
         });
  }

  test('erase, add, comment and an imported CSV with a refused line: diagnostics, marks, bytes',
       async () => {
         const {page} = await newPage();
         await openFile(page, sample);
         const header = parseCsv(chanmill([sample]).out.toString('latin1'))[0];
         // The command line, step by step beside the page, on a copy.
         const {copy, cleanup} = scratchCopy(sample);
         const nativeStep = (csv, extra = []) => {
           const run = chanmill([copy, copy, ...extra], Buffer.from(csv, 'latin1'));
           assert.equal(run.code, 0, run.err);
           return diagnosticLines(run.err.replaceAll(copy, basename(sample)));
         };
         try {
           await page.click('tr[data-ch="2"] button.erase');
           assert.equal(await page.locator('tr[data-ch="2"]').count(), 0);
           assert.deepEqual(await lastEntry(page), nativeStep(`CH No\n2\n`));

           await page.fill('#add-channel', '9');
           await page.fill('#add-frequency', '146.52');
           await page.click('#add-form button[type="submit"]');
           assert.equal(await page.locator('tr[data-ch="9"]').count(), 1);
           assert.deepEqual(await lastEntry(page), nativeStep(`CH No,Frequency\n9,146.52\n`));

           // A CSV with a good line and one the core refuses.
           const csv = `${header.join(',')}\n` +
                       `1,147.000000,OFF,0.000000,10kHz,FM,"IMPORTED",OFF,OFF,88.5Hz,88.5Hz,023,` +
                       `BOTH N,OFF,00,"CQCQCQ","","",A,01\n` +
                       `3,not-a-frequency,OFF,0.000000,10kHz,FM,"BAD",OFF,OFF,88.5Hz,88.5Hz,023,` +
                       `BOTH N,OFF,00,"CQCQCQ","","",A,02\n`;
           await page.setInputFiles('#csv-input', {name: 'changes.csv', mimeType: 'text/csv',
                                                   buffer: Buffer.from(csv, 'latin1')});
           await page.waitForFunction(() => document.querySelector(
               '#diagnostics .entry:last-child h3')?.textContent === 'Import changes.csv');
           const imported = nativeStep(csv);
           assert.deepEqual(await lastEntry(page), imported);
           assert.ok(imported.some((l) => l.startsWith('*** Channel 3, field')));
           assert.equal(await page.getAttribute('tr[data-ch="3"]', 'class'), 'refused');
           assert.equal(
               await page.getAttribute('tr[data-ch="3"] td[data-column="1"]', 'aria-invalid'),
               'true');
           assert.equal(await page.evaluate(() => document.querySelector('tr[data-ch="1"]')
                                                       .classList.contains('refused')),
                        false);

           await page.fill('#comment-input', 'from the web');
           await page.click('#comment-store');
           assert.deepEqual(await lastEntry(page), nativeStep(`CH No\n`, ['from the web']));
           assert.equal(await page.inputValue('#comment-input'), 'from the web');

           const saved = await downloadOf(page, '#save-image');
           assert.ok(saved.bytes.equals(readFileSync(copy)), 'saved bytes equal the command line\'s');
         } finally {
           cleanup();
         }
       });

  test('keyboard: arrows move between cells, typing edits, Escape takes an edit back',
       async () => {
         const {page} = await newPage();
         await openFile(page, sample);
         const active = () => page.evaluate(() => {
           const cell = document.activeElement.closest('td');
           return cell && `${cell.closest('tr').dataset.ch}/${cell.dataset.column}`;
         });
         await page.focus('tr[data-ch="0"] td[data-column="1"]');
         await page.keyboard.press('ArrowDown');
         assert.equal(await active(), '1/1');
         await page.keyboard.press('ArrowRight');
         assert.equal(await active(), '1/2');
         await page.keyboard.type('XYZ');
         assert.equal(await page.inputValue('#cell-editor'), 'XYZ');
         assert.equal(await page.getAttribute('#cell-editor', 'aria-label'), 'Dup, channel 1');
         await page.keyboard.press('Escape');
         assert.equal(await active(), '1/2');
         assert.equal(await page.textContent('tr[data-ch="1"] td[data-column="2"]'), 'OFF');
         await page.keyboard.press('End');
         assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
                      'Erase channel 1');
         // One tab stop: Tab leaves the table.
         await page.keyboard.press('Tab');
         assert.equal(await page.evaluate(() => !!document.activeElement.closest('#channels')),
                      false);
       });
});

describe('the generic layout', () => {
  test('"Download CSV (generic layout)" gives the command line\'s --format=chirp export or its diagnostic',
       async () => {
         const {page} = await newPage();
         await openFile(page, sample);
         const native = chanmill(['--format=chirp', sample]);
         if (native.code === 0) {
           const csv = await downloadOf(page, '#download-generic');
           assert.ok(csv.bytes.equals(native.out));
         } else {
           await page.click('#download-generic');
           assert.deepEqual(await lastEntry(page),
                            diagnosticLines(native.err.replaceAll(sample, basename(sample))));
         }
       });

  // Skipped until the core imports the generic layout (files whose first
  // header is `Location`); it then runs by itself.
  const list = generic && join(generic, 'chirp_SeattleACS_2m.csv');
  const known = list && !/Unknown CSV header field name 'Location'/.test(
                           nativeImportProbe(list));
  test('a generic list imports as on the command line',
       {skip: !generic ? 'shared/testdata/generic is absent'
                       : !known ? 'the core does not import the generic layout yet (another branch)'
                                : false},
       async () => {
         const {page} = await newPage();
         await openFile(page, sample);
         await page.setInputFiles('#csv-input', list);
         await page.waitForFunction((name) => document.querySelector(
             '#diagnostics .entry:last-child h3')?.textContent === `Import ${name}`,
             basename(list));
         const native = nativeImport(sample, readFileSync(list).toString('latin1'));
         assert.deepEqual(await lastEntry(page), native.lines);
         const saved = await downloadOf(page, '#save-image');
         assert.ok(saved.bytes.equals(native.bytes));
       });
});

function nativeImportProbe(list) {
  return nativeImport(sample, readFileSync(list).toString('latin1')).err;
}

// The fields of an export line as written, quotes and all.
function splitRaw(line) {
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
