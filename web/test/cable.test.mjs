// The radio over its cable from the page: a fake navigator.serial whose port
// leads to the tests' own emulated radio (tests/RadioEmulator, served on
// standard input and output by chanmill_cable_radio). A read opens the radio's
// file in the editor and saves the bytes the command line saves; a write puts
// the open image into the radio, checked before and read back after.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {chanmill, downloadOf, editCell, ensureBuilt, launchBrowser, nativeChanmill, nativeExport, openFile,
        readTable, sample, serveSite, sharedTestData} from './support.mjs';

const real = sharedTestData('real');
const newModels = sharedTestData('new-models');
const cableRadio = join(dirname(nativeChanmill), 'chanmill_cable_radio');
const kThD74 = real && join(real, 'TH-D74.d74');

let server;
let browser;

before(async () => {
  ensureBuilt();
  if (!existsSync(cableRadio)) throw new Error(`${cableRadio} is missing: build chanmill_cable_radio`);
  server = await serveSite();
  browser = await launchBrowser();
});

// The emulated radios still running: a failed test leaves none behind.
const running = new Set();

after(async () => {
  await browser?.close();
  await server?.close();
  for (const child of running) child.kill();
});

// An emulated radio loaded with `file`. finish() ends it and resolves to
// {image, memory, written}: the memory the file holds, what the radio holds
// now, and per byte whether a write reached it.
function startRadio(file, flags = []) {
  const dir = mkdtempSync(join(tmpdir(), 'chanmill-cable-'));
  const child = spawn(cableRadio, [...flags, file, dir], {stdio: ['pipe', 'pipe', 'inherit']});
  const output = [];
  let arrived = null;
  let page = null;
  let passing = false;
  // The radio's bytes go into the page as they come, one call at a time so
  // that they stay in order.
  const pass = () => {
    if (!page || passing || !output.length) return;
    passing = true;
    const text = Buffer.concat(output.splice(0)).toString('base64');
    page.evaluate((t) => self.fakeSerialIncoming(t), text).catch(() => {}).finally(() => {
      passing = false;
      pass();
    });
  };
  child.stdout.on('data', (chunk) => {
    output.push(chunk);
    if (arrived) arrived();
    pass();
  });
  running.add(child);
  const exited = new Promise((done) => child.on('exit', (code) => {
    running.delete(child);
    done(code);
  }));
  return {
    send: (base64) => { child.stdin.write(Buffer.from(base64, 'base64')); },
    attach: (p) => {
      page = p;
      pass();
    },
    // The first line of the radio's output (--pty: the port's name).
    firstLine: async () => {
      for (;;) {
        const all = Buffer.concat(output);
        if (all.includes(10)) return all.subarray(0, all.indexOf(10)).toString();
        await new Promise((done) => { arrived = done; });
        arrived = null;
      }
    },
    async finish() {
      child.stdin.end();
      assert.equal(await exited, 0, 'the emulated radio ended in order');
      const read = (name) => readFileSync(join(dir, name));
      const result = {image: read('image'), memory: read('memory'), written: read('written')};
      rmSync(dir, {recursive: true, force: true});
      return result;
    },
  };
}

// A page whose navigator.serial offers one port, leading to `radio`; or, with
// no radio, a browser without Web Serial.
async function pageWith(radio) {
  const context = await browser.newContext({acceptDownloads: true});
  if (radio) {
    await context.exposeFunction('cableRadioSend', radio.send);
    await context.addInitScript(installFakeSerial);
  } else {
    await context.addInitScript(() => { delete Navigator.prototype.serial; });
  }
  const page = await context.newPage();
  if (radio) radio.attach(page);
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  return {context, page, problems};
}

// Runs in the page: a port with Web Serial's streams, its bytes to and from
// the test's radio. Bytes the radio sends while the port is closed (between
// speeds) wait for it to open again.
function installFakeSerial() {
  const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const encode = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    }
    return btoa(text);
  };
  const incoming = [];
  let wake = null;
  self.fakeSerialIncoming = (text) => {
    incoming.push(decode(text));
    if (wake) wake();
  };
  class FakePort {
    constructor() {
      this.readable = null;
      this.writable = null;
      self.fakeSerialSpeeds = [];
      self.fakeSerialSignals = [];
    }

    async open({baudRate}) {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      self.fakeSerialSpeeds.push(baudRate);
      let cancelled = false;
      this.readable = new ReadableStream({
        async pull(controller) {
          while (!incoming.length && !cancelled) await new Promise((done) => { wake = done; });
          wake = null;
          if (!cancelled) controller.enqueue(incoming.shift());
        },
        cancel() {
          cancelled = true;
          if (wake) wake();
        },
      });
      this.writable = new WritableStream({
        write(chunk) { cableRadioSend(encode(chunk)); },
      });
    }

    async setSignals(signals) {
      if (!this.readable) throw new DOMException('The port is not open.', 'InvalidStateError');
      self.fakeSerialSignals.push(signals);
    }

    async close() {
      if (!this.readable) throw new DOMException('The port is already closed.', 'InvalidStateError');
      if (this.readable.locked || this.writable.locked) throw new TypeError('The port is locked.');
      this.readable = null;
      this.writable = null;
    }
  }
  Object.defineProperty(Navigator.prototype, 'serial', {
    configurable: true,
    get: () => ({requestPort: async () => new FakePort(), getPorts: async () => []}),
  });
}

// Runs the cable dialog to its end; resolves to the diagnostics entry.
async function runCable(page, button, family) {
  await page.evaluate(() => { delete document.body.dataset.cable; });
  await page.click(button);
  if (family) await page.selectOption('#cable-family', family);
  await page.click('#cable-start');
  await page.waitForFunction(() => /^(done|failed)$/.test(document.body.dataset.cable || ''),
                             null, {timeout: 120000});
  await page.waitForFunction(() => !document.getElementById('cable-dialog').open);
  const entries = await page.evaluate(() => [...document.querySelectorAll('#diagnostics .entry')]
      .map((entry) => ({
        title: entry.querySelector('h3').textContent,
        lines: [...entry.querySelectorAll('li.message, li.page-note')]
                   .flatMap((li) => li.textContent.split('\n')),
      })));
  return {state: await page.evaluate(() => document.body.dataset.cable), entries,
          ...entries[entries.length - 1]};
}

const kExperimental = '--- Reading and writing radios over the cable is experimental: tested ' +
                      'against an emulator, not yet on real radios ---';

describe('reading a radio from the page', () => {
  const cases = [{file: sample, family: 'icom', name: 'IC-2820H.ICF'}];
  if (real) {
    cases.push({file: join(real, 'ID-5100.ICF'), family: 'icom', name: 'ID-5100.ICF', real: true});
    cases.push({file: kThD74, family: 'kenwood', name: 'TH-D74.d74', real: true});
  }
  if (newModels) {
    cases.push({file: join(newModels, 'ID-4100.ICF'), family: 'icom', name: 'ID-4100.ICF', real: true});
    cases.push({file: join(newModels, 'TH-D75.d75'), family: 'kenwood', name: 'TH-D75.d75', real: true});
  }

  // What `chanmill --read-radio` saves from a radio loaded with `file`.
  async function nativeRead(file, name) {
    const radio = startRadio(file, ['--pty']);
    const port = (await radio.firstLine()).trim();
    const dir = mkdtempSync(join(tmpdir(), 'chanmill-cable-'));
    try {
      const run = chanmill([`--read-radio=${port}`, join(dir, name)]);
      assert.equal(run.code, 0, run.err);
      return readFileSync(join(dir, name));
    } finally {
      await radio.finish();
      rmSync(dir, {recursive: true, force: true});
    }
  }

  test('opens what the radio holds in the editor and saves the command line\'s bytes',
       async (t) => {
         if (!real) t.diagnostic('shared/testdata/real is absent: only the sample is read');
         for (const c of cases) {
           const radio = startRadio(c.file);
           const {context, page, problems} = await pageWith(radio);
           t.after(() => context.close());
           const run = await runCable(page, '#read-radio', c.family);
           const [reading, opening] = run.entries.slice(-2);
           assert.equal(run.state, 'done', reading.lines.join('\n'));
           assert.equal(reading.title, 'Read from radio');
           assert.ok(reading.lines.includes(kExperimental), reading.lines.join('\n'));
           assert.ok(reading.lines.some((line) => /^--- Read \d+ bytes from the radio ---$/.test(line)),
                     reading.lines.join('\n'));
           assert.equal(opening.title, `Open ${c.name}`);
           const saved = await downloadOf(page, '#save-image');
           assert.equal(saved.name, c.name);
           // A real radio's file is what the command line reads (tests/CableTest.cpp);
           // the sample is not in the maker's form, so it is read by the command line too.
           const expected = c.real ? readFileSync(c.file) : await nativeRead(c.file, c.name);
           assert.ok(saved.bytes.equals(expected), c.name);
           const native = nativeExport(c.file);
           assert.deepEqual(await readTable(page), [native.header, ...native.rows]);
           assert.deepEqual(problems, []);
         }
       });
});

// Per byte of the radio's memory: written from `image` where the write
// reached it, still `before` elsewhere. Returns the bytes written.
function assertWrittenExactly({memory, written}, image, before) {
  assert.equal(memory.length, image.length);
  let count = 0;
  for (let i = 0; i < memory.length; ++i) {
    const expected = written[i] ? image[i] : before[i];
    if (memory[i] !== expected) assert.fail(`byte 0x${i.toString(16)}: ${memory[i]}, not ${expected}`);
    count += written[i];
  }
  return count;
}

const scramble = (bytes) => Buffer.from(bytes.map((b) => b ^ 0x5A));

describe('writing a radio from the page', () => {
  test('puts the open image, edits and all, into the radio\'s write ranges', async (t) => {
    if (!kThD74) t.diagnostic('shared/testdata/real is absent: the TH-D74 is not written');
    // The IC-2820H sends 44224 bytes, the ID-4100 all of its 172992, the TH-D74 and
    // TH-D75 every block but the last two.
    const cases = [{file: sample, flags: ['--echo'], bytes: 44224, edit: true}];
    if (kThD74) cases.push({file: kThD74, flags: [], bytes: 1953 * 256});
    if (newModels) {
      cases.push({file: join(newModels, 'ID-4100.ICF'), flags: ['--echo'], bytes: 172992});
      cases.push({file: join(newModels, 'TH-D75.d75'), flags: [], bytes: 1953 * 256});
    }
    for (const c of cases) {
      const {context: editing, page: editor} = await pageWith(null);
      await openFile(editor, c.file);
      let file = c.file;
      const dir = mkdtempSync(join(tmpdir(), 'chanmill-cable-'));
      if (c.edit) {
        const ch = (await readTable(editor))[1][0];
        await editCell(editor, ch, 1, '145.250000');
        file = join(dir, basename(c.file));
        writeFileSync(file, (await downloadOf(editor, '#save-image')).bytes);
      }
      await editing.close();

      const radio = startRadio(file, ['--scramble', ...c.flags]);
      const {context, page, problems} = await pageWith(radio);
      await openFile(page, file);
      const run = await runCable(page, '#write-radio');
      await context.close();
      const end = await radio.finish();
      rmSync(dir, {recursive: true, force: true});
      assert.equal(run.state, 'done', run.lines.join('\n'));
      assert.equal(run.title, `Write ${basename(file)} to radio`);
      assert.ok(run.lines.includes(kExperimental), run.lines.join('\n'));
      assert.equal(assertWrittenExactly(end, end.image, scramble(end.image)), c.bytes);
      assert.deepEqual(problems, []);
    }
  });

  test('writes nothing into a radio of another model', async () => {
    // An IC-2820H file and a radio that answers as an ID-880H; each newest model's
    // file and a radio of the same channel map.
    const cases = [{file: sample, flags: ['--code=31670001'],
                    refusal: "*** The radio is the Icom ID-880H ('31670001'), not the Icom IC-2820H ('29700001') ***"}];
    if (newModels) {
      cases.push({file: join(newModels, 'ID-4100.ICF'), flags: ['--code=34840001'],
                  refusal: "*** The radio is the Icom ID-5100 ('34840001'), not the Icom ID-4100 ('38660001') ***"});
      cases.push({file: join(newModels, 'TH-D75.d75'), flags: ['--id=TH-D74'],
                  refusal: "*** The radio is the Kenwood TH-D74 ('TH-D74'), not the Kenwood TH-D75 ('TH-D75') ***"});
    }
    for (const c of cases) {
      const radio = startRadio(c.file, ['--scramble', ...c.flags]);
      const {context, page, problems} = await pageWith(radio);
      await openFile(page, c.file);
      const run = await runCable(page, '#write-radio');
      await context.close();
      const end = await radio.finish();
      assert.equal(run.state, 'failed', c.file);
      assert.deepEqual(run.lines.filter((line) => line.startsWith('***')), [c.refusal]);
      assert.ok(run.lines.includes('--- Nothing written to the radio: its memory is as it was ---'),
                run.lines.join('\n'));
      assert.equal(assertWrittenExactly(end, end.image, scramble(end.image)), 0);
      assert.deepEqual(problems, []);
    }
  });

  test('reads a CI-V radio into a snapshot and writes back only the edited field', async (t) => {
    const radio = startRadio('-', ['--civ=IC-9700', '--echo']);
    const {context, page, problems} = await pageWith(radio);
    t.after(() => context.close());
    const read = await runCable(page, '#read-radio', 'IC-9700');
    const [reading, opening] = read.entries.slice(-2);
    assert.equal(read.state, 'done', reading.lines.join('\n'));
    assert.ok(reading.lines.includes('--- Read 297 channels from the Icom IC-9700: 2 in use ---'),
              reading.lines.join('\n'));
    assert.equal(opening.title, 'Open IC-9700.civ');
    // Some CI-V interfaces key the transmitter on RTS.
    const signals = await page.evaluate(() => self.fakeSerialSignals);
    assert.ok(signals.length > 0 && signals.every((s) => s.dataTerminalReady && !s.requestToSend),
              JSON.stringify(signals));
    const [header] = await readTable(page);
    await editCell(page, '201', header.indexOf('Name'), 'Relay');
    const write = await runCable(page, '#write-radio');
    await context.close();
    const end = await radio.finish();
    assert.equal(write.state, 'done', write.lines.join('\n'));
    assert.ok(write.lines.includes('--- Written to the Icom IC-9700: 1 channels written and 0 ' +
                                   'erased, each read back and verified ---'),
              write.lines.join('\n'));
    assert.equal(end.written.toString(), '201\n');
    // The name's first bytes changed ("Relais" to "Relay "), nothing else.
    const changed = [];
    for (let i = 0; i < end.image.length; ++i) if (end.image[i] !== end.memory[i]) changed.push(i);
    const name = 0x60 + (201 - 101) * 64 + 0x30;
    assert.deepEqual(changed, [name + 4, name + 5, name + 299 * 64 + 4, name + 299 * 64 + 5]);
    assert.deepEqual(problems, []);
  });

  test('without Web Serial the cable buttons say what they need', async () => {
    const {context, page} = await pageWith(null);
    await openFile(page, sample);
    for (const id of ['#read-radio', '#write-radio']) {
      assert.equal(await page.isVisible(id), true, id);
      assert.equal(await page.isDisabled(id), true, id);
      assert.equal(await page.getAttribute(id, 'aria-describedby'), 'radio-link-note');
    }
    assert.match(await page.textContent('#radio-link-note'), /^The cable needs Chrome or Edge on a\s+computer/);
    await context.close();
  });

  test('no answer from the radio chosen: the page says the choice may be wrong', async () => {
    // An Icom radio on the cable, and the TH-D74 chosen.
    const radio = startRadio(sample);
    const {context, page} = await pageWith(radio);
    const run = await runCable(page, '#read-radio', 'kenwood');
    await context.close();
    await radio.finish();
    assert.equal(run.state, 'failed');
    assert.match(await run.lines.find((l) => l.startsWith('Nothing was read')),
                 /^Nothing was read: no answer came\. Check the cable, .* that it is the radio chosen: “Kenwood TH-D74 or TH-D75”\.$/);
  });
});
