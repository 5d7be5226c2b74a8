// The stored copy of the open image (store.js), kept after every change,
// and said when the browser does not keep it; and the offer to restore what
// an earlier visit left. A tab holds a lock on its own session, so that
// another tab does not offer it for restoring.
'use strict';

(function (chanmill) {
  const {history: hist, store, view} = chanmill;
  const {$, state} = view;
  const restoreBox = $('restore');
  const restoreList = $('restore-list');
  const downloadsBox = $('restore-downloads');
  const downloadsList = $('restore-downloads-list');
  const note = $('storage-note');
  const kDownloadKeptDays = 7;

  // The open image's session: {id, opened, count (steps the store holds),
  // storedAt (the last change it holds), failed, queue (the stores in
  // order)}; null when none is open or the browser keeps nothing.
  let current = null;
  let releaseLock = null;
  let refused = null;  // the error with which the browser keeps nothing, once known

  function clock(time) {
    const date = new Date(time);
    const today = new Date().toDateString() === date.toDateString();
    return today ? date.toLocaleTimeString([], {hour: '2-digit', minute: '2-digit'})
                 : date.toLocaleString([], {dateStyle: 'medium', timeStyle: 'short'});
  }

  // One calm line above the page while the browser does not keep the work.
  function showNote(text) {
    note.hidden = !text;
    $('storage-note-text').textContent = text || '';
    document.body.dataset.storage = text ? (refused ? 'blocked' : 'failing') : 'kept';
  }

  function headerOf(session) {
    const h = state.history;
    return {id: session.id, name: state.name, model: state.model, opened: session.opened,
            updated: Date.now(), version: h.version, position: h.position, saved: h.saved,
            savedHow: h.savedHow, savedAt: h.savedAt, count: h.steps.length,
            lastLabel: h.canUndo ? h.undoLabel : ''};
  }

  function lock(id) {
    if (!navigator.locks) return;
    try {
      navigator.locks.request(`chanmill-session-${id}`, () => new Promise((release) => {
        releaseLock = release;
      })).catch(() => {});
    } catch (e) { /* no locks here */ }
  }

  // After opening `bytes` as the open image; `restored`: the id of the
  // stored session it came from.
  function begin(restored, bytes, handle) {
    if (refused) return;
    const id = restored || `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    const session = {id, opened: Date.now(), count: restored ? state.history.steps.length : 0,
                     storedAt: Date.now(), failed: false, kept: true, queue: Promise.resolve()};
    current = session;
    lock(id);
    if (restored) {
      persist();
      return;
    }
    session.queue = store.begin(headerOf(session), bytes, handle).then((begun) => {
      if (begun.ok) return;
      // Without the file as opened no step is worth keeping.
      session.kept = false;
      if (current === session) {
        showNote(`This browser keeps no copy of ${state.name} (${reasonOf(begun.error)}): ` +
                 'save your changes before you leave.');
      }
    });
  }

  function reasonOf(error) {
    return error && error.name === 'QuotaExceededError' ? 'its storage is full'
                                                        : 'its storage does not take it';
  }

  // After the change is painted: the copy's work does not hold up the
  // frame that shows the change.
  function afterPaint() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  }

  // After a change, an undo, a redo or a save: the tab's word at once, the
  // copy after the stores before it, once the change is painted. Resolves
  // when the copy holds it (true) or could not take it (false).
  function persist() {
    const session = current;
    if (!session) return Promise.resolve(false);
    const h = state.history;
    store.mark(session.id, {version: h.version, savedVersion: h.saved === h.position ? h.version : -1,
                            savedHow: h.savedHow, savedAt: h.savedAt});
    session.queue = session.queue.then(afterPaint).then(async () => {
      if (!session.kept) return false;
      // The steps from the first one the store may not hold as they are now.
      const from = Math.min(session.count, h.changedFrom);
      const steps = h.steps.slice();
      h.changedFrom = steps.length;
      session.count = from;
      const header = headerOf(session);
      const kept = await store.keep(header, steps, from);
      if (kept.ok) session.count = steps.length;
      if (current !== session) return kept.ok;
      // For the tests: the version the copy holds.
      if (kept.ok) document.body.dataset.keptVersion = String(header.version);
      if (kept.ok) {
        session.storedAt = Date.now();
        if (session.failed) showNote('');
        session.failed = false;
      } else if (!session.failed) {
        session.failed = true;
        showNote(`Changes after ${clock(session.storedAt)} are not kept in this browser ` +
                 `(${reasonOf(kept.error)}): save now.`);
      }
      return kept.ok;
    });
    return session.queue;
  }

  // The open image's copy goes when another file replaces it.
  function forget() {
    if (!current) return;
    store.forget(current.id);
    if (releaseLock) releaseLock();
    current = null;
    releaseLock = null;
    if (!refused) showNote('');
  }

  async function liveSessions() {
    try {
      const {held = []} = await navigator.locks.query();
      return new Set(held.map((lock) => lock.name.replace(/^chanmill-session-/, '')));
    } catch (e) {
      return new Set();
    }
  }

  // What a stored session holds, in words, and whether it was downloaded
  // with no change since; null when there is nothing to offer (saved to its
  // file, or downloaded long ago).
  function describe(header) {
    const mark = store.markOf(header.id);
    const lost = mark !== null && mark.version > header.version;
    const latest = mark !== null && mark.version === header.version ? mark : null;
    const savedHow = latest ? (latest.savedVersion === header.version ? latest.savedHow : null)
                            : (header.saved === header.position ? header.savedHow : null);
    const savedAt = latest ? latest.savedAt : header.savedAt;
    const model = header.model ? ` (${header.model})` : '';
    const after = lost ? `; changes after ${clock(header.updated)} were not kept in this browser`
                       : '';
    if (savedHow === 'file' && !lost) return null;
    if (savedHow === 'download' && !lost) {
      if (Date.now() - savedAt > kDownloadKeptDays * 864e5) return null;
      return {downloaded: true,
              text: `${header.name}${model}: downloaded at ${clock(savedAt)}, no change since`};
    }
    const count = header.saved < 0 ? header.position : Math.abs(header.position - header.saved);
    const changes = header.saved < 0 && count === 0 ? 'changes not saved'
        : `${count} change${count === 1 ? '' : 's'} not saved`;
    const last = header.lastLabel ? ` (the last: ${header.lastLabel})` : '';
    return {downloaded: false,
            text: `${header.name}${model}: ${changes}, kept up to ${clock(header.updated)}${last}${after}`};
  }

  async function offerRestore() {
    refused = await store.refusal();
    if (refused) {
      showNote('This browser lets the page keep nothing (its storage is blocked, as with ' +
               'cookies off): save your changes before you leave or reload.');
      document.body.dataset.restoreOffered = '0';
      return;
    }
    const live = await liveSessions();
    const items = [];
    const downloads = [];
    const headers = await store.list();
    store.forgetMarksBut(new Set(headers.map((header) => header.id)));
    for (const header of headers) {
      if (live.has(header.id)) continue;
      const held = describe(header);
      if (held === null) {
        store.forget(header.id);
        continue;
      }
      (held.downloaded ? downloads : items).push(restoreItem(header, held.text));
    }
    restoreList.replaceChildren(...items);
    downloadsList.replaceChildren(...downloads);
    showRestoreBox();
    document.body.dataset.restoreOffered = String(items.length);
    document.body.dataset.downloadsOffered = String(downloads.length);
  }

  function showRestoreBox() {
    downloadsBox.hidden = downloadsList.children.length === 0;
    restoreBox.hidden = restoreList.children.length === 0 && downloadsBox.hidden;
  }

  function restoreItem(header, words) {
    const item = document.createElement('li');
    const text = document.createElement('span');
    text.textContent = words;
    const restore = document.createElement('button');
    restore.type = 'button';
    restore.textContent = `Restore ${header.name}`;
    restore.addEventListener('click', () => restoreSession(header.id, item));
    const discard = document.createElement('button');
    discard.type = 'button';
    discard.textContent = 'Discard';
    discard.setAttribute('aria-label', `Discard the copy of ${header.name}`);
    discard.addEventListener('click', () => {
      store.forget(header.id);
      item.remove();
      showRestoreBox();
    });
    item.append(text, ' ', restore, ' ', discard);
    return item;
  }

  async function restoreSession(id, item) {
    const loaded = await store.load(id);
    if (!loaded) return;
    const {header, base, handle, steps} = loaded;
    const {files, saving} = chanmill;
    if (!(await saving.mayReplace(`Restore ${header.name}`))) return;
    const started = performance.now();
    const position = Math.min(header.position, steps.length);
    const history = new hist.History(steps, 0, header.saved <= steps.length ? header.saved : -1);
    let bytes = base;
    while (history.position < position) bytes = history.redo(bytes);
    history.version = header.version;
    if (header.saved === position && header.savedHow) {
      history.savedHow = header.savedHow;
      history.savedAt = header.savedAt;
    }
    if (files.openBytes(header.name, bytes, started, {history, session: id, handle})) {
      item.remove();
      showRestoreBox();
    }
  }

  $('storage-save').addEventListener('click', () => chanmill.saving.save());

  chanmill.session = {begin, persist, forget, offerRestore};
})(self.chanmill = self.chanmill || {});
