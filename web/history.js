// Undo and redo, and the copy of the open image kept in the browser's
// storage. A change is kept as the bytes it changed in the image file (before
// and after), so that undoing it gives back exactly the bytes the core had
// written: the page never makes an image's bytes itself.
'use strict';

(function (chanmill) {
  // Differences closer than this make one range.
  const kGap = 16;

  // The ranges where `after` differs from `before`: [{at, before, after}].
  // Files of one length differ in places; otherwise in one stretch between
  // their common beginning and end.
  function diff(before, after) {
    if (before.length !== after.length) return [spliceRange(before, after)];
    const ranges = [];
    const n = before.length;
    // Whole words first: most of an image is unchanged.
    const words = (before.byteOffset % 4 === 0 && after.byteOffset % 4 === 0) ? n >> 2 : 0;
    const a32 = new Uint32Array(before.buffer, before.byteOffset, words);
    const b32 = new Uint32Array(after.buffer, after.byteOffset, words);
    let i = 0;
    while (i < n) {
      if (i % 4 === 0 && (i >> 2) < words && a32[i >> 2] === b32[i >> 2]) {
        i += 4;
        continue;
      }
      if (before[i] === after[i]) {
        ++i;
        continue;
      }
      let end = i + 1;
      for (let j = end; j < n && j - end < kGap; ++j) {
        if (before[j] !== after[j]) end = j + 1;
      }
      ranges.push({at: i, before: before.slice(i, end), after: after.slice(i, end)});
      i = end;
    }
    return ranges;
  }

  function spliceRange(before, after) {
    let start = 0;
    const shorter = Math.min(before.length, after.length);
    while (start < shorter && before[start] === after[start]) ++start;
    let end = 0;
    while (end < shorter - start &&
           before[before.length - 1 - end] === after[after.length - 1 - end]) ++end;
    return {at: start, before: before.slice(start, before.length - end),
            after: after.slice(start, after.length - end)};
  }

  // The bytes with a change applied forward (redo) or backward (undo).
  function apply(bytes, ranges, forward) {
    const from = forward ? 'before' : 'after';
    const to = forward ? 'after' : 'before';
    if (ranges.length === 1 && ranges[0][from].length !== ranges[0][to].length) {
      const r = ranges[0];
      const result = new Uint8Array(bytes.length - r[from].length + r[to].length);
      result.set(bytes.subarray(0, r.at));
      result.set(r[to], r.at);
      result.set(bytes.subarray(r.at + r[from].length), r.at + r[to].length);
      return result;
    }
    const result = bytes.slice();
    for (const r of ranges) result.set(r[to], r.at);
    return result;
  }

  // The steps of one image: [{label, ranges}], the position between the done
  // and the undone ones, and the position at which the file was last saved
  // (-1 when no position matches the saved file any more).
  class History {
    constructor(steps = [], position = 0, saved = 0) {
      this.steps = steps;
      this.position = position;
      this.saved = saved;
    }

    get dirty() { return this.position !== this.saved; }
    get canUndo() { return this.position > 0; }
    get canRedo() { return this.position < this.steps.length; }
    get undoLabel() { return this.canUndo ? this.steps[this.position - 1].label : ''; }
    get redoLabel() { return this.canRedo ? this.steps[this.position].label : ''; }

    record(step) {
      this.steps.length = this.position;
      if (this.saved > this.position) this.saved = -1;
      this.steps.push(step);
      ++this.position;
    }

    undo(bytes) { return apply(bytes, this.steps[--this.position].ranges, false); }
    redo(bytes) { return apply(bytes, this.steps[this.position++].ranges, true); }
    markSaved() { this.saved = this.position; }
  }

  // ---- The browser's storage (IndexedDB): a session per opened image (its
  // name and history position), the image as opened, and each step. Every
  // call resolves, to null when the storage cannot be used; the page works
  // on without it.
  const kDatabase = 'chanmill';
  let database = null;

  function opened() {
    if (database) return database;
    database = new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(kDatabase, 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        db.createObjectStore('sessions', {keyPath: 'id'});
        db.createObjectStore('bases', {keyPath: 'id'});
        db.createObjectStore('steps', {keyPath: ['session', 'index']});
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
    return database;
  }

  // Runs `work(stores)` in one transaction; resolves to its result, or null.
  async function transaction(mode, work) {
    const db = await opened();
    if (!db) return null;
    return new Promise((resolve) => {
      let result = null;
      try {
        const t = db.transaction(['sessions', 'bases', 'steps'], mode);
        const stores = {sessions: t.objectStore('sessions'), bases: t.objectStore('bases'),
                        steps: t.objectStore('steps')};
        Promise.resolve(work(stores, t)).then((value) => { result = value; });
        t.oncomplete = () => resolve(result);
        t.onerror = t.onabort = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }

  function requested(request) {
    return new Promise((resolve) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
    });
  }

  const store = {
    // A new session for the file `name` whose bytes as opened are `base`.
    begin({id, name, model, base}) {
      return transaction('readwrite', ({sessions, bases}) => {
        sessions.put({id, name, model, position: 0, saved: 0, count: 0, updated: Date.now()});
        bases.put({id, bytes: base});
        return true;
      });
    },

    // After a change, an undo, a redo or a save: the step just recorded
    // (when there is one), the steps past the history's end removed.
    update(id, history, recorded) {
      return transaction('readwrite', ({sessions, steps}) => {
        if (recorded) {
          const index = history.position - 1;
          steps.put({session: id, index, label: recorded.label, ranges: recorded.ranges});
        }
        steps.delete(IDBKeyRange.bound([id, history.steps.length], [id, Infinity]));
        const request = sessions.get(id);
        request.onsuccess = () => {
          if (!request.result) return;
          sessions.put({...request.result, position: history.position, saved: history.saved,
                        count: history.steps.length, updated: Date.now()});
        };
        return true;
      });
    },

    forget(id) {
      return transaction('readwrite', ({sessions, bases, steps}) => {
        sessions.delete(id);
        bases.delete(id);
        steps.delete(IDBKeyRange.bound([id, 0], [id, Infinity]));
        return true;
      });
    },

    // Every session, newest first.
    async list() {
      const all = await transaction('readonly', ({sessions}) => requested(sessions.getAll()));
      return (all || []).sort((a, b) => b.updated - a.updated);
    },

    // A session with the bytes as opened and its steps: {session, base, steps}.
    load(id) {
      return transaction('readonly', async ({sessions, bases, steps}) => {
        const session = await requested(sessions.get(id));
        const base = await requested(bases.get(id));
        const kept = await requested(steps.getAll(IDBKeyRange.bound([id, 0], [id, Infinity])));
        if (!session || !base) return null;
        return {session, base: base.bytes, steps: (kept || []).sort((a, b) => a.index - b.index)};
      });
    },
  };

  chanmill.history = {diff, apply, History, store};
})(self.chanmill = self.chanmill || {});
