// Saving the open image: into the file it was opened from where the browser
// allows it (Chromium's File System Access), or to a file chosen with
// "Save as…"; a download otherwise. The image counts as saved only once the
// write has succeeded; a download, whose end the page cannot see, is said as
// one. And the question before unsaved changes would be lost.
'use strict';

(function (chanmill) {
  const {core, view, diagnostics} = chanmill;
  const {$, state} = view;
  const saveButton = $('save-image');
  const saveAsButton = $('save-as');
  const canSaveAs = typeof window.showSaveFilePicker === 'function';

  let handle = null;  // the open file on disk, where the browser gives it

  // After a file opened: `fileHandle`, its handle or null.
  function opened(fileHandle) {
    handle = fileHandle;
    saveButton.textContent = handle ? 'Save' : 'Download radio file';
    saveButton.title = handle ? `Writes ${handle.name} where it was opened from`
                              : 'This browser saves by downloading the file';
    saveAsButton.hidden = !canSaveAs;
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

  // The history marked saved at the step whose bytes were written, if that
  // step is still where it was.
  function markSaved(position, step, how) {
    const h = state.history;
    h.markSaved(how);
    if (position !== h.position || h.steps[position - 1] !== step) h.saved = -1;
    view.showHistory();
    chanmill.session.persist();
  }

  function where(h) { return {position: h.position, step: h.steps[h.position - 1]}; }

  function downloadImage() {
    const bytes = core.bytes();
    const at = where(state.history);
    download(bytes, state.name, 'application/octet-stream');
    markSaved(at.position, at.step, 'download');
    diagnostics.addEntry(`Download ${state.name}`, [],
                         [`Downloaded as ${state.name} (${bytes.length} bytes): the browser ` +
                          'puts it where it keeps downloads.']);
    return true;
  }

  // Writes the open image through `file` (a FileSystemFileHandle); true
  // when the write succeeded.
  async function writeTo(file, title) {
    const bytes = core.bytes();
    const at = where(state.history);
    try {
      if (file.requestPermission &&
          (await file.requestPermission({mode: 'readwrite'})) !== 'granted') {
        throw new Error('the browser was not allowed to write it');
      }
      const writable = await file.createWritable();
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      const reason = error && error.message ? error.message : String(error);
      diagnostics.addEntry(title, [], [`Not saved: ${reason}. The changes are still here: ` +
                                      'try "Save as…", or download the file.']);
      view.showHistory();
      return false;
    }
    markSaved(at.position, at.step, 'file');
    diagnostics.addEntry(title, [], [`Saved ${file.name} (${bytes.length} bytes).`]);
    return true;
  }

  // Resolves to true when the image was written (or downloaded).
  async function save() {
    if (!state.name) return false;
    if (!handle) return downloadImage();
    return writeTo(handle, `Save ${handle.name}`);
  }

  async function saveAs() {
    if (!state.name || !canSaveAs) return false;
    const ending = /\.[^.]*$/.exec(state.name);
    let file;
    try {
      file = await window.showSaveFilePicker({
        id: 'radio-files', suggestedName: state.name,
        types: ending ? [{description: 'Radio file',
                          accept: {'application/octet-stream': [ending[0]]}}] : undefined,
      });
    } catch (error) {
      return false;  // nothing chosen
    }
    if (!(await writeTo(file, `Save as ${file.name}`))) return false;
    // The file saved to is the open one from now on; the core keeps reading
    // it under its first name, which decided its form.
    opened(file);
    if (file.name !== state.name) {
      state.name = file.name;
      $('file-name').textContent = file.name;
      view.showHistory();
    }
    return true;
  }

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
    if (answer === 'save') return save();
    return answer === 'discard';
  }

  // On a phone the other file actions wait behind "More…".
  $('more-toggle').addEventListener('click', () => {
    const open = $('more-actions').classList.toggle('open');
    $('more-toggle').setAttribute('aria-expanded', String(open));
  });

  saveButton.addEventListener('click', save);
  saveAsButton.addEventListener('click', saveAs);

  chanmill.saving = {opened, save, saveAs, download, ask, mayReplace};
})(self.chanmill = self.chanmill || {});
