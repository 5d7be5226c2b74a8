// Installable and offline: served over http, the page has a web app
// manifest and a service worker that keeps its files, so that it loads and
// converts without a network; from a folder (file://) it needs neither.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {chanmill, ensureBuilt, launchBrowser, launchProfile, openFile, parseCsv, readTable, sample,
        serveSite, siteDir} from './support.mjs';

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

test('served over http the page installs, and loads and converts with the network gone',
     async () => {
       const profile = mkdtempSync(join(tmpdir(), 'chanmill-profile-'));
       const context = await launchProfile(profile);
       const page = context.pages()[0] || await context.newPage();
       const problems = [];
       page.on('pageerror', (error) => problems.push(String(error)));
       await page.goto(server.url);
       await page.waitForSelector('body[data-ready="true"]');
       await page.evaluate(() => navigator.serviceWorker.ready);
       const manifest = await page.evaluate(async () => {
         const link = document.querySelector('link[rel="manifest"]');
         return (await fetch(link.href)).json();
       });
       assert.equal(manifest.short_name, 'chanmill');
       assert.equal(manifest.display, 'standalone');
       const cdp = await context.newCDPSession(page);
       const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
       assert.deepEqual(installabilityErrors, []);

       await context.setOffline(true);
       await page.reload();
       await page.waitForSelector('body[data-ready="true"]');
       assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
       await openFile(page, sample);
       assert.deepEqual(await readTable(page), parseCsv(chanmill([sample]).out.toString('latin1')));
       assert.deepEqual(problems, []);
       await context.close();
       rmSync(profile, {recursive: true, force: true});
     });

test('from a folder there is no manifest and no service worker', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  await page.goto(pathToFileURL(join(siteDir, 'index.html')).href);
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.locator('link[rel="manifest"]').count(), 0);
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  assert.deepEqual(messages.filter((m) => /manifest|service ?worker/i.test(m)), []);
  await context.close();
});
