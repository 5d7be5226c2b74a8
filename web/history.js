// Undo and redo. A change is kept as the bytes it changed in the image file
// (before and after), so that undoing it gives back exactly the bytes the
// core had written: the page never makes an image's bytes itself.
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
  // (-1 when no position matches the saved file any more), how (written to
  // the file, or downloaded) and when. `version` counts the moves, so that a
  // stored copy tells whether it is the latest; `changedFrom` is the first
  // step replaced since the copy last took the steps.
  class History {
    constructor(steps = [], position = 0, saved = 0) {
      this.steps = steps;
      this.position = position;
      this.saved = saved;
      this.savedHow = null;
      this.savedAt = 0;
      this.version = 0;
      this.changedFrom = steps.length;
    }

    get dirty() { return this.position !== this.saved; }
    get canUndo() { return this.position > 0; }
    get canRedo() { return this.position < this.steps.length; }
    get undoLabel() { return this.canUndo ? this.steps[this.position - 1].label : ''; }
    get redoLabel() { return this.canRedo ? this.steps[this.position].label : ''; }

    record(step) {
      this.steps.length = this.position;
      if (this.saved > this.position) this.saved = -1;
      this.changedFrom = Math.min(this.changedFrom, this.position);
      this.steps.push(step);
      ++this.position;
      ++this.version;
    }

    undo(bytes) {
      ++this.version;
      return apply(bytes, this.steps[--this.position].ranges, false);
    }

    redo(bytes) {
      ++this.version;
      return apply(bytes, this.steps[this.position++].ranges, true);
    }

    // how: 'file' (written to the file itself) or 'download'.
    markSaved(how, at = Date.now()) {
      this.saved = this.position;
      this.savedHow = how;
      this.savedAt = at;
    }
  }

  chanmill.history = {diff, apply, History};
})(self.chanmill = self.chanmill || {});
