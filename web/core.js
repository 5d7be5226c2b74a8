// The chanmill core in the page: the command line's own `run`, its files in
// the core's in-memory file system. The open file lies there under its own
// name, so an export is `chanmill NAME`, a change `chanmill NAME NAME < CSV`,
// an import preview `chanmill --dry-run NAME NAME < CSV`: every byte saved is
// one the command line writes, and every diagnostic is its text.
'use strict';

(function (chanmill) {
  const {csv} = chanmill;
  const kOpenDir = '/radio/open';  // the open image
  const kTryDir = '/radio/try';    // a file being opened, until it loads
  const kEmpty = new Uint8Array(0);
  // Exit codes of a change that wrote the image: written, and written with
  // some lines refused.
  const kWritten = new Set([0, 5]);

  let module = null;
  let arg = null;  // the open file's name as the core is given it
  let onBanner = () => {};

  // Starts the core; resolves when it runs. `banner(text)` is told the
  // version line once.
  async function start(banner) {
    onBanner = banner;
    module = await createChanmill();
    for (const dir of ['/radio', kOpenDir, kTryDir]) module.FS.mkdir(dir);
    run(kOpenDir, ['chanmill']);  // the banner, for the footer
  }

  function ready() { return module !== null; }

  // {code, out (bytes), lines (standard error, without the banner)}
  function run(dir, args, input) {
    module.FS.chdir(dir);
    const result = module.run(args, input || kEmpty);
    const lines = csv.linesOf(csv.bytesToText(result.err));
    // Every run starts with the banner; the footer shows it once.
    if (lines.length && /^Chanmill-x\d+ /.test(lines[0])) {
      const banner = lines.shift();
      onBanner(banner);
      onBanner = () => {};
    }
    return {code: result.code, out: result.out, lines};
  }

  function pathOf(dir, name) { return `${dir}/${name}`; }

  function removeFile(path) {
    try { module.FS.unlink(path); } catch (e) { /* not there */ }
  }

  // A name the core takes as a file's, not as an option.
  function argOf(name) { return name.startsWith('-') ? './' + name : name; }

  // Loads `bytes` as `name` beside the open file; only when it loads does it
  // replace the open one. The run of its export.
  function open(name, bytes) {
    const tried = argOf(name);
    module.FS.writeFile(pathOf(kTryDir, tried), bytes);
    const result = run(kTryDir, ['chanmill', tried]);
    if (result.code !== 0) {
      removeFile(pathOf(kTryDir, tried));
      return result;
    }
    if (arg) removeFile(pathOf(kOpenDir, arg));
    module.FS.rename(pathOf(kTryDir, tried), pathOf(kOpenDir, tried));
    arg = tried;
    return result;
  }

  // The export of the open file; `options` such as --format=chirp.
  function exportCsv(options = []) { return run(kOpenDir, ['chanmill', ...options, arg]); }

  // `chanmill [options] -- NAME NAME [comment] < input`: the run, and the
  // file's bytes when it wrote them.
  function change(input, {options = [], comment} = {}) {
    // After "--" nothing reads as an option, a comment such as "-5 dB" neither.
    const args = ['chanmill', ...options, '--', arg, arg];
    if (comment !== undefined) args.push(comment);
    const result = run(kOpenDir, args, input);
    const bytes = kWritten.has(result.code) ? module.FS.readFile(pathOf(kOpenDir, arg)) : null;
    return {...result, bytes};
  }

  // What an import would do, written nowhere.
  function preview(input, options = []) {
    return run(kOpenDir, ['chanmill', '--dry-run', ...options, arg, arg], input);
  }

  // Makes `bytes` the open file's (undo and redo).
  function setBytes(bytes) { module.FS.writeFile(pathOf(kOpenDir, arg), bytes); }

  function bytes() { return module.FS.readFile(pathOf(kOpenDir, arg)); }

  // Per column of the open file: {name, values, width, accepts}.
  function columns() {
    module.FS.chdir(kOpenDir);
    return module.columns(arg) || [];
  }

  // The cable jobs of the core (serial.js drives them).
  function cableReading(kenwood) { return module.CableJob.reading(kenwood); }

  function cableWriting() {
    module.FS.chdir(kOpenDir);
    return module.CableJob.writing(arg);
  }

  // A diagnostic and the lines indented under it, which say more about it.
  function messagesOf(lines) {
    const messages = [];
    for (const line of lines) {
      if (/^\s/.test(line) && messages.length) {
        messages[messages.length - 1] += '\n' + line;
      } else {
        messages.push(line);
      }
    }
    return messages;
  }

  // The model and comment the loader found, or null.
  function found(lines) {
    for (const line of lines) {
      const match = /^=== (.*?)(?: \('(.*)'\))? found ===$/.exec(line);
      if (match) return {model: match[1], comment: match[2] || ''};
    }
    return null;
  }

  chanmill.core = {start, ready, open, exportCsv, change, preview, setBytes, bytes, columns,
                   cableReading, cableWriting, messagesOf, found, written: kWritten};
})(self.chanmill = self.chanmill || {});
