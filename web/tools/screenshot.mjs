// Takes the README's picture of the page: the real ID-51 image of
// ../shared/testdata/real open, two channels selected, a name being edited
// below them.
//   node web/tools/screenshot.mjs [docs/web-page.png]
// (after the wasm build and `npm ci` in web/).
import {join, resolve} from 'node:path';

import {cell, launchBrowser, openFile, openPage, serveSite, sharedTestData, sourceDir} from
    '../test/support.mjs';

const output = resolve(process.argv[2] || join(sourceDir, 'docs', 'web-page.png'));
const real = sharedTestData('real');
if (!real) {
  console.error('../shared/testdata/real is absent');
  process.exit(2);
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  const {page} = await openPage(browser, server.url, {viewport: {width: 1280, height: 760}});
  await openFile(page, join(real, 'ID-51.ICF'));
  await cell(page, '1', 6).click();
  await cell(page, '2', 6).click({modifiers: ['Shift']});
  await page.keyboard.press('Control+ArrowDown');
  await page.keyboard.press('Enter');
  await page.fill('#cell-editor', 'HILLTOP');
  await page.screenshot({path: output});
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  await server.close();
}
