// The chanmill core in the page: the command line's own runs, its files in
// the core's in-memory file system. The open file lies there under its own
// name, so an export is `chanmill NAME`, a change `chanmill NAME NAME < CSV`,
// an import preview `chanmill --dry-run NAME NAME < CSV`: every byte saved is
// one the command line writes, and every diagnostic is its text. The core
// keeps the open file loaded between runs, as if it read it anew each time.
'use strict';

(function (chanmill) {
  const {csv} = chanmill;
  const kEmpty = new Uint8Array(0);
  // Exit codes of a change that wrote the image: written, and written with
  // some lines refused.
  const kWritten = new Set([0, 5]);

  let module = null;
  // The open file: its folder, its name as the core is given it, and the
  // core's session on it, which keeps it loaded between runs.
  let opened = null;
  let folders = 0;
  let onBanner = () => {};

  // Starts the core; resolves when it runs. `banner(text)` is told the
  // version line once.
  async function start(banner) {
    onBanner = banner;
    module = await createChanmill();
    module.FS.mkdir('/radio');
    run(() => module.run(['chanmill'], kEmpty));  // the banner, for the footer
  }

  function ready() { return module !== null; }

  // {code, out (bytes), lines (standard error, without the banner),
  // outcomes (of an import's lines, as data)} of a run.
  function run(call) {
    const result = call();
    const lines = csv.linesOf(csv.bytesToText(result.err));
    // Every run starts with the banner; the footer shows it once.
    if (lines.length && /^Chanmill-x\d+ /.test(lines[0])) {
      const banner = lines.shift();
      onBanner(banner);
      onBanner = () => {};
    }
    return {code: result.code, out: result.out, lines, outcomes: result.outcomes || [],
            ranges: result.ranges || null, rows: result.rows || null};
  }

  function runOpen(args, input) {
    module.FS.chdir(opened.dir);
    return run(() => opened.file.run(args, input || kEmpty));
  }

  function path() { return `${opened.dir}/${opened.arg}`; }

  function close(file) {
    file.file.delete();
    try {
      module.FS.unlink(`${file.dir}/${file.arg}`);
      module.FS.rmdir(file.dir);
    } catch (e) { /* not there */ }
  }

  // Loads `bytes` as `name`, in a folder of its own; only when it loads does
  // it replace the open file. The run of its export.
  function open(name, bytes) {
    const dir = `/radio/${++folders}`;
    // A name the core takes as a file's, not as an option.
    const arg = name.startsWith('-') ? './' + name : name;
    module.FS.mkdir(dir);
    module.FS.writeFile(`${dir}/${arg}`, bytes);
    module.FS.chdir(dir);
    const tried = {dir, arg, file: new module.OpenFile()};
    const loading = tried.file.open(arg);
    if (!loading.ok) {
      const failed = run(() => ({code: 2, out: kEmpty, err: loading.err}));
      close(tried);
      return {...failed, failure: loading.failure};
    }
    if (opened) close(opened);
    opened = tried;
    return exportCsv();
  }

  // The export of the open file; `options` such as --format=chirp. Every
  // stored value without a name is said (--verbose), as each marks its cell.
  function exportCsv(options = []) {
    return runOpen(['chanmill', '--verbose', ...options, opened.arg]);
  }

  // `chanmill [options] -- NAME NAME [comment] < input`: the run; when it
  // wrote the file, where its bytes changed (`ranges`) and the export's rows
  // of the channels it changed (`rows`).
  function change(input, {options = [], comment} = {}) {
    // After "--" nothing reads as an option, a comment such as "-5 dB" neither.
    const args = ['chanmill', ...options, '--', opened.arg, opened.arg];
    if (comment !== undefined) args.push(comment);
    return runOpen(args, input);
  }

  // What an import would do, written nowhere.
  function preview(input, options = []) {
    return runOpen(['chanmill', '--dry-run', ...options, '--', opened.arg, opened.arg], input);
  }

  // Makes `bytes` the open file's (undo and redo).
  function setBytes(bytes) {
    module.FS.writeFile(path(), bytes);
    opened.file.reload();
  }

  function bytes() { return module.FS.readFile(path()); }

  // Per column of the open file: {name, values, width, accepts}.
  function columns() { return opened.file.columns(); }

  // The same for the columns of one of its lists (`--list=` names).
  function listColumns(kind) { return opened.file.listColumns(kind); }

  // The channel numbers of the open file's model: {first, count}.
  function channels() { return opened.file.channels(); }

  // The values without a name that the channels `numbers` hold (all: null):
  // [{channel, column, text}].
  function unnamed(numbers) { return opened.file.unnamed(numbers); }

  // The cable jobs of the core (serial.js drives them).
  // radio: "icom", "kenwood", or a CI-V radio's name ("IC-9700").
  function cableReading(radio) { return module.CableJob.reading(radio); }

  function cableWriting() {
    module.FS.chdir(opened.dir);
    return module.CableJob.writing(opened.arg);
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

  // The open file's model and the comment its image keeps now:
  // {model, comment}.
  function found() { return opened.file.found(); }

  chanmill.core = {start, ready, open, exportCsv, change, preview, setBytes, bytes, columns, channels,
                   unnamed,
                   listColumns,
                   cableReading, cableWriting, messagesOf, found, written: kWritten};
})(self.chanmill = self.chanmill || {});
