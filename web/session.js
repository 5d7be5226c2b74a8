// The stored copy: the image as opened and each step, as they happen, so
// that a reload or a crash loses nothing; and the offer to restore it. A tab
// holds a lock on its own session, so that another tab does not offer it for
// restoring.
'use strict';

(function (chanmill) {
  const {history: hist, view, diagnostics} = chanmill;
  const {$, state} = view;
  const restoreBox = $('restore');
  const restoreList = $('restore-list');

  let session = null;  // the id of the open image's stored copy
  let releaseSession = null;

  function begin(id, name, bytes) {
    session = id || `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    const held = session;
    if (navigator.locks) {
      navigator.locks.request(`chanmill-session-${held}`, () => new Promise((release) => {
        releaseSession = release;
      }));
    }
    if (!id) {
      hist.store.begin({id: held, name, model: state.model, base: bytes}).then((stored) => {
        if (stored === null) {
          diagnostics.addEntry('Browser storage', [], ['This browser keeps no copy of the open file: save your changes before you leave.']);
        }
      });
    } else {
      hist.store.update(held, state.history, null);
    }
  }

  // After a change (`recorded`: its step), an undo, a redo or a save.
  function persist(recorded) {
    if (session) hist.store.update(session, state.history, recorded);
  }

  // The open image's copy goes when another file replaces it.
  function forget() {
    if (!session) return;
    hist.store.forget(session);
    if (releaseSession) releaseSession();
    session = null;
    releaseSession = null;
  }

  async function liveSessions() {
    if (!navigator.locks || !navigator.locks.query) return new Set();
    const {held = []} = await navigator.locks.query();
    return new Set(held.map((lock) => lock.name.replace(/^chanmill-session-/, '')));
  }

  async function offerRestore() {
    const sessions = await hist.store.list();
    const live = await liveSessions();
    const items = [];
    for (const stored of sessions) {
      if (live.has(stored.id)) continue;
      if (stored.position === stored.saved) {
        hist.store.forget(stored.id);  // nothing unsaved in it
        continue;
      }
      items.push(restoreItem(stored));
    }
    restoreList.replaceChildren(...items);
    restoreBox.hidden = items.length === 0;
    document.body.dataset.restoreOffered = String(items.length);
  }

  function restoreItem(stored) {
    const item = document.createElement('li');
    const when = new Date(stored.updated).toLocaleString();
    const count = Math.abs(stored.position - stored.saved);
    const changes = stored.saved < 0 ? 'unsaved changes'
        : `${count} unsaved change${count === 1 ? '' : 's'}`;
    const text = document.createElement('span');
    text.textContent = `${stored.name}${stored.model ? ` (${stored.model})` : ''}: ${changes}, ${when}`;
    const restore = document.createElement('button');
    restore.type = 'button';
    restore.textContent = `Restore ${stored.name}`;
    restore.addEventListener('click', () => restoreSession(stored.id, item));
    const discard = document.createElement('button');
    discard.type = 'button';
    discard.textContent = 'Discard';
    discard.setAttribute('aria-label', `Discard the changes to ${stored.name}`);
    discard.addEventListener('click', () => {
      hist.store.forget(stored.id);
      item.remove();
      restoreBox.hidden = restoreList.children.length === 0;
    });
    item.append(text, ' ', restore, ' ', discard);
    return item;
  }

  async function restoreSession(id, item) {
    const loaded = await hist.store.load(id);
    if (!loaded) return;
    const {session: stored, base, steps} = loaded;
    const {files} = chanmill;
    if (!(await files.mayReplace(`Restore ${stored.name}`))) return;
    const started = performance.now();
    const history = new hist.History(steps.map(({label, ranges}) => ({label, ranges})),
                                     0, stored.saved);
    let bytes = base;
    while (history.position < stored.position && history.canRedo) bytes = history.redo(bytes);
    if (files.openBytes(stored.name, bytes, started, {history, session: id})) {
      item.remove();
      restoreBox.hidden = restoreList.children.length === 0;
    }
  }

  chanmill.session = {begin, persist, forget, offerRestore};
})(self.chanmill = self.chanmill || {});
