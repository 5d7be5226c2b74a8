// The page's speed in headless Chromium, against its goals: opening a
// 1,000-channel image to the painted grid (50 ms at most) and one cell edit
// to the next painted frame (16 ms at most), in each of ten runs, on an
// ID-5100 and a TH-D74 whose 1,000 channels are all in use. The images are
// made by the command line from the real ones in ../shared/testdata/real. A
// first open and edit, the first run of their code, are not counted. Not a
// test: a busy machine gives slower figures (the load average is printed).
//   node bench/web-page.mjs [site folder] [chanmill]
// (defaults: build-wasm/site and build/chanmill; needs `npm ci` in web/ for
// playwright-core, and Debian's chromium).
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {cpus, loadavg, tmpdir} from 'node:os';
import {basename, dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '..');
process.env.CHANMILL_SITE = resolve(process.argv[2] || join(source, 'build-wasm', 'site'));
process.env.CHANMILL_NATIVE = resolve(process.argv[3] || join(source, 'build', 'chanmill'));
const {launchBrowser, openPage, serveSite, ensureBuilt, sharedTestData} =
    await import(join(source, 'web', 'test', 'support.mjs'));

const kRuns = 10;
const kTracedRuns = 5;
const kKeyPause = 100;  // ms from the last typed key to Enter
const kCoreRuns = 9;
const kOpenGoal = 50;
const kEditGoal = 16;

const real = sharedTestData('real');
if (!real) {
  console.error('../shared/testdata/real is absent: nothing to measure');
  process.exit(2);
}
ensureBuilt();

// `count` channels, alternating between the 2 m and 70 cm bands, each named.
function channelsCsv(header, count) {
  const lines = [`${header[0]},${header[1]},Name`];
  for (let n = 0; n < count; ++n) {
    const megahertz = n % 2 ? 430 + (n % 400) * 0.025 : 144 + (n % 160) * 0.025;
    lines.push(`${n},${megahertz.toFixed(6)},"CH ${String(n).padStart(4, '0')}"`);
  }
  return lines.join('\n') + '\n';
}

function build(work, file, count) {
  const copy = join(work, file);
  copyFileSync(join(real, file), copy);
  const exported = spawnSync(process.env.CHANMILL_NATIVE, [copy]);
  const header = exported.stdout.toString('latin1').split('\n')[0].split(',');
  const run = spawnSync(process.env.CHANMILL_NATIVE, [copy, copy],
                        {input: channelsCsv(header, count)});
  if (run.status !== 0) throw new Error(`${file}: ${run.stderr}`);
  return copy;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(browser, url, image) {
  const {page} = await openPage(browser, url);
  const opens = [];
  // One open and one edit first, not counted: the first run of the code.
  for (let i = -1; i < kRuns; ++i) {
    await page.evaluate(() => { delete document.body.dataset.openMsPaintedAt; });
    await page.setInputFiles('#image-input', image);
    await page.waitForFunction(() => document.body.dataset.openMsPaintedAt);
    if (i >= 0) opens.push(Number(await page.getAttribute('body', 'data-open-ms')));
  }
  // Edits of names in the rows in view, Enter to the painted frame; the
  // trace marks both, for the main thread's CPU time between them.
  await page.evaluate(() => document.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.target.id !== 'cell-editor') return;
    window.enterAt = performance.now();
    console.timeStamp('edit');
    requestAnimationFrame(() => setTimeout(() => console.timeStamp('painted')));
  }, {capture: true}));
  const column = await page.evaluate(() => [...document.querySelectorAll('#channels thead th')]
                                              .findIndex((th) => th.textContent === 'Name'));
  // Each edit types the new name, waits as long as a person takes to the
  // next key (Playwright's fill and press would otherwise come within the
  // frame that shows the typed text), and presses Enter. Timed without a
  // trace, whose recording slows the page; the CPU time comes from traced
  // edits after them.
  const edit = async (row, traceSession) => {
    await page.evaluate(() => { delete document.body.dataset.changeMsPaintedAt; });
    await page.dblclick(`tr[data-ch="${row}"] td[data-column="${column}"]`);
    await page.fill('#cell-editor', `EDIT ${row}`);
    await page.waitForTimeout(kKeyPause);
    const enter = async () => {
      await page.press('#cell-editor', 'Enter');
      await page.waitForFunction(() => document.body.dataset.changeMsPaintedAt);
    };
    const events = traceSession ? await traced(traceSession, enter) : await enter();
    const ms = await page.evaluate(() => Number(document.body.dataset.changeMsPaintedAt) - window.enterAt);
    return {ms, cpu: events ? mainThreadCpu(events) : NaN};
  };
  const edits = [];
  for (let i = -1; i < kRuns; ++i) {
    const {ms} = await edit(i + 2);
    if (i >= 0) edits.push(ms);
  }
  const cpu = [];
  const trace = await page.context().newCDPSession(page);
  for (let i = 0; i < kTracedRuns; ++i) cpu.push((await edit(kRuns + 3 + i, trace)).cpu);
  await page.context().close();
  return {open: median(opens), edit: median(edits), opens, edits, cpu: median(cpu),
          core: await coreTimes(browser, url, image, column)};
}

// The trace events while `work` runs.
async function traced(session, work) {
  const events = [];
  const collect = ({value}) => events.push(...value);
  session.on('Tracing.dataCollected', collect);
  const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', {categories: 'toplevel,devtools.timeline,disabled-by-default-devtools.timeline',
                                       transferMode: 'ReportEvents'});
  await work();
  await session.send('Tracing.end');
  await complete;
  session.off('Tracing.dataCollected', collect);
  return events;
}

// The CPU time of the page's main thread from Enter to the painted frame:
// its tasks' thread time, which a busy machine stretches far less than the
// time on the clock.
function mainThreadCpu(events) {
  const stamp = (name) => events.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === name);
  const start = stamp('edit');
  const end = stamp('painted');
  if (!start || !end) return NaN;
  const tasks = events.filter((e) => e.pid === start.pid && e.tid === start.tid && e.ph === 'X' &&
                                     e.name === 'RunTask' && e.ts + e.dur >= start.ts &&
                                     e.ts <= end.ts);
  return tasks.reduce((sum, e) => sum + (e.tdur ?? e.dur), 0) / 1000;
}

// The command line's code alone in the page, apart from the page's own work,
// on the open file as the page keeps it loaded: an export, and an import of
// one changed name, written back.
async function coreTimes(browser, url, image, column) {
  const {page} = await openPage(browser, url);
  const name = basename(image);
  const times = await page.evaluate(async ({bytes, name, column, runs}) => {
    const core = await createChanmill();
    core.FS.writeFile(name, Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0)));
    const file = new core.OpenFile();
    file.open(name);
    const header = new TextDecoder().decode(file.run(['chanmill', name], new Uint8Array(0)).out)
                       .split('\n')[0].split(',');
    // Each import names the channel anew, as an edit does: one that changes
    // nothing writes nothing and loads the file again.
    const csv = (i) => new TextEncoder().encode(`${header[0]},${header[column]}\n1,"CORE ${i}"\n`);
    const time = (args, input) => {
      const all = [];
      for (let i = 0; i <= runs; ++i) {
        const started = performance.now();
        file.run(args, input(i));
        if (i > 0) all.push(performance.now() - started);
      }
      return all.sort((a, b) => a - b)[Math.floor(all.length / 2)];
    };
    return {export: time(['chanmill', name], () => new Uint8Array(0)),
            import: time(['chanmill', name, name], csv)};
  }, {bytes: readFileSync(image).toString('base64'), name, column, runs: kCoreRuns});
  await page.context().close();
  return times;
}

const work = mkdtempSync(join(tmpdir(), 'chanmill-bench-'));
const server = await serveSite();
const browser = await launchBrowser();
try {
  const images = [['ID-5100', build(work, 'ID-5100.ICF', 1000)],
                  ['TH-D74', build(work, 'TH-D74.d74', 1000)]];
  const format = (values) => values.map((v) => v.toFixed(1)).join(', ');
  console.log(`load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}, ${cpus().length} cores`);
  for (const [name, image] of images) {
    const r = await measure(browser, server.url, image);
    const mark = (values, goal) => {
      const over = values.filter((v) => v > goal).length;
      return over ? `OVER the goal of ${goal} ms in ${over} of ${values.length} runs`
                  : `within the goal of ${goal} ms in each of ${values.length} runs`;
    };
    console.log(`${name}, 1,000 channels: open to painted grid, median ${r.open.toFixed(1)} ms ` +
                `(${mark(r.opens, kOpenGoal)}: ${format(r.opens)})`);
    console.log(`${name}, 1,000 channels: cell edit to painted frame, median ${r.edit.toFixed(1)} ms ` +
                `(${mark(r.edits, kEditGoal)}: ${format(r.edits)})`);
    console.log(`${name}, the page's main thread from Enter to the painted frame: ` +
                `${r.cpu.toFixed(1)} ms of CPU time`);
    console.log(`${name}, the core's share: import ${r.core.import.toFixed(1)} ms, ` +
                `export ${r.core.export.toFixed(1)} ms (median of ${kCoreRuns} runs of each)`);
  }
  console.log(`load average at the end ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await browser.close();
  await server.close();
  rmSync(work, {recursive: true, force: true});
}
