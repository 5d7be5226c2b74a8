// Saving in place where the browser allows it: the file opened through the
// browser's own picker is written back, "Save as…" writes another and keeps
// it, and a write that fails leaves the changes unsaved, said so. The
// pickers are stand-ins that hand out files of the page's private file
// system (real file handles, whose writes the test reads back). The window's
// title says when changes are unsaved.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {after, before, describe, test} from 'node:test';

import {editCell, ensureBuilt, launchBrowser, nativeImport, sample, serveSite, waitForEntry} from
    './support.mjs';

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

// Runs in the page before its scripts: pickers over the private file system.
// `self.pickerFails` makes the next write through a picked file fail.
function installPickers() {
  const folder = () => navigator.storage.getDirectory();
  const failing = (handle) => ({
    kind: 'file', name: handle.name, getFile: () => handle.getFile(),
    createWritable: async () => { throw new DOMException('The disk is full', 'QuotaExceededError'); },
  });
  self.showOpenFilePicker = async () => {
    const handle = await (await folder()).getFileHandle(self.pickerOpens);
    return [self.pickerFails ? failing(handle) : handle];
  };
  self.showSaveFilePicker = async ({suggestedName}) => {
    if (self.pickerSaves === null) throw new DOMException('The user aborted a request.', 'AbortError');
    return (await folder()).getFileHandle(self.pickerSaves || suggestedName, {create: true});
  };
}

async function pagePicking() {
  const context = await browser.newContext({acceptDownloads: true});
  await context.addInitScript(installPickers);
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  return {context, page};
}

// Puts `bytes` into the page's private file system as `name`.
function putFile(page, name, bytes) {
  return page.evaluate(async ({name, data}) => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle(name, {create: true});
    const writable = await handle.createWritable();
    await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await writable.close();
  }, {name, data: bytes.toString('base64')});
}

function fileBytes(page, name) {
  return page.evaluate(async (n) => {
    const file = await (await (await navigator.storage.getDirectory()).getFileHandle(n)).getFile();
    let text = '';
    for (const byte of new Uint8Array(await file.arrayBuffer())) text += String.fromCharCode(byte);
    return btoa(text);
  }, name).then((data) => Buffer.from(data, 'base64'));
}

async function openPicked(page, name) {
  await page.evaluate((n) => { self.pickerOpens = n; }, name);
  await page.click('label[for="image-input"]');
  await waitForEntry(page, `Open ${name}`);
}

describe('saving in place', () => {
  test('the file opened is written back, marked saved once written; the title says what is unsaved',
       async () => {
         const {context, page} = await pagePicking();
         await putFile(page, 'RADIO.ICF', readFileSync(sample));
         await openPicked(page, 'RADIO.ICF');
         assert.equal(await page.title(), 'RADIO.ICF – chanmill');
         assert.equal(await page.textContent('#save-image'), 'Save');
         await editCell(page, '0', 6, 'IN PLACE');
         assert.equal(await page.title(), '* RADIO.ICF (1 unsaved change) – chanmill');
         await page.click('#save-image');
         await waitForEntry(page, 'Save RADIO.ICF');
         const native = nativeImport(sample, 'CH No,Name\n0,"IN PLACE"\n');
         assert.ok((await fileBytes(page, 'RADIO.ICF')).equals(native.bytes));
         assert.match(await page.textContent('#save-state'), /^Saved at \d\d:\d\d/);
         assert.equal(await page.title(), 'RADIO.ICF – chanmill');
         // Saved to its file: a reload at once offers nothing.
         await page.reload();
         await page.waitForSelector('body[data-ready="true"]');
         assert.equal(await page.isVisible('#restore'), false);
         await context.close();
       });

  test('a write that fails leaves the changes unsaved and says why', async () => {
    const {context, page} = await pagePicking();
    await putFile(page, 'RADIO.ICF', readFileSync(sample));
    await page.evaluate(() => { self.pickerFails = true; });
    await openPicked(page, 'RADIO.ICF');
    await editCell(page, '0', 6, 'UNSAVED');
    await page.click('#save-image');
    await waitForEntry(page, 'Save RADIO.ICF');
    assert.match(await page.textContent('#diagnostics .entry:last-child .page-note'),
                 /^Not saved: The disk is full\. The changes are still here: try "Save as…"/);
    assert.equal(await page.textContent('#save-state'), '1 unsaved change');
    assert.ok((await fileBytes(page, 'RADIO.ICF')).equals(readFileSync(sample)));
    await context.close();
  });

  test('"Save as…" writes a new file, which is the open one from then on', async () => {
    const {context, page} = await pagePicking();
    await putFile(page, 'RADIO.ICF', readFileSync(sample));
    await openPicked(page, 'RADIO.ICF');
    await editCell(page, '0', 6, 'COPY');
    // Cancelled: nothing happens.
    await page.evaluate(() => { self.pickerSaves = null; });
    await page.click('#save-as');
    assert.equal(await page.textContent('#save-state'), '1 unsaved change');
    await page.evaluate(() => { self.pickerSaves = 'COPY.ICF'; });
    await page.click('#save-as');
    await waitForEntry(page, 'Save as COPY.ICF');
    assert.equal(await page.textContent('#file-name'), 'COPY.ICF');
    const first = nativeImport(sample, 'CH No,Name\n0,"COPY"\n');
    assert.ok((await fileBytes(page, 'COPY.ICF')).equals(first.bytes));
    assert.ok((await fileBytes(page, 'RADIO.ICF')).equals(readFileSync(sample)), 'the first file is as it was');
    await editCell(page, '1', 6, 'AGAIN');
    await page.click('#save-image');
    await waitForEntry(page, 'Save COPY.ICF');
    const both = nativeImport(sample, 'CH No,Name\n0,"COPY"\n1,"AGAIN"\n');
    assert.ok((await fileBytes(page, 'COPY.ICF')).equals(both.bytes));
    await context.close();
  });
});
