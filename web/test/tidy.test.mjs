// A tidy page: what needs an open image hidden until there is one, the
// diagnostics summed up by kind below the grid, a damaged file said above it,
// targets large enough, a grid
// the full width of a large window and usable on a phone, and no violation
// axe-core finds with a real image open.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename, join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {cell, chanmill, diagnosticLines, ensureBuilt, launchBrowser, nativeExport, openFile, openPage,
        sample, scratchCopy, serveSite, sharedTestData} from './support.mjs';

const real = sharedTestData('real');
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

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

// Every button, field and summary shown that is smaller than 24 by 24 pixels.
function smallTargets(page) {
  return page.evaluate(() => [...document.querySelectorAll(
      'button, input:not(.visually-hidden), select, summary, label.button')]
      .filter((e) => e.offsetParent !== null && !e.closest('.link, .message'))
      .map((e) => ({e, r: e.getBoundingClientRect()}))
      .filter(({r}) => r.width < 24 || r.height < 24)
      .map(({e, r}) => `${e.tagName} ${e.id || e.textContent.trim()} ${r.width}x${r.height}`));
}

async function axeViolations(page) {
  await page.addScriptTag({path: axePath});
  const result = await page.evaluate(() => self.axe.run(document, {resultTypes: ['violations']}));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

describe('before and after a file is open', () => {
  test('only what works without an image shows before one is open', async () => {
    const {page, problems} = await openPage(browser, server.url);
    for (const hidden of ['#editor', '#image-facts', '#comment-input', '#save-image', '#undo',
                          '#csv-input + label', '#diagnostics-area .entry']) {
      assert.equal(await page.isVisible(hidden), false, hidden);
    }
    assert.equal(await page.isVisible('label[for="image-input"]'), true);
    assert.equal(await page.isVisible('#drop-zone'), true);
    // Clicked anyway (as a script or a stale button would): nothing breaks.
    await page.evaluate(() => {
      for (const id of ['comment-store', 'save-image', 'download-csv', 'undo', 'erase-rows']) {
        document.getElementById(id).click();
      }
    });
    assert.deepEqual(problems, []);
    await openFile(page, sample);
    for (const shown of ['#editor', '#image-facts', '#comment-input', '#save-image', '#undo']) {
      assert.equal(await page.isVisible(shown), true, shown);
    }
    assert.equal(await page.isVisible('#start'), false);
  });

  test('diagnostics are summed up by kind, below the grid', {skip: !real && 'shared/testdata/real is absent'},
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, join(real, 'IC-2820H.ICF'));
         const summaries = await page.$$eval('#diagnostics .entry:last-child summary',
                                             (all) => all.map((s) => s.textContent));
         assert.deepEqual(summaries, [
           "42 × *** Channel …, field 'DV SQL': Unknown field value '…' ***",
           "42 × *** Channel …, field 'DV CSQL Code': Unknown field value '…' ***",
         ]);
         // Closed until asked; the grid comes first.
         assert.equal(await page.isVisible('#diagnostics li.message.problem'), false);
         const gridFirst = await page.evaluate(() => Boolean(
             document.getElementById('grid-scroll').compareDocumentPosition(
                 document.getElementById('diagnostics')) & Node.DOCUMENT_POSITION_FOLLOWING));
         assert.ok(gridFirst);
         const box = await page.locator('#grid-scroll').boundingBox();
         assert.ok(box.y < 400, `the grid starts ${box.y} px down`);
         // Each value without a name is marked at its cell, from the core's data.
         assert.equal(await cell(page, '111', 13).getAttribute('data-mark'), 'unknown');
         await cell(page, '111', 13).click();
         assert.match(await page.textContent('#cell-status'),
                      /^DV SQL holds a value that has no name here \(\d+\); it is kept as it is\.$/);
         // A line leads to its cell.
         await page.click('#diagnostics .entry:last-child summary >> nth=0');
         await page.click('#diagnostics .entry:last-child li.message button >> nth=0');
         assert.match(await page.getAttribute('#channels', 'aria-activedescendant'), /^cell-111-13$/);
       });
});

describe('a damaged file', () => {
  test('what the loader says about a damaged file stands above the grid', async () => {
    const lines = readFileSync(sample, 'latin1').split('\n');
    lines[3] = lines[3].slice(0, 20) + 'Z' + lines[3].slice(21);  // no hexadecimal digit
    const damaged = {name: 'DAMAGED.ICF', mimeType: 'text/plain',
                     buffer: Buffer.from(lines.join('\n'), 'latin1')};
    const {copy, cleanup} = scratchCopy(sample);
    let warned;
    try {
      writeFileSync(copy, damaged.buffer);
      warned = diagnosticLines(chanmill([copy]).err).filter((l) => l.startsWith('--- '));
    } finally {
      cleanup();
    }
    assert.equal(warned.length, 1);
    const {page} = await openPage(browser, server.url);
    await openFile(page, damaged);
    assert.equal(await page.isVisible('#file-warnings'), true);
    assert.deepEqual(await page.$$eval('#file-warnings li', (all) => all.map((li) => li.textContent)),
                     warned);
    await openFile(page, sample);
    assert.equal(await page.isVisible('#file-warnings'), false);
  });
});

describe('layout and accessibility', () => {
  test('the grid fills a 1920 px window; at 390 px it scrolls in itself, channel numbers in view',
       async () => {
         const wide = await openPage(browser, server.url, {viewport: {width: 1920, height: 1080}});
         await openFile(wide.page, real ? join(real, 'IC-2820H.ICF') : sample);
         // Call signs of bytes no text shows take the room of a text: no
         // sideways scrolling of the grid in a large window.
         assert.ok(await wide.page.evaluate(() => {
           const scroll = document.getElementById('grid-scroll');
           return scroll.scrollWidth <= scroll.clientWidth;
         }), 'the grid fits 1920 px');
         // One Tab and Enter reach the grid.
         await wide.page.keyboard.press('Tab');
         assert.equal(await wide.page.evaluate(() => document.activeElement.id), 'skip-link');
         await wide.page.keyboard.press('Enter');
         assert.equal(await wide.page.evaluate(() => document.activeElement.id), 'channels');
         const grid = await wide.page.locator('#grid-scroll').boundingBox();
         assert.ok(grid.width > 1920 - 60, `grid ${grid.width} px wide`);
         assert.deepEqual(await smallTargets(wide.page), []);

         const narrow = await openPage(browser, server.url, {viewport: {width: 390, height: 844},
                                                             isMobile: true, hasTouch: true});
         const page = narrow.page;
         await openFile(page, sample);
         assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390),
                   'no sideways scrolling of the page');
         assert.deepEqual(await smallTargets(page), []);
         await page.evaluate(() => {
           const scroll = document.getElementById('grid-scroll');
           scroll.scrollLeft = scroll.scrollWidth;
         });
         await page.waitForTimeout(100);
         const scroll = await page.locator('#grid-scroll').boundingBox();
         const number = await page.locator('tr[data-ch="3"] th').boundingBox();
         assert.ok(Math.abs(number.x - scroll.x) < 2, 'the channel column stays at the left');
         const last = await cell(page, '3', 19).boundingBox();
         assert.ok(last.x + last.width <= scroll.x + scroll.width + 1, 'the last column is reached');
         // A tap selects, a double tap edits.
         await cell(page, '3', 19).tap();
         assert.equal(await page.getAttribute('tr[data-ch="3"]', 'aria-selected'), 'true');
         // The grid comes first: the other file actions wait behind "More…".
         const phoneGrid = await page.locator('#grid-scroll').boundingBox();
         assert.ok(phoneGrid.y < 360, `the grid starts ${phoneGrid.y} px down`);
         assert.equal(await page.isVisible('#print-image'), false);
         await page.tap('#more-toggle');
         assert.equal(await page.isVisible('#print-image'), true);
         assert.equal(await page.getAttribute('#more-toggle', 'aria-expanded'), 'true');
       });

  test('the print view: the channel table headed with the file, fitting a landscape A4 and Letter page',
       async () => {
         const image = real ? join(real, 'ID-51.ICF') : sample;
         const {page} = await openPage(browser, server.url);
         await openFile(page, image);
         const {header, rows} = nativeExport(image);
         // The printable width of the page at 96 pixels an inch, 10 mm margins.
         const papers = [{format: 'A4', width: Math.floor((297 - 20) / 25.4 * 96)},
                         {format: 'Letter', width: Math.floor((279.4 - 20) / 25.4 * 96)}];
         await page.emulateMedia({media: 'print'});
         for (const {format, width} of papers) {
           await page.setViewportSize({width, height: 700});
           await page.evaluate(() => self.chanmill.print.make());
           assert.equal(await page.isVisible('#channels'), false, 'only the print view is printed');
           assert.equal(await page.textContent('#print-view h1'), basename(image));
           assert.match(await page.textContent('#print-view .print-facts'),
                        new RegExp(`^Icom .* · ${rows.length} channels? in use · printed `));
           const printed = await page.$$eval('#print-view tbody tr', (trs) => trs.length);
           assert.equal(printed, rows.length, 'every channel');
           const fits = await page.evaluate(() => {
             const table = document.querySelector('#print-view table');
             return {table: table.getBoundingClientRect().right, page: document.documentElement.clientWidth};
           });
           assert.ok(fits.table <= fits.page, `${format}: the table ends at ${fits.table} of ${fits.page} px`);
           const pdf = await page.pdf({format, landscape: true, margin: {top: '10mm', bottom: '10mm',
                                                                        left: '10mm', right: '10mm'}});
           // The browser's own printing makes the view too, and takes it away after.
           assert.ok(pdf.length > 1000, `${format}: a PDF`);
           assert.equal(await page.locator('#print-view table').count(), 0);
         }
         await page.evaluate(() => self.chanmill.print.make());
         // A column with one value in every channel is said once above.
         const printedColumns = await page.$$eval('#print-view thead th', (ths) => ths.map((th) => th.textContent));
         for (const name of header.filter((n) => !printedColumns.includes(n))) {
           assert.match(await page.textContent('#print-view .print-same'), new RegExp(`\\b${name.replace(/[.*+?()[\]]/g, '\\$&')} `));
         }
         assert.deepEqual(await axeViolations(page), []);
       });

  test('axe-core finds no violation with a real image open, nor in the import preview', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, real ? join(real, 'IC-2820H.ICF') : sample);
    await cell(page, real ? '111' : '0', 6).click();
    assert.deepEqual(await axeViolations(page), []);
    await page.setInputFiles('#csv-input', {name: 'one.csv', mimeType: 'text/csv',
                                            buffer: Buffer.from('CH No,Name\n0,"AXE"\n')});
    await page.waitForSelector('#import-dialog[open]');
    assert.deepEqual(await axeViolations(page), []);
  });
});
