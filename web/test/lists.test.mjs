// The lists tab: the repeater list grouped by its groups and the call-sign
// lists, edited in the page; every change saves as the command line writes it.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {cell, chanmill, downloadOf, editCell, ensureBuilt, launchBrowser, nativeImport, openFile, openPage,
        scratchCopy, serveSite, sharedTestData} from './support.mjs';

const icf = sharedTestData('icf');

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

const kListGrid = {table: '#list-grid', editor: 'list-cell-editor'};
const listCell = (page, key, column) => cell(page, key, column, kListGrid);
const editListCell = (page, key, column, value) => editCell(page, key, column, value, kListGrid);

// The command line's export of a list: its lines without their CR LF.
function nativeList(file, kind) {
  return chanmill([`--list=${kind}`, file]).out.toString('latin1').split('\r\n').filter((l) => l);
}

// Several imports in a row by the command line, on one copy of `file`.
function nativeImports(file, steps) {
  const {copy, cleanup} = scratchCopy(file);
  try {
    for (const {options, csv} of steps) {
      const run = chanmill([...options, copy, copy], Buffer.from(csv, 'utf8'));
      assert.equal(run.code, 0, run.err);
    }
    return nativeImport(copy, 'CH No\n').bytes;
  } finally {
    cleanup();
  }
}

describe('the lists tab', {skip: !icf && 'the shared test data is absent'}, () => {
  const image = icf && join(icf, '51P_AUS_VK2BV.icf');

  test('a repeater edited, moved to another group and removed saves as the command line writes it',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, image);
         await page.click('#tab-lists');
         assert.equal(await page.textContent('#tab-lists'), 'Repeater list');
         assert.equal(await page.inputValue('#list-kind'), 'repeaters');
         const lines = nativeList(image, 'repeaters');
         const header = lines[0].split(',');
         const frequency = header.indexOf('Frequency') + 1;  // after the place column
         assert.equal(await listCell(page, '2', frequency).textContent(), lines[2].split(',')[6]);

         await editListCell(page, '2', frequency, '438.350000');
         const edited = lines.slice(1);
         const cells = edited[1].split(',');
         cells[6] = '438.350000';
         edited[1] = cells.join(',');

         // Rows 3 and 4 into group 14, at its end; then row 1 removed.
         await page.click('#list-grid tr[data-ch="3"] th');
         await page.click('#list-grid tr[data-ch="4"] th', {modifiers: ['Shift']});
         await page.fill('#list-move-group', '14');
         await page.click('#list-move');
         const group14 = edited.find((line) => line.startsWith('14,')).split(',')[1];
         const moved = [2, 3].map((i) => {
           const c = edited[i].split(',');
           c[0] = '14';
           c[1] = group14;
           return c.join(',');
         });
         const afterMove = [...edited.filter((_, i) => i !== 2 && i !== 3), ...moved];
         const steps = [
           {options: ['--list=repeaters', '--erase-missing'], csv: `${lines[0]}\r\n${edited.join('\r\n')}\r\n`},
           {options: ['--list=repeaters', '--erase-missing'], csv: `${lines[0]}\r\n${afterMove.join('\r\n')}\r\n`},
         ];
         await page.click('#list-grid tr[data-ch="1"] th');
         await page.click('#list-remove');
         steps.push({options: ['--list=repeaters', '--erase-missing'],
                     csv: `${lines[0]}\r\n${afterMove.slice(1).join('\r\n')}\r\n`});

         const saved = await downloadOf(page, '#save-image');
         assert.ok(saved.bytes.equals(nativeImports(image, steps)), 'saved bytes equal the command line\'s');
         const rows = await page.locator('#list-grid tbody tr[data-ch]').count();
         assert.ok(rows > 0);
         assert.match(await page.textContent('#list-count'), new RegExp(`\\(${lines.length - 2} in use`));
       });

  test('a UR call sign: an edited name, a cleared slot and undo, as the command line',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, image);
         await page.click('#tab-lists');
         await page.selectOption('#list-kind', 'urcalls');
         assert.equal(await listCell(page, '02', 1).textContent(), 'Echo Test');
         await editListCell(page, '02', 1, 'Echo');
         await page.click('#list-grid tr[data-ch="03"] th');
         await page.click('#list-remove');
         await page.click('#undo');
         await page.waitForFunction(() =>
           document.querySelector('#list-grid tr[data-ch="03"] td[data-column="1"]')?.textContent ===
           'Repeater Status');
         const saved = await downloadOf(page, '#save-image');
         const native = nativeImport(image, 'No,Name,Call Sign\r\n02,Echo,       E\r\n',
                                     {options: ['--list=urcalls']});
         assert.equal(native.code, 0, native.err);
         assert.ok(saved.bytes.equals(native.bytes), 'saved bytes equal the command line\'s');
       });
});
