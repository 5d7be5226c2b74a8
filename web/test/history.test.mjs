// Nothing lost: undo and redo of every kind of change, byte for byte; the
// stored copy that a reload restores; the questions before an edited image
// is replaced; a file that fails to open leaves the open one alone.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {cell, chanmill, downloadOf, editCell, ensureBuilt, lastEntry, launchBrowser, launchProfile,
        nativeExport, openFile, openPage, readTable, sample, scratchCopy, serveSite,
        sharedTestData, waitForEntry} from './support.mjs';

const csvData = sharedTestData('csv');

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

async function saved(page) { return (await downloadOf(page, '#save-image')).bytes; }

// Selects the rows of `chs` with Ctrl+click.
async function selectRows(page, chs) {
  await cell(page, chs[0], 1).click();
  for (const ch of chs.slice(1)) await cell(page, ch, 1).click({modifiers: ['Control']});
}

describe('undo and redo', () => {
  test('every kind of change is one step, undone and redone byte for byte', async () => {
    const {page, problems} = await openPage(browser, server.url);
    await openFile(page, sample);
    const {header, lines} = nativeExport(sample);
    // The command line beside the page, step by step, on a copy.
    const {copy, cleanup} = scratchCopy(sample);
    const native = (csv, args = [], extra = []) => {
      const run = chanmill([...args, '--', copy, copy, ...extra], Buffer.from(csv, 'latin1'));
      assert.ok(run.code === 0 || run.code === 5, run.err);
      return readFileSync(copy);
    };
    const imported = `CH No,Frequency,Name\n1,147.000000,"IMPORTED"\n7,145.500000,"NEW ONE"\n`;
    // Each change: what the page does, and the same change on the command line.
    const changes = [
      ['cell', () => editCell(page, '0', 6, 'EDITED'),
       () => native(`CH No,Name\n0,"EDITED"\n`)],
      ['list cell', () => editCell(page, '1', 2, 'DUP+'), () => native(`CH No,Dup\n1,DUP+\n`)],
      ['add', async () => {
        await page.fill('#add-channel', '9');
        await page.fill('#add-frequency', '146.52');
        await page.click('#add-form button[type="submit"]');
      }, () => native(`CH No,Frequency\n9,146.52\n`)],
      ['erase', async () => {
        await selectRows(page, ['2', '4']);
        await page.keyboard.press('Control+Delete');
      }, () => native(`CH No\n2\n4\n`)],
      ['move', async () => {
        await selectRows(page, ['5']);
        await page.click('#move-rows');
        await page.fill('#move-to', '20');
        await page.click('#move-dialog button[value="apply"]');
        await waitForEntry(page, 'Move channel 5 to 20');
      }, () => native(`${header.join(',')}\n5\n${lines.find((l) => l.startsWith('5,')).replace(/^5,/, '20,')}\n`,
                      ['--strict'])],
      ['import', async () => {
        await page.setInputFiles('#csv-input', {name: 'more.csv', mimeType: 'text/csv',
                                                buffer: Buffer.from(imported, 'latin1')});
        await page.click('#import-apply');
        await waitForEntry(page, 'Import more.csv');
      }, () => native(imported)],
      // A comment that begins with a dash is no option.
      ['comment', async () => {
        await page.fill('#comment-input', '-undo me');
        await page.click('#comment-store');
      }, () => native('CH No\n', [], ['-undo me'])],
      ['bulk', async () => {
        await selectRows(page, ['0', '1']);
        await page.click('#bulk-edit');
        await page.selectOption('#bulk-column', {label: 'SKIP'});
        await page.selectOption('#bulk-value', 'PSkip');
        await page.click('#bulk-dialog button[value="apply"]');
        await waitForEntry(page, 'Set SKIP to "PSkip" on channels 0, 1');
      }, () => native(`CH No,SKIP\n0,PSkip\n1,PSkip\n`)],
    ];
    try {
      const states = [readFileSync(sample)];
      for (const [kind, act, expected] of changes) {
        await act();
        const bytes = await saved(page);
        assert.ok(bytes.equals(expected()), `${kind}: the command line's bytes`);
        states.push(bytes);
      }
      assert.equal(await page.isDisabled('#redo'), true);
      // Back to the file as opened, with the keys and the button in turn.
      for (let i = changes.length - 1; i >= 0; --i) {
        if (i % 2) await page.keyboard.press('Control+z'); else await page.click('#undo');
        assert.ok((await saved(page)).equals(states[i]), `undo of ${changes[i][0]}`);
      }
      assert.equal(await page.isDisabled('#undo'), true);
      for (let i = 0; i < changes.length; ++i) {
        const keys = ['Control+y', 'Control+Shift+z'];
        if (i % 3 === 2) await page.click('#redo'); else await page.keyboard.press(keys[i % 3]);
        assert.ok((await saved(page)).equals(states[i + 1]), `redo of ${changes[i][0]}`);
      }
      // A new change after an undo drops the steps undone.
      await page.keyboard.press('Control+z');
      await editCell(page, '3', 6, 'FORK');
      assert.equal(await page.isDisabled('#redo'), true);
      assert.match(await page.getAttribute('#undo', 'title'), /Channel 3, Name: "FORK"/);
      // Ctrl+Z in a text field is the field's own.
      await page.fill('#comment-input', 'typed');
      await page.press('#comment-input', 'Control+z');
      assert.equal(await cell(page, '3', 6).textContent(), 'FORK    ');
      assert.match(await page.getAttribute('#undo', 'title'), /FORK/);
      assert.deepEqual(problems, []);
    } finally {
      cleanup();
    }
  });
});

describe('nothing lost', () => {
  const kClock = '\\d\\d:\\d\\d(?: [AP]M)?';

  test('a reload offers the edited image with its history, saying what it holds; a save ' +
       'straight before a reload is never offered as unsaved; another live tab is left alone',
       async () => {
         const context = await browser.newContext({acceptDownloads: true});
         const first = await context.newPage();
         first.on('dialog', (dialog) => dialog.accept());  // leaving with unsaved changes
         await first.goto(server.url);
         await first.waitForSelector('body[data-ready="true"]');
         await openFile(first, sample);
         await editCell(first, '0', 6, 'KEPT');
         await editCell(first, '1', 6, 'UNDONE');
         await first.click('#undo');
         // A second tab while the first is open offers nothing.
         const second = await context.newPage();
         await second.goto(server.url);
         await second.waitForSelector('body[data-ready="true"]');
         assert.equal(await second.getAttribute('body', 'data-restore-offered'), '0');
         await second.close();

         await first.reload();
         await first.waitForSelector('body[data-ready="true"]');
         assert.equal(await first.isVisible('#restore'), true);
         assert.match(await first.textContent('#restore-list li'), new RegExp(
             `^IC-2820H\\.ICF \\(Icom IC-2820H\\): 1 change not saved, kept up to ${kClock} ` +
             '\\(the last: Channel 0, Name: "KEPT"\\) Restore'));
         await first.click('#restore-list button:text("Restore IC-2820H.ICF")');
         await waitForEntry(first, 'Restore IC-2820H.ICF');
         assert.equal(await first.isVisible('#restore'), false);
         assert.equal(await cell(first, '0', 6).textContent(), 'KEPT    ');
         assert.equal(await first.textContent('#save-state'), '1 unsaved change');
         // The history came back too: the undone step can be redone.
         await first.click('#redo');
         assert.equal(await cell(first, '1', 6).textContent(), 'UNDONE  ');
         const expected = nativeImportChain([`CH No,Name\n0,"KEPT"\n`, `CH No,Name\n1,"UNDONE"\n`]);
         // Saved and reloaded in the same moment, before the browser's
         // storage could commit anything: the download is said as one, never
         // as changes not saved.
         const [download] = await Promise.all([first.waitForEvent('download'), first.evaluate(() => {
           document.getElementById('save-image').click();
           location.reload();
         })]);
         assert.ok(readFileSync(await download.path()).equals(expected));
         await first.waitForSelector('body[data-ready="true"]');
         assert.equal(await first.getAttribute('body', 'data-restore-offered'), '0');
         assert.match(await first.textContent('#restore-downloads-list li'), new RegExp(
             `^IC-2820H\\.ICF \\(Icom IC-2820H\\): downloaded at ${kClock}, no change since`));
         await first.click('#restore-downloads summary');
         await first.click('#restore-downloads-list button:text("Discard")');
         assert.equal(await first.isVisible('#restore'), false);
         await first.reload();
         await first.waitForSelector('body[data-ready="true"]');
         assert.equal(await first.isVisible('#restore'), false);
         await context.close();
       });

  test('storage that fills up: a banner that stays, and an offer that says what it lost',
       async () => {
         const context = await browser.newContext({acceptDownloads: true});
         await context.addInitScript(refuseStorageWhenFull);
         const page = await context.newPage();
         page.on('dialog', (dialog) => dialog.accept());
         await page.goto(server.url);
         await page.waitForSelector('body[data-ready="true"]');
         await openFile(page, sample);
         await editCell(page, '0', 6, 'STORED');
         await page.waitForSelector('body[data-kept-version="1"]');
         await page.evaluate(() => { self.storageFull = true; });
         await editCell(page, '1', 6, 'LOST');
         await page.waitForSelector('#storage-note:not([hidden])');
         assert.match(await page.textContent('#storage-note-text'), new RegExp(
             `^Changes after ${kClock} are not kept in this browser \\(its storage is full\\): save now\\.$`));
         await editCell(page, '2', 6, 'LOST TOO');
         assert.equal(await page.isVisible('#storage-note'), true, 'the banner stays');
         assert.equal(await page.textContent('#storage-save'), 'Save now');

         await page.reload();
         await page.waitForSelector('body[data-ready="true"]');
         assert.match(await page.textContent('#restore-list li'), new RegExp(
             `^IC-2820H\\.ICF \\(Icom IC-2820H\\): 1 change not saved, kept up to ${kClock} ` +
             `\\(the last: Channel 0, Name: "STORED"\\); changes after ${kClock} were not kept in this browser`));
         await page.click('#restore-list button:text("Restore IC-2820H.ICF")');
         await waitForEntry(page, 'Restore IC-2820H.ICF');
         // What it held, without a gap: the first edit, and nothing after it.
         assert.equal(await cell(page, '0', 6).textContent(), 'STORED  ');
         assert.equal(await cell(page, '1', 6).textContent(), 'CALLING ');
         assert.equal(await page.isDisabled('#redo'), true);
         assert.ok((await saved(page)).equals(nativeImportChain([`CH No,Name\n0,"STORED"\n`])));
         await context.close();
       });

  test('storage too small for the file: said when it is opened', async () => {
    const {page, context} = await openPage(browser, server.url);
    const cdp = await context.newCDPSession(page);
    const origin = new URL(server.url).origin;
    const {usage} = await page.evaluate(() => navigator.storage.estimate());
    await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: Math.floor(usage / 2)});
    try {
      await openFile(page, sample);
      await page.waitForSelector('#storage-note:not([hidden])');
      assert.equal(await page.textContent('#storage-note-text'),
                   'This browser keeps no copy of IC-2820H.ICF (its storage is full): save your ' +
                   'changes before you leave.');
    } finally {
      await cdp.send('Storage.overrideQuotaForOrigin', {origin});
      await context.close();
    }
  });

  test('storage blocked (cookies off): one calm note, and the page works', async () => {
    const profile = mkdtempSync(join(tmpdir(), 'chanmill-profile-'));
    mkdirSync(join(profile, 'Default'));
    writeFileSync(join(profile, 'Default', 'Preferences'), JSON.stringify(
        {profile: {default_content_setting_values: {cookies: 2}}}));
    const context = await launchProfile(profile);
    try {
      const page = context.pages()[0] || await context.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(String(error)));
      await page.goto(server.url);
      await page.waitForSelector('body[data-ready="true"]');
      assert.match(await page.textContent('#core-version'), /^Converter: Chanmill-x/);
      assert.equal(await page.textContent('#storage-note-text'),
                   'This browser lets the page keep nothing (its storage is blocked, as with ' +
                   'cookies off): save your changes before you leave or reload.');
      await openFile(page, sample);
      await editCell(page, '0', 6, 'NO STORE');
      assert.equal(await cell(page, '0', 6).textContent(), 'NO STORE');
      assert.equal(await page.locator('#storage-note').count(), 1);
      assert.equal(await page.isVisible('#storage-note'), true);
      assert.deepEqual(await page.$$eval('#diagnostics .page-note', (all) => all.map((n) => n.textContent)), []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    }
  });

  test('leaving with unsaved changes asks; leaving a saved image does not', async () => {
    const {page} = await openPage(browser, server.url);
    await openFile(page, sample);
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      dialog.dismiss();
    });
    await editCell(page, '0', 6, 'UNSAVED');
    await page.close({runBeforeUnload: true});
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(asked, ['beforeunload']);
    await saved(page);
    asked.length = 0;
    const closed = page.waitForEvent('close');
    await page.close({runBeforeUnload: true});
    await closed;
    assert.deepEqual(asked, []);
  });

  test('another file while changes are unsaved: asked first; a file that fails keeps the open one',
       async () => {
         const {page} = await openPage(browser, server.url);
         await openFile(page, sample);
         await editCell(page, '0', 6, 'MINE');
         const other = sharedTestData('real') ? join(sharedTestData('real'), 'ID-51.ICF') : sample;
         // Cancel: nothing happens.
         await page.setInputFiles('#image-input', other);
         await page.waitForSelector('#ask-dialog[open]');
         assert.match(await page.textContent('#ask-text'), /IC-2820H\.ICF has changes that are not saved/);
         await page.click('#ask-dialog button:text("Cancel")');
         assert.equal(await page.textContent('#file-name'), 'IC-2820H.ICF');
         assert.equal(await cell(page, '0', 6).textContent(), 'MINE    ');

         // Discard, and the dropped file is no radio image: the edited one stays open,
         // with its name, model, changes and history.
         const hmk = csvData ? readFileSync(join(csvData, 'd74_memory.hmk')) : Buffer.from('no image');
         const drop = await page.evaluateHandle((bytes) => {
           const data = new DataTransfer();
           data.items.add(new File([new Uint8Array(bytes)], 'd74_memory.hmk'));
           return data;
         }, [...hmk]);
         await page.dispatchEvent('body', 'drop', {dataTransfer: drop});
         await page.waitForSelector('#ask-dialog[open]');
         await page.click('#ask-dialog button:text("Discard the changes")');
         await waitForEntry(page, 'Open d74_memory.hmk');
         assert.ok((await lastEntry(page)).some((l) => l.startsWith('***')));
         assert.equal(await page.textContent('#file-name'), 'IC-2820H.ICF');
         assert.equal(await page.textContent('#model-name'), 'Icom IC-2820H');
         assert.equal(await cell(page, '0', 6).textContent(), 'MINE    ');
         assert.equal(await page.isDisabled('#undo'), false);
         assert.equal(await page.textContent('#save-state'), '1 unsaved change');

         // Save first: the edited image is downloaded, then the other opens.
         await page.setInputFiles('#image-input', other);
         await page.waitForSelector('#ask-dialog[open]');
         const [download] = await Promise.all([
           page.waitForEvent('download'),
           page.click('#ask-dialog button:text("Save IC-2820H.ICF first")'),
         ]);
         assert.equal(download.suggestedFilename(), 'IC-2820H.ICF');
         await waitForEntry(page, `Open ${basename(other)}`);
         assert.equal(await page.textContent('#file-name'), basename(other));
         assert.equal(await page.isDisabled('#undo'), true);
         assert.deepEqual((await readTable(page)).slice(1), nativeExport(other).rows);
       });
});

// Runs in the page before its scripts: while `self.storageFull` is set, the
// browser's storage refuses what is put into it, as a full one does. (A
// quota that runs out in the middle of a visit cannot be made on purpose:
// Chromium takes a page's quota when it opens its database.)
function refuseStorageWhenFull() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (self.storageFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
}

// The bytes of the sample after the command line imported each CSV in turn.
function nativeImportChain(csvs) {
  const {copy, cleanup} = scratchCopy(sample);
  try {
    for (const csv of csvs) chanmill([copy, copy], Buffer.from(csv, 'latin1'));
    return readFileSync(copy);
  } finally {
    cleanup();
  }
}
