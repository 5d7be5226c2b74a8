// The page in Debian's chromium, checked against the native command line:
// the same table, the same diagnostics, the same bytes written.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {activeCell, cell, chanmill, diagnosticLines, downloadOf, editCell, ensureBuilt, lastEntry,
        launchBrowser, nativeExport, nativeImport, openFile, openPage, parseCsv, readTable,
        realImages, sample, scratchCopy, serveSite, sharedTestData, siteDir, splitRaw,
        waitForEntry} from './support.mjs';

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

describe('opening a radio file', () => {
  const images = [sample, ...realImages()];

  test('the grid, the CSV download and the diagnostics are the command line\'s export',
       async (t) => {
         if (!real) t.diagnostic('shared/testdata/real is absent: only the sample is checked');
         const {page, problems} = await newPage();
         const times = [];
         for (const image of images) {
           await openFile(page, image);
           // Reading, loading and showing, as the page measures it.
           times.push(`${basename(image)} ${await page.getAttribute('body', 'data-open-ms')} ms`);

           const native = chanmill(['--verbose', image]);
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
    // Beside the command line's words, one sentence says why, from what the
    // loader found.
    const files = [{name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('hello\n'),
                    why: 'no radio this converter knows has a memory image of its size and model code'},
                   {name: 'EMPTY.ICF', mimeType: 'text/plain', buffer: Buffer.alloc(0)},
                   {name: 'CUT.ICF', mimeType: 'text/plain', buffer: readFileSync(sample).subarray(0, 5000),
                    why: 'one of its data lines is broken (the file may be cut short, or changed by hand)'}];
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
        assert.equal(await page.isVisible('#editor'), false, file.name);
        assert.match(await page.textContent('#open-note'), new RegExp(`^${file.name} was not opened: `));
        if (file.why) assert.equal(await page.textContent('#open-note'), `${file.name} was not opened: ${file.why}.`);
      } finally {
        rmSync(dir, {recursive: true, force: true});
      }
    }
  });

  test('the page works from a local folder (file://) too', async () => {
    const {page, problems} = await newPage();
    await page.goto(pathToFileURL(join(siteDir, 'index.html')).href);
    await page.waitForSelector('body[data-ready="true"]');
    await openFile(page, sample);
    const native = chanmill([sample]);
    assert.deepEqual(await readTable(page), parseCsv(native.out.toString('latin1')));
    await editCell(page, '0', 6, 'LOCAL');
    const saved = await downloadOf(page, '#save-image');
    const line = splitRaw(nativeExport(sample).lines[1]);
    line[6] = '"LOCAL"';
    assert.ok(saved.bytes.equals(nativeImport(sample, `${nativeExport(sample).lines[0]}\n${line.join(',')}\n`).bytes));
    assert.deepEqual(problems, []);
  });
});

describe('changing an image', () => {
  // Each case: an image, its name and frequency columns, a name to store.
  const cases = [{file: sample, name: 'Name', frequency: 'Frequency', value: 'WEB TEST'}];
  if (real) {
    cases.push({file: join(real, 'ID-5100.ICF'), name: 'Name', frequency: 'Frequency',
                value: 'WEB TEST'});
    // A channel whose call signs hold bytes no text shows (0xFF): they show as
    // the export's escape and are kept as they are.
    cases.push({file: join(real, 'IC-2820H.ICF'), ch: '111', name: 'Name', frequency: 'Frequency',
                value: 'WEB', escaped: 'Your Call Sign'});
    cases.push({file: join(real, 'TH-D74.d74'), name: 'Name', frequency: 'Receive Frequency',
                value: 'WEB\\TEST,1'});
  }

  for (const c of cases) {
    test(`${basename(c.file)}: an edited name and frequency save as the command line writes them`,
         async () => {
           const {page, requests} = await newPage();
           await openFile(page, c.file);
           const loadedRequests = requests.length;
           const {header, rows, lines} = nativeExport(c.file);
           const row = c.ch ? rows.findIndex((r) => r[0] === c.ch) : 0;
           const ch = rows[row][0];
           const nameColumn = header.indexOf(c.name);
           const frequencyColumn = header.indexOf(c.frequency);
           const frequency = Number(rows[row][frequencyColumn]) > 400 ? '439.975000' : '145.550000';
           if (c.escaped) {
             // Shown short, kept whole.
             const escaped = cell(page, ch, header.indexOf(c.escaped));
             assert.equal(await escaped.textContent(), '\\xFF×8');
             assert.equal(await escaped.getAttribute('data-text'), '\\xFF'.repeat(8));
           }

           // One by double click, one by keyboard.
           await editCell(page, ch, nameColumn, c.value);
           await cell(page, ch, frequencyColumn).click();
           await page.keyboard.press('Enter');
           await page.fill('#cell-editor', frequency);
           await page.press('#cell-editor', 'Enter');

           // The same row, edited as a person would in the exported CSV file.
           const fields = splitRaw(lines[row + 1]);
           fields[nameColumn] = '"' + c.value.replace(/[\\"]/g, '\\$&') + '"';
           fields[frequencyColumn] = frequency;
           const native = nativeImport(c.file, `${lines[0]}\n${fields.join(',')}\n`);
           assert.equal(native.code, 0, native.err);

           const saved = await downloadOf(page, '#save-image');
           assert.equal(saved.name, basename(c.file));
           assert.ok(saved.bytes.equals(native.bytes), 'saved bytes equal the command line\'s');
           assert.notEqual(saved.bytes.equals(readFileSync(c.file)), true, 'the image changed');

           const shown = (await readTable(page)).find((r) => r[0] === ch);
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
         const {header} = nativeExport(sample);
         // The command line, step by step beside the page, on a copy.
         const {copy, cleanup} = scratchCopy(sample);
         const nativeStep = (csv, extra = []) => {
           const run = chanmill([copy, copy, ...extra], Buffer.from(csv, 'latin1'));
           assert.ok(run.code === 0 || run.code === 5, run.err);  // 5: written, lines refused
           return diagnosticLines(run.err.replaceAll(copy, basename(sample)));
         };
         try {
           await cell(page, '2', 1).click();
           await page.click('#erase-rows');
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
           await page.click('#import-apply');
           await waitForEntry(page, 'Import changes.csv');
           const imported = nativeStep(csv);
           assert.deepEqual(await lastEntry(page), imported);
           assert.ok(imported.some((l) => l.startsWith('*** Channel 3, field')));
           assert.equal(await page.getAttribute('tr[data-ch="3"]', 'class'), 'refused');
           assert.equal(await cell(page, '3', 1).getAttribute('aria-invalid'), 'true');
           assert.equal(await page.getAttribute('tr[data-ch="1"]', 'class'), '');
           // The refusal is said beside the grid when its cell is the active one.
           await cell(page, '3', 1).click();
           // In plain words, leading with the rule, and the line of the file.
           assert.equal(await page.textContent('#cell-status'),
                        'Line 3: Frequency takes a frequency in MHz such as 146.520000; the radio ' +
                        'receives 118-999.99 MHz: “not-a-frequency” is not stored.');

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

  test('every refused, warned or cut cell is marked where it is, in words that lead with the rule',
       {skip: !real && 'shared/testdata/real is absent'}, async () => {
         const {page} = await newPage();
         const image = join(real, 'ID-51.ICF');
         await openFile(page, image);
         const {header, rows} = nativeExport(image);
         const first = rows[0][0];
         const frequency = header.indexOf('Frequency');
         // Stored outside the receive ranges: kept, and said at the cell.
         await editCell(page, first, frequency, '999.5');
         assert.equal(await cell(page, first, frequency).textContent(), '999.500000');
         assert.equal(await cell(page, first, frequency).getAttribute('data-mark'), 'warned');
         assert.equal(await page.getAttribute(`tr[data-ch="${first}"]`, 'class'), 'warned');
         assert.equal(await page.textContent('#cell-status'),
                      'Stored, but 999.500000 MHz is outside the radio\'s receive ranges ' +
                      '(0.52-1.71, 88-174, 380-479 MHz).');
         // An import in the generic layout: a name too long is stored cut, a
         // frequency no number is refused; each at its own cell.
         const generic = chanmill(['--format=chirp', image]).out.toString('latin1').split(/\r?\n/);
         const cells = generic[2].split(',');
         cells[1] = 'A NAME MUCH TOO LONG';
         const refused = generic[3].split(',');
         refused[2] = 'abc';
         const csv = [generic[0], cells.join(','), refused.join(',')].join('\r\n') + '\r\n';
         await page.setInputFiles('#csv-input', {name: 'list.csv', mimeType: 'text/csv',
                                                 buffer: Buffer.from(csv, 'latin1')});
         await page.waitForSelector('#import-dialog[open]');
         assert.match(await page.textContent('#import-report'), /Refused \(1\)Channel \d+, line 3: Frequency takes/);
         assert.match(await page.textContent('#import-report'), /Stored with a warning \(1\)Channel \d+, line 2: Name holds fewer characters: stored as “A NAME M/);
         await page.click('#import-apply');
         await waitForEntry(page, 'Import list.csv');
         const name = header.indexOf('Name');
         // The generic layout's Location is the channel number here.
         assert.equal(await cell(page, cells[0], name).getAttribute('data-mark'), 'cut');
         assert.equal(await cell(page, refused[0], frequency).getAttribute('aria-invalid'), 'true');
         // The bytes are the command line's, warnings or not.
         const native = nativeImport(image, `CH No;Frequency\n${first};999.5\n`);
         const {copy, cleanup} = scratchCopy(image);
         try {
           writeFileSync(copy, native.bytes);
           const both = chanmill([copy, copy], Buffer.from(csv, 'latin1'));
           assert.equal(both.code, 5, both.err);
           assert.ok((await downloadOf(page, '#save-image')).bytes.equals(readFileSync(copy)));
         } finally {
           cleanup();
         }
       });

  test('keyboard: arrows, Home, End and Page keys move; typing edits; Escape takes an edit back',
       async () => {
         const {page} = await newPage();
         await openFile(page, sample);
         await cell(page, '0', 1).click();
         await page.keyboard.press('ArrowDown');
         assert.equal(await activeCell(page), '1/1');
         await page.keyboard.press('ArrowRight');
         assert.equal(await activeCell(page), '1/2');
         // Typing on a list column opens its list at the first value so typed.
         await page.keyboard.type('D');
         assert.equal(await page.evaluate(() => document.getElementById('cell-editor').tagName), 'SELECT');
         assert.equal(await page.inputValue('#cell-editor'), 'DUP-');
         assert.equal(await page.getAttribute('#cell-editor', 'aria-label'), 'Dup, channel 1');
         await page.keyboard.press('Escape');
         assert.equal(await activeCell(page), '1/2');
         assert.equal(await cell(page, '1', 2).textContent(), 'OFF');
         // On a text column, typing starts a new text.
         await page.keyboard.press('End');
         await page.keyboard.press('Home');
         assert.equal(await activeCell(page), '1/1');
         await page.keyboard.type('145.5');
         assert.equal(await page.inputValue('#cell-editor'), '145.5');
         await page.keyboard.press('Escape');
         await page.keyboard.press('End');
         assert.equal(await activeCell(page), '1/19');
         await page.keyboard.press('Control+End');
         assert.equal(await activeCell(page), '5/19');
         await page.keyboard.press('PageUp');
         assert.equal(await activeCell(page), '0/19');
         // One tab stop: Tab leaves the grid.
         await page.keyboard.press('Tab');
         assert.equal(await page.evaluate(() => !!document.activeElement.closest('#channels')), false);
       });
});

describe('the generic layout', () => {
  test('"CSV (generic layout)" gives the command line\'s --format=chirp export', async () => {
    const {page} = await newPage();
    await openFile(page, sample);
    const native = chanmill(['--format=chirp', sample]);
    assert.equal(native.code, 0);
    const csv = await downloadOf(page, '#download-generic');
    assert.ok(csv.bytes.equals(native.out));
  });

  test('a generic list imports as on the command line',
       {skip: !generic && 'shared/testdata/generic is absent'}, async () => {
         const list = join(generic, 'chirp_SeattleACS_2m.csv');
         const {page} = await newPage();
         await openFile(page, sample);
         await page.setInputFiles('#csv-input', list);
         await page.click('#import-apply');
         await waitForEntry(page, `Import ${basename(list)}`);
         const native = nativeImport(sample, readFileSync(list).toString('latin1'));
         assert.deepEqual(await lastEntry(page), native.lines);
         const saved = await downloadOf(page, '#save-image');
         assert.ok(saved.bytes.equals(native.bytes));
       });
});
