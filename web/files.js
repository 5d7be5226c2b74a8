// Files in and out: opening a radio file (picker or drop), saving it, the
// CSV downloads, and the question before unsaved changes would be lost.
'use strict';

(function (chanmill) {
  const {core, view, diagnostics} = chanmill;
  const {$, state} = view;

  // Shows a question with buttons [{value, label}]; resolves to the value of
  // the button pressed, or 'cancel'.
  function ask(title, text, buttons) {
    const dialog = $('ask-dialog');
    $('ask-heading').textContent = title;
    $('ask-text').textContent = text;
    const row = dialog.querySelector('.dialog-buttons');
    return new Promise((resolve) => {
      row.replaceChildren(...buttons.map(({value, label}) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.dataset.value = value;
        button.addEventListener('click', () => dialog.close(value));
        return button;
      }));
      dialog.returnValue = 'cancel';
      dialog.addEventListener('close', () => resolve(dialog.returnValue || 'cancel'), {once: true});
      dialog.showModal();
      row.lastElementChild.focus();
    });
  }

  // Before another file replaces the open one: true to go on.
  async function mayReplace(what) {
    if (!state.name || !state.history.dirty) return true;
    const answer = await ask(
        `Unsaved changes to ${state.name}`,
        `${state.name} has changes that are not saved. ${what}: save ${state.name} first, or ` +
            'discard its changes?',
        [{value: 'save', label: `Save ${state.name} first`},
         {value: 'discard', label: 'Discard the changes'},
         {value: 'cancel', label: 'Cancel'}]);
    if (answer === 'save') saveImage();
    return answer === 'save' || answer === 'discard';
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function baseName() { return state.name.replace(/\.[^.]*$/, '') || state.name; }

  function saveImage() {
    if (!state.name) return;
    const bytes = core.bytes();
    download(bytes, state.name, 'application/octet-stream');
    state.history.markSaved();
    view.showHistory();
    chanmill.session.persist(null);
    diagnostics.addEntry(`Save ${state.name}`, [], [`Saved as ${state.name} (${bytes.length} bytes).`]);
  }

  function downloadCsv() {
    if (!state.name) return;
    const run = core.exportCsv();
    diagnostics.addEntry('Download CSV (radio columns)', run.lines);
    if (run.code === 0) download(run.out, `${baseName()}.csv`, 'text/csv');
  }

  // The generic layout comes from the core's --format=chirp export.
  function downloadGeneric() {
    if (!state.name) return;
    const run = core.exportCsv(['--format=chirp']);
    diagnostics.addEntry('Download CSV (generic layout)', run.lines,
                         run.code === 0 ? [] : ['No generic CSV was written.']);
    if (run.code === 0) download(run.out, `${baseName()}-generic.csv`, 'text/csv');
  }

  // Loads `bytes` as `name`; only when it loads does it replace the open
  // image. `restored`: {history, session} of a stored copy.
  function openBytes(name, bytes, started, restored) {
    const run = core.open(name, bytes);
    const title = restored ? `Restore ${name}` : `Open ${name}`;
    if (run.code !== 0) {
      diagnostics.addEntry(title, run.lines, state.name ? [`${state.name} stays open.`] : []);
      view.paintedAfter(started, 'openMs');
      document.body.dataset.loaded = '';
      return false;
    }
    chanmill.session.forget();
    view.showOpened(name, bytes, run, restored && restored.history);
    showWarnings(run.lines);
    diagnostics.addEntry(title, run.lines);
    $('add-channel').value = chanmill.changes.suggestChannel();
    document.body.dataset.loaded = name;
    view.paintedAfter(started, 'openMs');
    chanmill.session.begin(restored ? restored.session : null, name, bytes);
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

  async function openFile(file) {
    if (!core.ready()) return;
    if (!(await mayReplace(`Open ${file.name}`))) return;
    const started = performance.now();
    const bytes = new Uint8Array(await file.arrayBuffer());
    openBytes(file.name, bytes, started);
  }

  const imageInput = $('image-input');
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
    if (isCsv(file)) chanmill.preview.importFile(file); else openFile(file);
  });

  window.addEventListener('beforeunload', (event) => {
    if (state.name && state.history.dirty) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  $('save-image').addEventListener('click', saveImage);
  $('download-csv').addEventListener('click', downloadCsv);
  $('download-generic').addEventListener('click', downloadGeneric);

  chanmill.files = {ask, mayReplace, openBytes};
})(self.chanmill = self.chanmill || {});
