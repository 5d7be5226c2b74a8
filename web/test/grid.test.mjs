// Spreadsheet habits: sorting and filtering the view, selecting rows, copy
// and paste, one column for many rows, moving channels; the value lists and
// the length limits of the model; a grid that draws only what is in view.
import assert from 'node:assert/strict';
import {copyFileSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {activeCell, cell, chanmill, downloadOf, editCell, ensureBuilt, lastEntry, lastNotes,
        launchBrowser, nativeExport, nativeImport, openFile, openPage, readTable, sample,
        scratchCopy, serveSite, sharedTestData, splitRaw, waitForEntry} from './support.mjs';

const real = sharedTestData('real');

let server;
let browser;

before(async () => {
  ensureBuilt();
  server = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const clipboard = {permissions: ['clipboard-read', 'clipboard-write']};

// The channel numbers of the rows drawn, top to bottom.
function shownChannels(page) {
  return page.evaluate(() => [...document.querySelectorAll('#channels tbody tr[data-ch]')]
                                  .map((tr) => tr.dataset.ch));
}

function selectedChannels(page) {
  return page.evaluate(() => [...document.querySelectorAll('#channels tbody tr[aria-selected="true"]')]
                                  .map((tr) => tr.dataset.ch));
}

describe('the view', () => {
  test('sorting by a column and filtering change the view, never the image', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    const frequency = (await readTable(page)).slice(1).map((r) => [r[0], Number(r[1])]);
    const byFrequency = [...frequency].sort((a, b) => a[1] - b[1]).map((r) => r[0]);

    await page.click('#channels thead button:text-is("Frequency")');
    assert.equal(await page.getAttribute('#head-1', 'aria-sort'), 'ascending');
    assert.deepEqual(await shownChannels(page), byFrequency);
    await page.click('#channels thead button:text-is("Frequency")');
    assert.equal(await page.getAttribute('#head-1', 'aria-sort'), 'descending');
    assert.deepEqual(await shownChannels(page), [...byFrequency].reverse());
    // Names sort as text; the third click gives the channel order back.
    await page.click('#channels thead button:text-is("Name")');
    assert.deepEqual(await shownChannels(page), ['1', '5', '2', '4', '3', '0']);
    await page.click('#channels thead button:text-is("Name")');
    await page.click('#channels thead button:text-is("Name")');
    assert.equal(await page.getAttribute('#head-6', 'aria-sort'), null);
    assert.deepEqual(await shownChannels(page), ['0', '1', '2', '3', '4', '5']);

    // From the keyboard: ArrowUp from the first row reaches the header row.
    await cell(page, '0', 1).click();
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.getAttribute('#channels', 'aria-activedescendant'), 'head-1');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#head-2', 'aria-sort'), 'ascending');
    await page.keyboard.press(' ');
    await page.keyboard.press(' ');
    assert.equal(await page.getAttribute('#head-2', 'aria-sort'), null);
    await page.keyboard.press('ArrowDown');
    assert.equal(await activeCell(page), '0/2');

    await page.fill('#filter-input', 'dv');
    assert.deepEqual(await shownChannels(page), ['2', '3']);
    assert.equal(await page.textContent('#channel-count'), '(6 in use, 2 shown)');
    // Keys move within the rows shown.
    await cell(page, '2', 1).click();
    await page.keyboard.press('ArrowDown');
    assert.equal(await activeCell(page), '3/1');
    await page.fill('#filter-input', '');
    assert.equal((await shownChannels(page)).length, 6);
    assert.equal(await page.isDisabled('#undo'), true);
    assert.ok((await downloadOf(page, '#save-image')).bytes.equals(readFileSync(sample)));
  });

  test('a grid of 1,000 channels draws the rows in view, and every row is reached by scrolling',
       {skip: !real && 'shared/testdata/real is absent'}, async () => {
         // All 1,000 channels of an ID-5100 in use, made by the command line.
         const {copy, cleanup} = scratchCopy(join(real, 'ID-5100.ICF'));
         try {
           const rows = Array.from({length: 1000}, (_, n) => `${n},${(430 + n * 0.025).toFixed(6)}`);
           const run = chanmill([copy, copy], Buffer.from(`CH No,Frequency\n${rows.join('\n')}\n`));
           assert.equal(run.code, 0, run.err);
           const {page} = await openPage(browser, server.url);
           await openFile(page, copy);
           assert.equal(await page.textContent('#channel-count'), '(1000 in use)');
           assert.ok((await shownChannels(page)).length < 100);
           assert.equal(await page.getAttribute('#channels', 'aria-rowcount'), '1001');
           await cell(page, '0', 1).click();
           await page.keyboard.press('Control+End');
           assert.equal(await activeCell(page), '999/1');
           assert.equal(await page.getAttribute('tr[data-ch="999"]', 'aria-rowindex'), '1001');
           await editCell(page, '999', 6, 'LAST');
           const table = await readTable(page);
           assert.equal(table.length, 1001);
           assert.equal(table[1000][6], 'LAST            ');
           assert.ok((await shownChannels(page)).length < 100);
         } finally {
           cleanup();
         }
       });
});

describe('selecting, copying and pasting', () => {
  test('click, Shift, Ctrl and the keyboard select rows', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    await cell(page, '1', 1).click();
    assert.deepEqual(await selectedChannels(page), ['1']);
    await cell(page, '3', 2).click({modifiers: ['Shift']});
    assert.deepEqual(await selectedChannels(page), ['1', '2', '3']);
    await cell(page, '2', 2).click({modifiers: ['Control']});
    assert.deepEqual(await selectedChannels(page), ['1', '3']);
    await cell(page, '5', 2).click({modifiers: ['Control']});
    assert.equal(await page.textContent('#selection-count'), '3 channels selected');
    await cell(page, '0', 1).click();
    await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('Shift+ArrowDown');
    assert.deepEqual(await selectedChannels(page), ['0', '1', '2']);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await selectedChannels(page), ['3']);
    await page.keyboard.press('Control+ArrowDown');
    await page.keyboard.press(' ');
    assert.deepEqual(await selectedChannels(page), ['3', '4']);
    await page.keyboard.press(' ');
    assert.deepEqual(await selectedChannels(page), ['3']);
    await page.keyboard.press('Control+a');
    assert.equal((await selectedChannels(page)).length, 6);
    await page.keyboard.press('Escape');
    assert.deepEqual(await selectedChannels(page), ['4']);
  });

  test('copied rows are tab-separated with a header; pasted rows go through the preview',
       async () => {
         const {page} = await openPage(browser, server.url, clipboard);
         await openFile(page, sample);
         const {header, rows} = nativeExport(sample);
         await cell(page, '1', 1).click();
         await cell(page, '3', 1).click({modifiers: ['Control']});
         await page.keyboard.press('Control+c');
         const copied = await page.evaluate(() => navigator.clipboard.readText());
         // Names and call signs without the blanks that pad them.
         const unpadded = (row) => row.map((text, i) => (/Name|Call Sign/.test(header[i]) ? text.trimEnd() : text));
         const expected = [header, rows[1], rows[3]].map((r) => unpadded(r).join('\t')).join('\n') + '\n';
         assert.equal(copied, expected);

         // The rows come back changed, as a spreadsheet copies them: without the
         // header, one renamed, one under a new number.
         const pasted = [[...rows[1].slice(0, 6), 'PASTED', ...rows[1].slice(7)],
                         ['8', ...rows[3].slice(1)]].map((r) => r.join('\t')).join('\r\n') + '\r\n';
         await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
         await page.keyboard.press('Control+v');
         await page.waitForSelector('#import-dialog[open]');
         assert.equal(await page.textContent('#import-heading'), 'Import preview: pasted rows');
         const report = await page.textContent('#import-report');
         assert.match(report, /Changed \(1\)Channel 1.*Name.*"CALLING ".*"PASTED  "/s);
         assert.match(report, /Added \(1\)Channel 8/);
         assert.match(await page.textContent('#import-summary'), /Changed: 1, added: 1, erased: 0/);
         // Nothing changed until it is applied.
         assert.equal(await page.isDisabled('#undo'), true);
         await page.click('#import-apply');
         await waitForEntry(page, 'Import pasted rows');
         const csv = header.slice(0, 20).join('\t') + '\r\n' + pasted;
         const native = nativeImport(sample, csv);
         assert.deepEqual(await lastEntry(page), native.lines);
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(native.bytes));

         // One value pasted goes into the active column of the selected rows.
         await cell(page, '0', 8).click();
         await cell(page, '1', 8).click({modifiers: ['Shift']});
         await page.evaluate(() => navigator.clipboard.writeText('TSQL\n'));
         await page.keyboard.press('Control+v');
         assert.equal(await cell(page, '0', 8).textContent(), 'TSQL');
         assert.equal(await cell(page, '1', 8).textContent(), 'TSQL');
         await page.keyboard.press('Control+z');
         assert.equal(await cell(page, '0', 8).textContent(), 'TONE');
       });

  test('rows pasted into the paste box; a preview cancelled, and one erasing the rest', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    const paste = async () => {
      await page.click('#paste-rows');
      await page.fill('#paste-text', 'CH No;Frequency\n2;145,5\n');
      await page.click('#paste-dialog button[value="apply"]');
      await page.waitForSelector('#import-dialog[open]');
    };
    await paste();
    assert.match(await page.textContent('#import-report'), /Frequency.*145\.670000.*145\.500000/s);
    await page.click('#import-cancel');
    assert.equal(await cell(page, '2', 1).textContent(), '145.670000');
    assert.equal(await page.isDisabled('#undo'), true);

    await paste();
    await page.check('#import-erase-missing');
    assert.match(await page.textContent('#import-summary'), /Changed: 1, added: 0, erased: 5/);
    await page.click('#import-apply');
    await waitForEntry(page, 'Import pasted rows');
    const native = nativeImport(sample, 'CH No;Frequency\n2;145,5\n', {options: ['--erase-missing']});
    assert.deepEqual(await lastEntry(page), native.lines);
    assert.ok((await downloadOf(page, '#save-image')).bytes.equals(native.bytes));
    assert.deepEqual(await shownChannels(page), ['2']);
  });

  test('a preview says what would be refused and why, and what a file that is no CSV gets',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, sample);
         const csv = 'CH No,Frequency,Dup\n1,146.000000,SIDEWAYS\n';
         await page.setInputFiles('#csv-input', {name: 'bad.csv', mimeType: 'text/csv',
                                                 buffer: Buffer.from(csv)});
         await page.waitForSelector('#import-dialog[open]');
         const native = chanmill(['--dry-run', sample, sample], Buffer.from(csv));
         const refused = native.err.split('\n').filter((l) => l.startsWith('***'));
         assert.ok(refused.length > 0);
         for (const line of refused) assert.ok((await page.textContent('#import-report')).includes(line));
         assert.equal(await page.isDisabled('#import-apply'), true);
         await page.click('#import-cancel');

         await page.setInputFiles('#csv-input', {name: 'photo.csv', mimeType: 'text/csv',
                                                 buffer: Buffer.from('Color,Size\nred,2\n')});
         await page.waitForSelector('#import-dialog[open]');
         assert.match(await page.textContent('#import-summary'), /cannot be imported/);
         assert.match(await page.textContent('#import-report'), /Unknown CSV header field name 'Color'/);
         assert.equal(await page.isDisabled('#import-apply'), true);
       });
});

describe('many rows at once', () => {
  test('one column set for the selected rows; a name too long is refused, not cut', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    await cell(page, '3', 1).click();
    await cell(page, '5', 1).click({modifiers: ['Shift']});
    await page.click('#bulk-edit');
    await page.selectOption('#bulk-column', {label: 'Name'});
    await page.fill('#bulk-value', 'MUCH TOO LONG');
    await page.click('#bulk-dialog button[value="apply"]');
    await waitForEntry(page, 'Set Name');
    assert.match((await lastNotes(page))[0], /Name holds at most 8 characters; "MUCH TOO LONG" has 13/);
    assert.equal(await page.isDisabled('#undo'), true);

    await page.click('#bulk-edit');
    await page.selectOption('#bulk-column', {label: 'Name'});
    await page.fill('#bulk-value', 'SAME');
    await page.click('#bulk-dialog button[value="apply"]');
    await waitForEntry(page, 'Set Name to "SAME" on channels 3, 4, 5');
    const native = nativeImport(sample, 'CH No,Name\n3,"SAME"\n4,"SAME"\n5,"SAME"\n');
    assert.deepEqual(await lastEntry(page), native.lines);
    assert.ok((await downloadOf(page, '#save-image')).bytes.equals(native.bytes));
  });

  test('channels move to free numbers, all or none, as an erase and an add of every field',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, sample);
         const {header, lines} = nativeExport(sample);
         const move = async (chs, to) => {
           await cell(page, chs[0], 1).click();
           for (const ch of chs.slice(1)) await cell(page, ch, 1).click({modifiers: ['Control']});
           await page.click('#move-rows');
           await page.fill('#move-to', to);
           await page.click('#move-dialog button[value="apply"]');
         };
         // Onto a channel in use that does not move: refused before anything runs.
         await move(['0', '1'], '5');
         assert.match(await page.textContent('#move-note'), /^Channel 5 is in use: erase it first/);
         assert.equal(await page.isVisible('#move-dialog'), true);
         await page.click('#move-dialog button[value="cancel"]');

         // One place up: 4 and 5 become 5 and 6.
         await move(['4', '5'], '5');
         await waitForEntry(page, 'Move channels 4, 5 to 5-6');
         const row = (ch, to) => lines.find((l) => l.startsWith(`${ch},`)).replace(/^\d+,/, `${to},`);
         const csv = `${header.join(',')}\n4\n5\n${row(4, 5)}\n${row(5, 6)}\n`;
         const native = nativeImport(sample, csv, {options: ['--strict']});
         assert.equal(native.code, 0, native.err);
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(native.bytes));
         assert.deepEqual(await selectedChannels(page), ['5', '6']);
         const table = await readTable(page);
         assert.deepEqual(table.map((r) => r[0]).slice(1), ['0', '1', '2', '3', '5', '6']);

         // Beyond the last channel: the command line refuses, nothing moves.
         await move(['0'], '499');
         await waitForEntry(page, 'Move channel 0 to 499');
         await move(['499'], '500');
         await waitForEntry(page, 'Move channel 499 to 500');
         assert.ok((await lastEntry(page)).some((l) => l.startsWith('***')));
         assert.equal(await page.locator('tr[data-ch="499"]').count(), 1);
       });
});

describe('what a column takes', () => {
  test('list columns offer the model\'s whole value list, not the values in the image',
       {skip: !real && 'shared/testdata/real is absent'}, async () => {
         const {page} = await openPage(browser, server.url);
         const options = async (ch, column) => {
           await cell(page, ch, column).dblclick();
           const values = await page.evaluate(() => [...document.querySelectorAll('#cell-editor option')]
                                                       .map((o) => o.value));
           await page.keyboard.press('Escape');
           return values;
         };
         await openFile(page, join(real, 'ID-51.ICF'));
         const {header, rows} = nativeExport(join(real, 'ID-51.ICF'));
         const ch = rows[0][0];
         const column = (name) => header.indexOf(name);
         assert.deepEqual(await options(ch, column('SKIP')), ['OFF', 'Skip', 'PSkip']);
         assert.deepEqual(await options(ch, column('Dup')), ['OFF', 'DUP-', 'DUP+', 'RPS']);
         assert.deepEqual(await options(ch, column('TS')),
                          ['5kHz', '6.25kHz', '8.33kHz', '9kHz', '10kHz', '12.5kHz', '15kHz',
                           '20kHz', '25kHz', '30kHz', '50kHz', '100kHz', '125kHz', '200kHz']);
         assert.equal((await options(ch, column('Repeater Tone'))).length, 50);
         assert.equal((await options(ch, column('DTCS Code'))).length, 104);
         // The ID-51 has no cross tone modes; a text column gets a text box.
         assert.equal((await options(ch, column('TONE'))).length, 8);
         assert.deepEqual(await options(ch, column('Frequency')), []);

         // The stored value is chosen; the choice is stored as the command line would.
         await editCell(page, ch, column('SKIP'), 'PSkip');
         const csvLine = `CH No,SKIP\n${ch},PSkip\n`;
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(
             nativeImport(join(real, 'ID-51.ICF'), csvLine).bytes));

         // The ID-800H's table keeps 6.25 kHz after 200 kHz: a list of
         // numbers is offered in the order of its values.
         await openFile(page, join(real, 'ID-800H.ICF'));
         const id800 = nativeExport(join(real, 'ID-800H.ICF'));
         assert.deepEqual(await options(id800.rows[0][0], id800.header.indexOf('TS')),
                          ['5kHz', '6.25kHz', '10kHz', '12.5kHz', '15kHz', '20kHz', '25kHz', '30kHz',
                           '50kHz', '100kHz', '200kHz']);
       });

  test('a name shows its limit and is refused, not cut; headers explain their column', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    await cell(page, '0', 6).dblclick();
    // Shown without the blanks that pad it.
    assert.equal(await page.inputValue('#cell-editor'), 'W1AW RPT');
    assert.equal(await page.textContent('#cell-status'), '8 of 8 characters.');
    await page.fill('#cell-editor', 'A NAME OF TWENTY-EIGHT CHARS');
    assert.equal(await page.getAttribute('#cell-editor', 'aria-invalid'), 'true');
    await page.press('#cell-editor', 'Enter');
    // Still editing, with the reason; nothing stored.
    assert.equal(await page.isVisible('#cell-editor'), true);
    assert.match(await page.textContent('#cell-status'), /Not stored: Name holds at most 8 characters/);
    assert.equal(await page.isDisabled('#undo'), true);
    // Leaving the cell drops it with a word in the diagnostics.
    await cell(page, '2', 1).click();
    await waitForEntry(page, 'Edit not stored');
    assert.equal(await cell(page, '0', 6).textContent(), 'W1AW RPT');
    assert.equal(await page.isDisabled('#undo'), true);

    // A value the column does not take: the refusal and what the column takes,
    // beside the grid and on the row.
    await editCell(page, '2', 1, 'abc');
    const said = await page.textContent('#cell-status');
    assert.equal(said, 'Frequency takes a frequency in MHz such as 146.520000; the radio receives ' +
                       '118-999.99 MHz: “abc” is not stored.');
    assert.equal(await cell(page, '2', 1).getAttribute('aria-invalid'), 'true');
    assert.equal(await page.getAttribute('tr[data-ch="2"]', 'class'), 'refused');
    assert.equal(await cell(page, '2', 1).textContent(), '145.670000');
    assert.equal(await page.isDisabled('#undo'), true);

    // A letter the radio has no code for: the command line refuses it and says why.
    await editCell(page, '4', 6, 'Café');
    const native = nativeImport(sample, 'CH No,Name\n4,"Café"\n');
    assert.deepEqual(await lastEntry(page), native.lines);
    assert.ok(native.lines.some((l) => /printable ASCII/.test(l)), native.err);
    assert.match(await page.textContent('#cell-status'),
                 /^Name takes at most 8 characters, printable ASCII .*: “Café” is not stored\.$/);
    assert.equal(await cell(page, '4', 6).textContent(), 'NOAA WX ');

    const dup = await page.getAttribute('#channels thead button:text-is("Dup")', 'title');
    assert.match(dup, /^Exported as OFF, DUP-, DUP\+, RPS\. Accepted on import: /);
    // A name such as TSQL(*) is explained where the column is.
    assert.match(await page.getAttribute('#channels thead button:text-is("TONE")', 'title'),
                 /TSQL\(\*\).*\(\(\*\): with the pocket beep; -R: the squelch reversed\)/);
    await cell(page, '2', 6).click();
    assert.match(await page.textContent('#column-help'),
                 /^Name: Exported as .*This radio takes at most 8 characters, .*A longer text is not stored\.$/);
  });
});

describe('as in a spreadsheet', () => {
  // The command line's bytes after each CSV in turn, on a copy of the sample.
  function nativeChain(csvs) {
    const {copy, cleanup} = scratchCopy(sample);
    try {
      for (const csv of csvs) {
        const run = chanmill([copy, copy], Buffer.from(csv, 'utf8'));
        assert.ok(run.code === 0 || run.code === 5, run.err);
      }
      return readFileSync(copy);
    } finally {
      cleanup();
    }
  }

  test('Delete empties a cell as an empty CSV cell does; channels go only with Ctrl+Delete',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, sample);
         // A name becomes empty; a bank group becomes no bank (both rows selected).
         await cell(page, '0', 6).click();
         await page.keyboard.press('Delete');
         assert.equal(await cell(page, '0', 6).textContent(), '        ');
         await cell(page, '2', 18).click();
         await cell(page, '3', 18).click({modifiers: ['Shift']});
         await page.keyboard.press('Delete');
         assert.equal(await cell(page, '2', 18).textContent(), ' ');
         assert.equal(await cell(page, '3', 18).textContent(), ' ');
         // A number stays, and the page says why.
         await cell(page, '1', 1).click();
         await page.keyboard.press('Delete');
         assert.equal(await cell(page, '1', 1).textContent(), '146.520000');
         assert.equal(await page.textContent('#cell-status'),
                      'Frequency stays as it is: an empty Frequency cell changes nothing, as in a CSV.');
         assert.equal(await page.getAttribute('#undo', 'title'), 'Undo: Clear Bank Group on channels 2, 3');
         assert.equal(await page.locator('tr[data-ch="1"]').count(), 1);
         await page.keyboard.press('Control+Delete');
         assert.equal(await page.locator('tr[data-ch="1"]').count(), 0);
         // As the export's rows with those cells emptied, imported in turn.
         const {lines} = nativeExport(sample);
         const emptied = (ch, column) => {
           const cells = splitRaw(lines.find((l) => l.startsWith(`${ch},`)));
           cells[column] = '""';
           return cells.join(',');
         };
         const expected = nativeChain([`${lines[0]}\n${emptied(0, 6)}\n`,
                                       `${lines[0]}\n${emptied(2, 18)}\n${emptied(3, 18)}\n`,
                                       'CH No\n1\n']);
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(expected));
       });

  test('a sorted view keeps an edited row where it is, with the cursor on it', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    await page.click('#channels thead button:text-is("Name")');
    const sorted = ['1', '5', '2', '4', '3', '0'];
    assert.deepEqual(await shownChannels(page), sorted);
    // "ZULU" sorts last, "AAA" first: both stay where they are.
    await editCell(page, '1', 6, 'ZULU');
    await editCell(page, '0', 6, 'AAA');
    assert.deepEqual(await shownChannels(page), sorted);
    assert.equal(await activeCell(page), '0/6');
    await page.keyboard.press('ArrowUp');
    assert.equal(await activeCell(page), '3/6');
    // Sorted again, on request.
    await page.click('#channels thead button:text-is("Name")');
    await page.click('#channels thead button:text-is("Name")');
    await page.click('#channels thead button:text-is("Name")');
    assert.deepEqual(await shownChannels(page), ['0', '5', '2', '4', '3', '1']);
  });

  test('a decimal comma, a unit after the number and ";" files are read as the command line reads them',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, sample);
         await editCell(page, '0', 1, '146,55');
         assert.equal(await cell(page, '0', 1).textContent(), '146.550000');
         await editCell(page, '1', 1, '146.53 MHz');
         assert.equal(await cell(page, '1', 1).textContent(), '146.530000');
         await page.fill('#add-channel', '9');
         await page.fill('#add-frequency', '147,3 MHz');
         await page.click('#add-form button[type="submit"]');
         assert.equal(await cell(page, '9', 1).textContent(), '147.300000');
         const semicolons = 'CH No;Frequency;Name\r\n2;145,5;"SEMI;COLON"\r\n';
         await page.setInputFiles('#csv-input', {name: 'sheet.csv', mimeType: 'text/csv',
                                                 buffer: Buffer.from(semicolons)});
         await page.click('#import-apply');
         await waitForEntry(page, 'Import sheet.csv');
         assert.equal(await cell(page, '2', 1).textContent(), '145.500000');
         const expected = nativeChain(['CH No;Frequency\n0;146,55\n', 'CH No,Frequency\n1,146.53 MHz\n',
                                       'CH No;Frequency\n9;147,3 MHz\n', semicolons]);
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(expected));
       });

  test('pasted rows go by their numbers, from the selected row on, or into free channels',
       async () => {
         const {page} = await openPage(browser, server.url, clipboard);
         await openFile(page, sample);
         const rows = 'CH No\tFrequency\tName\n0\t147.000000\tONE\n1\t147.010000\tTWO\n';
         const paste = async (text) => {
           await page.evaluate((t) => navigator.clipboard.writeText(t), text);
           await page.keyboard.press('Control+v');
           await page.waitForSelector('#import-dialog[open]');
         };
         const choose = async (value) => {
           await page.check(`input[name="import-place"][value="${value}"]`);
           return page.textContent('#import-report');
         };
         await cell(page, '2', 1).click();
         await paste(rows);
         assert.match(await page.textContent('#import-report'), /Changed \(2\)Channel 0.*Channel 1/s);
         assert.equal(await page.textContent('#import-place-from'),
                      'From channel 2 on (the selected row), over what is there');
         assert.match(await choose('from'), /Changed \(2\)Channel 2.*Channel 3/s);
         assert.match(await choose('free'), /Changed \(0\).*Added \(2\)Channel 6Channel 7/s);
         await page.click('#import-apply');
         await waitForEntry(page, 'Import pasted rows');
         assert.equal(await cell(page, '7', 6).textContent(), 'TWO     ');

         // Rows without channel numbers (a list from elsewhere) go from the selected row.
         await cell(page, '4', 1).click();
         await paste('Frequency\tName\n148.000000\tLIST A\n148.010000\tLIST B\n');
         assert.equal(await page.isDisabled('input[name="import-place"][value="numbers"]'), true);
         assert.match(await page.textContent('#import-place-note'), /carry no channel number/);
         assert.match(await page.textContent('#import-report'), /Changed \(2\)Channel 4.*Channel 5/s);
         await page.click('#import-apply');
         await waitForEntry(page, 'Import pasted rows');
         const expected = nativeChain(['CH No\tFrequency\tName\n6\t147.000000\tONE\n7\t147.010000\tTWO\n',
                                       'CH No\tFrequency\tName\n4\t148.000000\tLIST A\n5\t148.010000\tLIST B\n']);
         assert.ok((await downloadOf(page, '#save-image')).bytes.equals(expected));
       });
});

describe('forms', () => {
  test('Add and Move say what is wrong beside the field, with the model\'s own rule', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    const add = async (ch, frequency) => {
      await page.fill('#add-channel', ch);
      await page.fill('#add-frequency', frequency);
      await page.click('#add-form button[type="submit"]');
      return page.textContent('#add-note');
    };
    const invalid = (id) => page.getAttribute(id, 'aria-invalid');
    assert.equal(await add('', '146.52'), 'Give the new channel\'s number: a channel number from 0 to 499.');
    assert.equal(await invalid('#add-channel'), 'true');
    assert.equal(await add('9', ''), 'Give its frequency: a frequency in MHz such as 146.520000; the ' +
                                     'radio receives 118-999.99 MHz.');
    assert.equal(await invalid('#add-frequency'), 'true');
    assert.equal(await invalid('#add-channel'), null);
    assert.equal(await add('600', '146.52'), 'CH No takes a channel number from 0 to 499: “600” is not stored.');
    assert.equal(await invalid('#add-channel'), 'true');
    assert.match(await add('9', 'abc'), /^Frequency takes a frequency in MHz .*: “abc” is not stored\.$/);
    assert.equal(await invalid('#add-frequency'), 'true');
    assert.equal(await add('1', '146.52'), 'Channel 1 is in use: change its row, or erase it first.');
    assert.equal(await page.isDisabled('#undo'), true, 'nothing was stored');
    // Right at last: the note goes, the channel comes.
    assert.equal(await add('9', '146.52'), '');
    assert.equal(await page.isVisible('#add-note'), false);
    assert.equal(await page.locator('tr[data-ch="9"]').count(), 1);

    await cell(page, '2', 1).click();
    await page.click('#move-rows');
    await page.click('#move-dialog button[value="apply"]');
    assert.equal(await page.textContent('#move-note'),
                 'Give a channel number: a channel number from 0 to 499.');
    await page.fill('#move-to', '600');
    await page.click('#move-dialog button[value="apply"]');
    assert.equal(await page.textContent('#move-note'),
                 'Nothing moved: CH No takes a channel number from 0 to 499: “600” is not stored.');
    assert.equal(await page.getAttribute('#move-to', 'aria-invalid'), 'true');
    assert.equal(await page.isVisible('#move-dialog'), true);
    assert.equal(await page.locator('tr[data-ch="2"]').count(), 1);
  });
});
