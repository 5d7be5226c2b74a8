// Files in: opening a radio file (the picker, or a file dropped on the page)
// and a CSV to import; and the CSV downloads.
'use strict';

(function (chanmill) {
  const {core, view, diagnostics} = chanmill;
  const {$, state} = view;

  function baseName() { return state.name.replace(/\.[^.]*$/, '') || state.name; }

  function downloadCsv() {
    if (!state.name) return;
    const run = core.exportCsv();
    diagnostics.addEntry('Download CSV (radio columns)', run.lines);
    if (run.code === 0) chanmill.saving.download(run.out, `${baseName()}.csv`, 'text/csv');
  }

  // The generic layout comes from the core's --format=chirp export.
  function downloadGeneric() {
    if (!state.name) return;
    const run = core.exportCsv(['--format=chirp']);
    diagnostics.addEntry('Download CSV (generic layout)', run.lines,
                         run.code === 0 ? [] : ['No generic CSV was written.']);
    if (run.code === 0) chanmill.saving.download(run.out, `${baseName()}-generic.csv`, 'text/csv');
  }

  // Why a file did not open, in plain words, by what the loader found.
  const kWhyNot = {
    header: 'its first lines are not the header of a radio clone file',
    tooLarge: 'its data runs past the largest radio memory',
    dataLine: 'one of its data lines is broken (the file may be cut short, or changed by hand)',
    unrecognised: 'no radio this converter knows has a memory image of its size and model code',
    '': 'this converter cannot read it as a radio file',
  };

  function showOpenNote(text) {
    const note = $('open-note');
    note.textContent = text;
    note.hidden = !text;
  }

  // Loads `bytes` as `name`; only when it loads does it replace the open
  // image. `from`: {handle} of the file on disk where the browser gives one
  // (it is saved in place), and {history, session} of a stored copy.
  function openBytes(name, bytes, started, from = {}) {
    const restored = from.session ? from : null;
    const run = core.open(name, bytes);
    const title = restored ? `Restore ${name}` : `Open ${name}`;
    if (run.code !== 0) {
      const said = `${name} was not opened: ${kWhyNot[run.failure] || kWhyNot['']}.` +
                   (state.name ? ` ${state.name} stays open.` : '');
      showOpenNote(said);
      diagnostics.addEntry(title, run.lines, [said]);
      view.paintedAfter(started, 'openMs');
      document.body.dataset.loaded = '';
      return false;
    }
    showOpenNote('');
    chanmill.session.forget();
    view.showOpened(name, bytes, run, restored && restored.history);
    chanmill.saving.opened(from.handle || null);
    showWarnings(run.lines);
    diagnostics.addEntry(title, run.lines);
    $('add-channel').value = chanmill.changes.suggestChannel();
    document.body.dataset.loaded = name;
    view.paintedAfter(started, 'openMs');
    chanmill.session.begin(restored ? restored.session : null, bytes, from.handle);
    return true;
  }

  // What the loader says about the file itself while reading it (a line it
  // could not read as written, a check line that does not match) stands above
  // the grid until another file is opened.
  function showWarnings(lines) {
    const warnings = core.messagesOf(lines).filter((m) => m.startsWith('--- '));
    const box = $('file-warnings');
    box.querySelector('ul').replaceChildren(...warnings.map((m) => {
      const item = document.createElement('li');
      item.textContent = m;
      return item;
    }));
    box.hidden = warnings.length === 0;
  }

  async function openFile(file, handle) {
    if (!core.ready()) return;
    if (!(await chanmill.saving.mayReplace(`Open ${file.name}`))) return;
    const started = performance.now();
    const bytes = new Uint8Array(await file.arrayBuffer());
    openBytes(file.name, bytes, started, {handle});
  }

  // Where the browser lets the page write to the file it opens (Chromium's
  // File System Access), its own picker gives the file's handle.
  async function pickFile() {
    let handle;
    try {
      [handle] = await window.showOpenFilePicker({id: 'radio-files'});
    } catch (error) {
      return;  // nothing chosen
    }
    await openFile(await handle.getFile(), handle);
  }

  const imageInput = $('image-input');
  imageInput.addEventListener('click', (event) => {
    if (!window.showOpenFilePicker) return;
    event.preventDefault();
    pickFile();
  });
  imageInput.addEventListener('change', () => {
    const file = imageInput.files[0];
    if (file) openFile(file).finally(() => { imageInput.value = ''; });
  });

  const csvInput = $('csv-input');
  csvInput.addEventListener('change', () => {
    const file = csvInput.files[0];
    if (file) chanmill.preview.importFile(file).finally(() => { csvInput.value = ''; });
  });

  // A dropped CSV file is imported into the open image; anything else is
  // opened as a radio file.
  function isCsv(file) { return /\.(csv|tsv|txt)$/i.test(file.name) || /^text\/csv/.test(file.type); }

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (!file || !core.ready()) return;
    if (isCsv(file)) {
      chanmill.preview.importFile(file);
      return;
    }
    const item = event.dataTransfer.items[0];
    const handle = item && item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null;
    Promise.resolve(handle).catch(() => null)
        .then((h) => openFile(file, h && h.kind === 'file' ? h : undefined));
  });

  window.addEventListener('beforeunload', (event) => {
    if (state.name && state.history.dirty) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  $('download-csv').addEventListener('click', downloadCsv);
  $('download-generic').addEventListener('click', downloadGeneric);

  chanmill.files = {openBytes, showOpenNote};
})(self.chanmill = self.chanmill || {});
