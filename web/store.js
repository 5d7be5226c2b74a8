// The browser's storage of the open image, so that a reload or a crash loses
// nothing. IndexedDB holds per session the image as opened, each step, and a
// header saying what it holds; the steps and the header go in one
// transaction, so that a stored copy is always one the page had, never one
// with a gap. localStorage holds the tab's last word on each session (its
// version, and whether and how it was saved): written at once, so that a
// transaction still running when the page goes cannot make a saved file look
// unsaved, nor a lost change look kept. Every call resolves, never throws.
'use strict';

(function (chanmill) {
  const kDatabase = 'chanmill';
  const kMarkPrefix = 'chanmill-mark-';
  let database = null;

  // Resolves to {ok, value: the database} or {ok: false, error}.
  function opened() {
    if (database) return database;
    database = new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(kDatabase, 1);
      } catch (error) {
        resolve({ok: false, error});
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        db.createObjectStore('sessions', {keyPath: 'id'});
        db.createObjectStore('bases', {keyPath: 'id'});
        db.createObjectStore('steps', {keyPath: ['session', 'index']});
      };
      request.onsuccess = () => resolve({ok: true, value: request.result});
      request.onerror = () => resolve({ok: false, error: request.error});
      request.onblocked = () => resolve({ok: false, error: new Error('blocked')});
    });
    return database;
  }

  // Runs `work(stores)` in one transaction; resolves to {ok, value} once it
  // is committed, or {ok: false, error} when it is not.
  async function transaction(mode, work) {
    const db = await opened();
    if (!db.ok) return db;
    return new Promise((resolve) => {
      let value;
      let t;
      try {
        t = db.value.transaction(['sessions', 'bases', 'steps'], mode);
      } catch (error) {
        resolve({ok: false, error});
        return;
      }
      let thrown = null;  // what a request refused at once with
      t.oncomplete = () => resolve({ok: true, value});
      t.onabort = () => resolve({ok: false,
                                 error: t.error || thrown || new Error('the storage gave up')});
      const abort = (error) => {
        thrown = error;
        try { t.abort(); } catch (e) { /* over already */ }
      };
      try {
        const stores = {sessions: t.objectStore('sessions'), bases: t.objectStore('bases'),
                        steps: t.objectStore('steps')};
        Promise.resolve(work(stores)).then((v) => { value = v; }, abort);
      } catch (error) {
        abort(error);
      }
    });
  }

  function requested(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function stepsOf(id) { return IDBKeyRange.bound([id, 0], [id, Infinity]); }

  // The tab's last word on a session, or null.
  function markOf(id) {
    try {
      return JSON.parse(localStorage.getItem(kMarkPrefix + id));
    } catch (e) {
      return null;
    }
  }

  const store = {
    // Whether this browser lets the page keep anything: resolves to null, or
    // to the error that says it does not (cookies and site data blocked).
    async refusal() {
      const db = await opened();
      if (!db.ok) return db.error || new Error('no storage');
      try {
        localStorage.getItem(kMarkPrefix);
      } catch (error) {
        return error;
      }
      return null;
    },

    // A new session: its header (see keep) and the file as opened.
    begin(header, base, handle) {
      return transaction('readwrite', ({sessions, bases}) => {
        try {
          bases.put({id: header.id, bytes: base, handle: handle || null});
        } catch (e) {
          bases.put({id: header.id, bytes: base, handle: null});  // a handle it cannot keep
        }
        sessions.put(header);
      });
    },

    // The session's header, and its steps from index `from` on (those before
    // are stored already); steps past the last are removed.
    keep(header, steps, from) {
      return transaction('readwrite', (stores) => {
        for (let index = from; index < steps.length; ++index) {
          const {label, ranges} = steps[index];
          stores.steps.put({session: header.id, index, label, ranges});
        }
        stores.steps.delete(IDBKeyRange.bound([header.id, steps.length], [header.id, Infinity]));
        stores.sessions.put(header);
      });
    },

    // Written at once: {version, savedVersion, savedHow, savedAt}.
    mark(id, mark) {
      try {
        localStorage.setItem(kMarkPrefix + id, JSON.stringify(mark));
        return true;
      } catch (e) {
        return false;
      }
    },

    markOf,

    // The marks of sessions the database does not hold.
    forgetMarksBut(ids) {
      try {
        for (let i = localStorage.length - 1; i >= 0; --i) {
          const key = localStorage.key(i);
          if (key.startsWith(kMarkPrefix) && !ids.has(key.slice(kMarkPrefix.length))) {
            localStorage.removeItem(key);
          }
        }
      } catch (e) { /* nothing kept there */ }
    },

    forget(id) {
      try {
        localStorage.removeItem(kMarkPrefix + id);
      } catch (e) { /* nothing kept there */ }
      return transaction('readwrite', ({sessions, bases, steps}) => {
        sessions.delete(id);
        bases.delete(id);
        steps.delete(stepsOf(id));
      });
    },

    // Every session's header, newest first.
    async list() {
      const all = await transaction('readonly', ({sessions}) => requested(sessions.getAll()));
      return ((all.ok && all.value) || []).sort((a, b) => b.updated - a.updated);
    },

    // A session: {header, base, handle, steps}, the steps without a gap from
    // the first; or null.
    async load(id) {
      const loaded = await transaction('readonly', async ({sessions, bases, steps}) => {
        const header = await requested(sessions.get(id));
        const base = await requested(bases.get(id));
        const kept = await requested(steps.getAll(stepsOf(id)));
        return {header, base, kept};
      });
      if (!loaded.ok || !loaded.value.header || !loaded.value.base) return null;
      const {header, base, kept} = loaded.value;
      const sorted = (kept || []).sort((a, b) => a.index - b.index);
      const whole = [];
      for (const step of sorted) {
        if (step.index !== whole.length) break;
        whole.push({label: step.label, ranges: step.ranges});
      }
      return {header, base: base.bytes, handle: base.handle, steps: whole};
    },
  };

  chanmill.store = store;
})(self.chanmill = self.chanmill || {});
