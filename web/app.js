// The page around the chanmill core. The core runs exactly as on the command
// line: the open file lies in the core's in-memory file system under its own
// name, an export is `chanmill NAME`, a change `chanmill NAME NAME < CSV`, an
// import preview `chanmill --dry-run NAME NAME < CSV`. So the grid is the
// export, every byte saved is one the command line writes, and the
// diagnostics are its texts. Nothing here knows a radio's fields: the value
// lists and text widths come from the model's own tables through the core.
'use strict';

(() => {
  const {csv, history: hist, Grid} = self.chanmill;
  const kOpenDir = '/radio/open';  // the open image
  const kTryDir = '/radio/try';    // a file being opened, until it loads
  const kMaxEntries = 60;
  // Exit codes of a change that wrote the image: written, and written with
  // some lines refused.
  const kWritten = new Set([0, 5]);
  const kEmpty = new Uint8Array(0);

  const $ = (id) => document.getElementById(id);
  const page = {
    imageInput: $('image-input'),
    facts: $('image-facts'),
    fileName: $('file-name'),
    modelName: $('model-name'),
    saveState: $('save-state'),
    start: $('start'),
    editor: $('editor'),
    commentInput: $('comment-input'),
    csvInput: $('csv-input'),
    addForm: $('add-form'),
    addChannel: $('add-channel'),
    addFrequency: $('add-frequency'),
    filter: $('filter-input'),
    channelCount: $('channel-count'),
    selectionCount: $('selection-count'),
    undo: $('undo'),
    redo: $('redo'),
    diagnostics: $('diagnostics'),
    columnHelp: $('column-help'),
    cellStatus: $('cell-status'),
    restore: $('restore'),
    restoreList: $('restore-list'),
    coreVersion: $('core-version'),
  };

  let core = null;
  const state = {
    name: null,        // the file's own name, for saving
    arg: null,         // the name as the core is given it
    model: '',
    bytes: null,       // the open file's bytes, as the core last wrote them
    header: [],
    columns: [],       // per column: {name, values, width, accepts, help}
    rows: [],          // the export's rows in channel order: {ch, line, cells}
    exported: null,    // the export's bytes the rows were read from
    byKey: new Map(),
    marks: new Map(),  // ch -> {kind: 'refused' | 'unknown', column, message}
    history: new hist.History(),
    session: null,     // the id of the stored copy
    releaseSession: null,
  };

  const grid = new Grid({scroll: $('grid-scroll'), table: $('channels'), status: page.cellStatus}, {
    commit: (ch, column, text) => commitCell(ch, column, text),
    refusedEdit: (message) => addEntry('Edit not stored', [], [message]),
    erase: () => eraseSelected(),
    changed: () => showSelection(),
  });

  // ---- The core.

  function runCore(dir, args, input) {
    core.FS.chdir(dir);
    const result = core.run(args, input || kEmpty);
    const lines = csv.linesOf(csv.bytesToText(result.err));
    // Every run starts with the banner; the footer shows it once.
    if (lines.length && /^Chanmill-x\d+ /.test(lines[0])) {
      const banner = lines.shift();
      if (!page.coreVersion.dataset.banner) {
        page.coreVersion.dataset.banner = banner;
        page.coreVersion.textContent = 'Converter: ' + banner;
      }
    }
    return {code: result.code, out: result.out, lines};
  }

  function pathOf(dir, arg) { return `${dir}/${arg}`; }

  function removeFile(path) {
    try { core.FS.unlink(path); } catch (e) { /* not there */ }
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

  // ---- Diagnostics: one entry per action, its lines summed up by kind.

  const kChannelLine = /^\*\*\* Channel (-?\d+)(?:, field '([^']*)')?: (.*) \*\*\*$/;
  const kGenericLine = /^\*\*\* Line \d+, channel (-?\d+): (.*) \*\*\*$/;

  // What a diagnostic says without its channel, line or value.
  function kindOf(message) {
    return message.split('\n')[0]
        .replace(/\b(Channel|channel|Line|line) -?\d+/g, '$1 …')
        .replace(/(value|contents|Value|Contents) '.*?'(?=;| \*\*\*|$)/g, "$1 '…'")
        .replace(/: \d+ ---$/, ': … ---');
  }

  function messageItem({message, order}) {
    const item = document.createElement('li');
    item.className = 'message ' + (message.startsWith('***') ? 'problem' : 'info');
    item.dataset.order = String(order);
    const match = kChannelLine.exec(message.split('\n')[0]);
    if (match && state.byKey.has(match[1])) {
      const go = document.createElement('button');
      go.type = 'button';
      go.className = 'link';
      go.textContent = message;
      go.addEventListener('click', () => {
        grid.setActive(match[1], columnIndex(match[2]));
        grid.focus();
      });
      item.append(go);
    } else {
      item.textContent = message;
    }
    return item;
  }

  function addEntry(title, lines, notes = []) {
    const entry = document.createElement('section');
    entry.className = 'entry';
    const heading = document.createElement('h3');
    heading.textContent = title;
    entry.append(heading);
    const list = document.createElement('ul');
    const groups = new Map();
    messagesOf(lines).forEach((message, order) => {
      const kind = kindOf(message);
      if (!groups.has(kind)) groups.set(kind, []);
      groups.get(kind).push({message, order});
    });
    for (const [kind, messages] of groups) {
      if (messages.length === 1) {
        list.append(messageItem(messages[0]));
        continue;
      }
      const item = document.createElement('li');
      item.className = 'group ' + (kind.startsWith('***') ? 'problem' : 'info');
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = `${messages.length} × ${kind}`;
      const inner = document.createElement('ul');
      inner.append(...messages.map(messageItem));
      details.append(summary, inner);
      item.append(details);
      list.append(item);
    }
    for (const note of notes) {
      const item = document.createElement('li');
      item.className = 'page-note';
      item.textContent = note;
      list.append(item);
    }
    entry.append(list);
    page.diagnostics.append(entry);
    while (page.diagnostics.children.length > kMaxEntries) page.diagnostics.firstChild.remove();
    // After the frame, so that an edit does not wait for the panel's layout.
    requestAnimationFrame(() => { page.diagnostics.scrollTop = page.diagnostics.scrollHeight; });
  }

  function columnIndex(name) {
    const index = name === undefined ? -1 : state.header.indexOf(name);
    return index < 1 ? 1 : index;
  }

  // Marks of channel lines: refusals of a change and values the export
  // could not name. Returns the channels a refusal names. The line numbers
  // of a CSV the page made itself (`ownLines`: a cell, a column set for
  // many rows) say nothing to the user, so the mark leaves them out.
  function markFrom(lines, ownLines = false) {
    const marked = new Set();
    for (let message of messagesOf(lines)) {
      if (ownLines) message = message.replace(/\n {2}Line \d+, /g, '\n  ');
      const first = message.split('\n')[0];
      const match = kChannelLine.exec(first);
      const generic = !match && kGenericLine.exec(first);
      if (!match && !generic) continue;
      const ch = match ? match[1] : generic[1];
      const refused = / (line|row) skipped$/.test(match ? match[3] : generic[2]);
      state.marks.set(ch, {kind: refused ? 'refused' : 'unknown',
                           column: match ? match[2] : undefined, message});
      marked.add(ch);
    }
    return marked;
  }

  // ---- The grid from the export.

  function found(lines) {
    for (const line of lines) {
      const match = /^=== (.*?)(?: \('(.*)'\))? found ===$/.exec(line);
      if (match) return {model: match[1], comment: match[2] || ''};
    }
    return null;
  }

  // Exports the open image and brings the grid up to date. Returns the run.
  function refresh() {
    const run = runCore(kOpenDir, ['chanmill', state.arg]);
    if (run.code !== 0) return run;
    showExport(run);
    return run;
  }

  function showExport(run) {
    for (const [ch, mark] of state.marks) if (mark.kind === 'unknown') state.marks.delete(ch);
    markFrom(run.lines);
    const loaded = found(run.lines);
    if (loaded) {
      state.model = loaded.model;
      setText(page.modelName, loaded.model);
      // A comment being typed stays until it is stored.
      const input = page.commentInput;
      if (input.value === (input.dataset.stored || '')) input.value = loaded.comment;
      input.dataset.stored = loaded.comment;
    }
    const {rows, changed, middle, sameKeys} = rowsAfter(run.out);
    if (sameKeys) {
      for (const row of middle) state.byKey.set(row.ch, row);
    } else {
      state.byKey = new Map(rows.map((row) => [row.ch, row]));
    }
    state.rows = rows;
    grid.setMarks(state.marks);
    grid.setRows(rows, changed, sameKeys ? middle : null);
    showCount();
  }

  // The rows of a new export and the channels whose rows changed. Only the
  // lines between the part the export shares with the last one at its
  // beginning and at its end are read again; the other rows stay as they
  // were, so that the work follows the change, not the channel count.
  function rowsAfter(out) {
    const old = state.exported;
    state.exported = out;
    const width = state.header.length;
    const part = old && changedPart(old, out);
    if (!part) {
      const lines = csv.linesOf(csv.bytesToText(out));
      const rows = lines.slice(1).map((line) => rowOf(line, width));
      return {rows, changed: null};
    }
    const changed = new Set();
    const oldMiddle = state.rows.slice(part.rowsBefore, part.rowsBefore + part.oldRows);
    const middle = csv.linesOf(csv.bytesToText(out.subarray(part.start, part.newEnd)))
                      .map((line) => rowOf(line, width));
    for (const row of [...oldMiddle, ...middle]) changed.add(row.ch);
    // The same channels changed (an edit): the rows are replaced where they are.
    const sameKeys = middle.length === oldMiddle.length &&
                     middle.every((row, i) => row.ch === oldMiddle[i].ch);
    if (sameKeys) {
      middle.forEach((row, i) => { state.rows[part.rowsBefore + i] = row; });
      return {rows: state.rows, changed, middle, sameKeys};
    }
    const rows = state.rows.slice(0, part.rowsBefore)
                     .concat(middle, state.rows.slice(part.rowsBefore + part.oldRows));
    return {rows, changed, middle, sameKeys};
  }

  // A row of the export: the row already shown when its line is the same.
  function rowOf(line, width) {
    const ch = line.slice(0, line.indexOf(','));
    const row = state.byKey.get(ch);
    return row && row.line === line ? row : new csv.Row(ch, line, width);
  }

  // Where two exports differ, on whole lines: from `start` to `oldEnd` in
  // the old one and to `newEnd` in the new one, `rowsBefore` rows before it
  // and `oldRows` rows in it. Null when the header line differs.
  function changedPart(old, now) {
    const n = Math.min(old.length, now.length);
    let p = 0;
    const words = old.byteOffset % 4 === 0 && now.byteOffset % 4 === 0 ? n >> 2 : 0;
    if (words) {
      const a = new Uint32Array(old.buffer, old.byteOffset, words);
      const b = new Uint32Array(now.buffer, now.byteOffset, words);
      while (p < words && a[p] === b[p]) ++p;
      p <<= 2;
    }
    while (p < n && old[p] === now[p]) ++p;
    let q = 0;
    while (q < n - p && old[old.length - 1 - q] === now[now.length - 1 - q]) ++q;
    const headerEnd = now.indexOf(10) + 1;
    if (headerEnd === 0 || p < headerEnd) return null;
    const start = now.lastIndexOf(10, p - 1) + 1;
    const m = now.length - q;
    const newEnd = m >= now.length ? now.length : now.indexOf(10, m) + 1;
    const oldEnd = old.length - (now.length - newEnd);
    let rowsBefore = -1;  // the header line is no row
    for (let at = now.indexOf(10); at >= 0 && at < start; at = now.indexOf(10, at + 1)) ++rowsBefore;
    let oldRows = 0;
    for (let at = old.indexOf(10, start); at >= 0 && at < oldEnd; at = old.indexOf(10, at + 1)) ++oldRows;
    return {start, oldEnd, newEnd, rowsBefore, oldRows};
  }

  function showCount() {
    const shown = grid.view.length;
    setText(page.channelCount, shown === state.rows.length
        ? `(${state.rows.length} in use)` : `(${state.rows.length} in use, ${shown} shown)`);
  }

  // What a column's header and the help line say: the column reference of
  // the model, and the length of a text.
  function helpOf(model, column) {
    const help = self.chanmillColumnHelp;
    const doc = help && help.docs[help.models[model]];
    const entry = doc && doc[column.name];
    const parts = [];
    if (entry && entry.exported) parts.push(`Exported as ${entry.exported}.`);
    if (entry && entry.accepted) parts.push(`Accepted on import: ${entry.accepted}.`);
    if (column.accepts) parts.push(`This radio takes ${column.accepts}.`);
    if (column.width) parts.push('A longer text is not stored.');
    return parts.join(' ');
  }

  function loadColumns(header) {
    core.FS.chdir(kOpenDir);
    const described = core.columns(state.arg) || [];
    state.header = header;
    state.columns = header.map((name, i) => {
      const info = described.find((c) => c.name === name) || {values: [], width: 0, accepts: ''};
      const column = {name, values: info.values, width: info.width, accepts: info.accepts};
      column.help = helpOf(state.model, column);
      return column;
    });
    grid.setColumns(state.columns);
  }

  // ---- Showing the state.

  // Writes only a text that changed: a text written again is laid out again.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function showHistory() {
    const h = state.history;
    page.undo.disabled = !h.canUndo;
    page.redo.disabled = !h.canRedo;
    page.undo.title = h.canUndo ? `Undo: ${h.undoLabel}` : 'Nothing to undo';
    page.redo.title = h.canRedo ? `Redo: ${h.redoLabel}` : 'Nothing to redo';
    const count = Math.abs(h.position - h.saved);
    setText(page.saveState, !h.dirty ? 'No unsaved changes'
        : h.saved < 0 ? 'Unsaved changes' : `Unsaved changes: ${count}`);
    page.saveState.classList.toggle('dirty', h.dirty);
  }

  function showSelection() {
    const selected = grid.selectedRows().length;
    setText(page.selectionCount, selected === 1 ? '1 channel selected'
                                                : `${selected} channels selected`);
    for (const id of ['copy-rows', 'bulk-edit', 'move-rows', 'erase-rows']) {
      $(id).disabled = selected === 0;
    }
    const active = grid.active;
    const column = state.columns[grid.headActive ?? (active ? active.column : -1)];
    setText(page.columnHelp, column ? `${column.name}: ${column.help || ''}` : '');
    const mark = active && state.marks.get(active.ch);
    if (!grid.editing) {
      setText(page.cellStatus, mark ? mark.message : '');
      page.cellStatus.classList.toggle('problem', !!mark);
    }
    showCount();
  }

  function showOpen(open) {
    page.facts.hidden = !open;
    page.editor.hidden = !open;
    page.start.hidden = open;
    document.body.classList.toggle('open', open);
    for (const element of document.querySelectorAll('[data-needs-image]')) element.hidden = !open;
  }

  // Measures from `started` to the next painted frame, for the benchmark.
  function paintedAfter(started, key) {
    requestAnimationFrame(() => setTimeout(() => {
      const now = performance.now();
      document.body.dataset[key] = (now - started).toFixed(1);
      document.body.dataset[key + 'PaintedAt'] = now.toFixed(1);
    }));
  }

  // ---- Changes: each is an import of a CSV, as on the command line, and
  // one step of the history.

  // Runs `chanmill [options] NAME NAME [comment] < input`, records what it
  // changed in the file as one step, and shows the result.
  function change(label, input, {options = [], comment, title, ownLines = true} = {}) {
    const started = performance.now();
    // After "--" nothing reads as an option, a comment such as "-5 dB" neither.
    const args = ['chanmill', ...options, '--', state.arg, state.arg];
    if (comment !== undefined) args.push(comment);
    const run = runCore(kOpenDir, args, input);
    const refused = markFrom(run.lines, ownLines);
    let recorded = null;
    if (kWritten.has(run.code)) {
      const after = core.FS.readFile(pathOf(kOpenDir, state.arg));
      const ranges = hist.diff(state.bytes, after);
      state.bytes = after;
      if (ranges.length) {
        recorded = {label, ranges};
        state.history.record(recorded);
      }
    }
    const view = refresh();
    addEntry(title || label, run.lines, view.code === 0 ? [] : view.lines);
    showHistory();
    if (recorded) persist(recorded);
    paintedAfter(started, 'changeMs');
    return {run, refused, written: recorded !== null};
  }

  function persist(recorded) {
    if (state.session) hist.store.update(state.session, state.history, recorded);
  }

  // A line of the CSV replaces the whole channel as named, so a changed cell
  // goes in with the rest of its row exactly as the export wrote it.
  function commitCell(ch, column, text) {
    const row = state.byKey.get(ch);
    if (!row) return 'The channel is gone.';
    const name = state.header[column];
    const line = row.cells
        .map((cell, i) => (i === column ? csv.fieldFor(text, cell.quoted) : cell.raw))
        .join(',');
    const bytes = csv.textToBytes(state.header.join(',') + '\n' + line + '\n');
    state.marks.delete(ch);
    const {run, refused} = change(`Channel ${ch}, ${name}: "${text}"`, bytes);
    if (refused.has(ch)) return state.marks.get(ch).message;
    return kWritten.has(run.code) ? null : 'Not stored: see the diagnostics.';
  }

  function channelList(chs) {
    return chs.length <= 6 ? chs.join(', ') : `${chs.slice(0, 5).join(', ')} and ${chs.length - 5} more`;
  }

  function eraseSelected() {
    const rows = grid.selectedRows();
    if (!rows.length || !state.arg) return;
    const chs = rows.map((row) => row.ch);
    const bytes = csv.textToBytes(`${state.header[0]}\n${chs.join('\n')}\n`);
    for (const ch of chs) state.marks.delete(ch);
    change(`Erase channel${chs.length > 1 ? 's' : ''} ${channelList(chs)}`, bytes);
    grid.focus();
  }

  function frequencyColumn() {
    const index = state.header.findIndex((name, i) => i > 0 && /freq/i.test(name) &&
                                                      !/(tx|offset|transmit)/i.test(name));
    return index < 0 ? 1 : index;
  }

  function suggestChannel() {
    const used = state.rows.map((row) => Number(row.ch)).filter((n) => Number.isInteger(n));
    const taken = new Set(used);
    let n = used.length ? Math.min(...used) : 0;
    while (taken.has(n)) ++n;
    return String(n);
  }

  page.addForm.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!state.arg) return;
    const ch = page.addChannel.value.trim();
    const frequency = page.addFrequency.value.trim();
    if (state.byKey.has(ch)) {
      addEntry(`Add channel ${ch}`, [], [`Channel ${ch} is in use: change its row, or erase it first.`]);
      return;
    }
    const column = state.header[frequencyColumn()];
    const bytes = csv.textToBytes(`${state.header[0]},${column}\n${csv.fieldFor(ch, false)},` +
                                  `${csv.fieldFor(frequency, false)}\n`);
    const {run, refused} = change(`Add channel ${ch}`, bytes);
    if (kWritten.has(run.code) && !refused.has(ch) && state.byKey.has(ch)) {
      page.addChannel.value = suggestChannel();
      page.addFrequency.value = '';
      grid.select([ch], ch);
      grid.setActive(ch, 1);
    }
  });

  $('comment-store').addEventListener('click', () => {
    if (!state.arg) return;
    const comment = page.commentInput.value;
    change(`Store comment "${comment}"`, csv.textToBytes(state.header[0] + '\n'),
           {comment});
  });

  // Writes `bytes` as the open file and shows it: undo and redo.
  function showBytes(bytes, title) {
    state.bytes = bytes;
    core.FS.writeFile(pathOf(kOpenDir, state.arg), bytes);
    for (const [ch, mark] of state.marks) if (mark.kind === 'refused') state.marks.delete(ch);
    const view = refresh();
    addEntry(title, view.code === 0 ? [] : view.lines);
    showHistory();
    persist(null);
  }

  function undo() {
    if (!state.arg || !state.history.canUndo) return;
    const label = state.history.undoLabel;
    showBytes(state.history.undo(state.bytes), `Undo: ${label}`);
  }

  function redo() {
    if (!state.arg || !state.history.canRedo) return;
    const label = state.history.redoLabel;
    showBytes(state.history.redo(state.bytes), `Redo: ${label}`);
  }

  page.undo.addEventListener('click', undo);
  page.redo.addEventListener('click', redo);

  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, except where a text field has its own undo.
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key !== 'z' && key !== 'y') return;
    const target = event.target;
    if (target.closest && target.closest('input, textarea, select, dialog[open]')) return;
    event.preventDefault();
    if (key === 'y' || event.shiftKey) redo(); else undo();
  });

  // ---- Rows through the clipboard.

  function rowsForCopy() {
    const rows = grid.selectedRows();
    if (rows.length) return rows;
    const active = grid.active && state.byKey.get(grid.active.ch);
    return active ? [active] : [];
  }

  function copyTexts(rows) {
    return {
      tsv: csv.toTsv([state.header, ...rows.map((row) => row.cells.map((cell) => cell.text))]),
      csv: [state.header.join(','), ...rows.map((row) => row.line)].join('\n') + '\n',
    };
  }

  function gridHasFocus() {
    return document.activeElement === $('channels') && !grid.editing;
  }

  document.addEventListener('copy', (event) => {
    if (!gridHasFocus()) return;
    const rows = rowsForCopy();
    if (!rows.length) return;
    const texts = copyTexts(rows);
    event.clipboardData.setData('text/plain', texts.tsv);
    event.clipboardData.setData('text/csv', texts.csv);
    event.preventDefault();
    page.cellStatus.textContent = `Copied ${rows.length} row${rows.length > 1 ? 's' : ''}.`;
  });

  $('copy-rows').addEventListener('click', async () => {
    const rows = rowsForCopy();
    if (!rows.length) return;
    try {
      await navigator.clipboard.writeText(copyTexts(rows).tsv);
      page.cellStatus.textContent = `Copied ${rows.length} row${rows.length > 1 ? 's' : ''}.`;
    } catch (e) {
      page.cellStatus.textContent = 'The browser did not allow copying: use Ctrl+C in the grid.';
    }
  });

  document.addEventListener('paste', (event) => {
    if (!gridHasFocus()) return;
    event.preventDefault();
    pasteText(event.clipboardData.getData('text/plain'));
  });

  // A single value goes into the active column of the selected rows; rows go
  // through the import preview.
  function pasteText(text) {
    if (!state.arg || !text) return;
    const trimmed = text.replace(/\r?\n$/, '');
    if (!/[\t\r\n]/.test(trimmed) && grid.active) {
      const rows = rowsForCopy();
      setColumn(grid.active.column, trimmed, rows.map((row) => row.ch), 'Paste');
      return;
    }
    const pasted = csv.pastedCsv(text, state.header);
    if (pasted) previewImport('pasted rows', csv.textToBytes(pasted));
  }

  $('paste-rows').addEventListener('click', () => {
    $('paste-text').value = '';
    $('paste-dialog').showModal();
  });

  $('paste-form').addEventListener('submit', (event) => {
    if (event.submitter && event.submitter.value === 'apply') {
      const text = $('paste-text').value;
      setTimeout(() => pasteText(text));
    }
  });

  // ---- One column for many rows, and moving channels.

  function setColumn(column, text, chs, verb = 'Set') {
    if (!chs.length || column < 1) return;
    const name = state.header[column];
    const quoted = state.rows.some((row) => row.cells[column].quoted);
    const field = csv.fieldFor(text, quoted);
    const bytes = csv.textToBytes(`${state.header[0]},${csv.fieldFor(name, false)}\n` +
                                  chs.map((ch) => `${ch},${field}`).join('\n') + '\n');
    const info = state.columns[column];
    if (info.width && csv.storedLength(text) > info.width) {
      addEntry(`${verb} ${name}`, [], [`Not stored: ${name} holds at most ${info.width} characters; ` +
                                       `"${text}" has ${csv.storedLength(text)}.`]);
      return;
    }
    for (const ch of chs) state.marks.delete(ch);
    change(`${verb} ${name} to "${text}" on channel${chs.length > 1 ? 's' : ''} ${channelList(chs)}`, bytes);
  }

  function valueInput(column) {
    const info = state.columns[column];
    let element;
    if (info.values.length) {
      element = document.createElement('select');
      element.append(...info.values.map((v) => new Option(v === ' ' ? '(blank)' : v, v)));
    } else {
      element = document.createElement('input');
      element.type = 'text';
      element.autocomplete = 'off';
      element.spellcheck = false;
    }
    element.id = 'bulk-value';
    return element;
  }

  $('bulk-edit').addEventListener('click', () => {
    const rows = grid.selectedRows();
    if (!rows.length) return;
    const select = $('bulk-column');
    select.replaceChildren(...state.header.slice(1).map((name, i) => new Option(name, String(i + 1))));
    select.value = String(grid.active ? grid.active.column : 1);
    const showValue = () => {
      const column = Number(select.value);
      $('bulk-value-slot').replaceChildren(valueInput(column));
      const info = state.columns[column];
      $('bulk-note').textContent = `${rows.length} channel${rows.length > 1 ? 's' : ''}: ` +
          `${channelList(rows.map((r) => r.ch))}.` + (info.width ? ` At most ${info.width} characters.` : '');
    };
    select.onchange = showValue;
    showValue();
    $('bulk-dialog').showModal();
  });

  $('bulk-form').addEventListener('submit', (event) => {
    if (!event.submitter || event.submitter.value !== 'apply') return;
    const column = Number($('bulk-column').value);
    const text = $('bulk-value').value;
    const chs = grid.selectedRows().map((row) => row.ch);
    setTimeout(() => setColumn(column, text, chs));
  });

  // A move is an erase and an add with every field, through the same import:
  // `--strict`, so that either every channel moves or none does.
  function moveChannels(chs, first) {
    const start = Number(first);
    if (!/^\d+$/.test(first.trim())) return `"${first}" is no channel number.`;
    const targets = chs.map((_, i) => String(start + i));
    const moving = new Set(chs);
    const taken = targets.filter((t) => state.byKey.has(t) && !moving.has(t));
    if (taken.length) {
      return `Channel${taken.length > 1 ? 's' : ''} ${channelList(taken)} ` +
             `${taken.length > 1 ? 'are' : 'is'} in use: erase ${taken.length > 1 ? 'them' : 'it'} ` +
             'first, or move to other numbers.';
    }
    const lines = [state.header.join(',')];
    for (const ch of chs) lines.push(ch);
    chs.forEach((ch, i) => {
      const cells = state.byKey.get(ch).cells;
      lines.push([targets[i], ...cells.slice(1).map((cell) => cell.raw)].join(','));
    });
    for (const ch of chs) state.marks.delete(ch);
    const label = chs.length === 1 ? `Move channel ${chs[0]} to ${targets[0]}`
        : `Move channels ${channelList(chs)} to ${targets[0]}-${targets[targets.length - 1]}`;
    const {run} = change(label, csv.textToBytes(lines.join('\n') + '\n'), {options: ['--strict']});
    if (!kWritten.has(run.code)) return 'Nothing moved: see the diagnostics.';
    grid.select(targets.filter((t) => state.byKey.has(t)), targets[0]);
    if (state.byKey.has(targets[0])) grid.setActive(targets[0], grid.active ? grid.active.column : 1);
    return null;
  }

  $('move-rows').addEventListener('click', () => {
    const rows = grid.selectedRows();
    if (!rows.length) return;
    $('move-note').textContent = `${rows.length} channel${rows.length > 1 ? 's' : ''} ` +
        `(${channelList(rows.map((r) => r.ch))}) take consecutive numbers in this order.`;
    $('move-to').value = '';
    $('move-dialog').showModal();
  });

  $('move-form').addEventListener('submit', (event) => {
    if (!event.submitter || event.submitter.value !== 'apply') return;
    const chs = grid.selectedRows().map((row) => row.ch);
    const problem = moveChannels(chs, $('move-to').value);
    if (problem) {
      event.preventDefault();
      $('move-note').textContent = problem;
    }
  });

  $('erase-rows').addEventListener('click', eraseSelected);

  page.filter.addEventListener('input', () => grid.setFilter(page.filter.value));

  // ---- Import with a preview: the dry run's report, applied only when
  // confirmed, as one step.

  let pendingImport = null;

  // The dry run's report: per channel added, erased or changed (with each
  // changed column, old -> new), then the counts and the kept channels.
  function reportOf(text) {
    const channels = [];
    const totals = [];
    for (const line of csv.linesOf(text)) {
      const channel = /^Channel (\S+): (\w+)$/.exec(line);
      const column = /^ {2}(.*?): (.*) -> (.*)$/.exec(line);
      if (channel) {
        channels.push({ch: channel[1], kind: channel[2], columns: []});
      } else if (column && channels.length) {
        channels[channels.length - 1].columns.push({name: column[1], from: column[2], to: column[3]});
      } else {
        totals.push(line);
      }
    }
    return {channels, totals};
  }

  function reportSection(title, items, open = true) {
    const details = document.createElement('details');
    details.open = open;
    const summary = document.createElement('summary');
    summary.textContent = `${title} (${items.length})`;
    details.append(summary);
    const list = document.createElement('ul');
    list.append(...items);
    details.append(list);
    return details;
  }

  function runPreview() {
    const {title, bytes} = pendingImport;
    const options = $('import-erase-missing').checked ? ['--erase-missing'] : [];
    const run = runCore(kOpenDir, ['chanmill', '--dry-run', ...options, state.arg, state.arg], bytes);
    const report = reportOf(csv.bytesToText(run.out));
    const messages = messagesOf(run.lines).filter((m) => !/^=== .* found ===$/.test(m));
    const problems = messages.filter((m) => m.startsWith('***'));
    const notes = messages.filter((m) => !m.startsWith('***'));
    $('import-heading').textContent = `Import preview: ${title}`;
    const sections = [];
    const byKind = (kind) => report.channels.filter((c) => c.kind === kind);
    const changed = byKind('changed').map((c) => {
      const item = document.createElement('li');
      item.append(`Channel ${c.ch}`);
      const table = document.createElement('table');
      table.className = 'changes';
      table.innerHTML = '<thead><tr><th scope="col">Column</th><th scope="col">Now</th>' +
                        '<th scope="col">After the import</th></tr></thead>';
      const body = document.createElement('tbody');
      for (const column of c.columns) {
        const tr = document.createElement('tr');
        for (const text of [column.name, column.from, column.to]) {
          const td = document.createElement('td');
          td.textContent = text;
          tr.append(td);
        }
        body.append(tr);
      }
      table.append(body);
      item.append(table);
      return item;
    });
    const simple = (kind) => byKind(kind).map((c) => {
      const item = document.createElement('li');
      item.textContent = `Channel ${c.ch}`;
      return item;
    });
    const line = (text, className) => {
      const item = document.createElement('li');
      item.className = className;
      item.textContent = text;
      return item;
    };
    const ok = kWritten.has(run.code);
    if (ok) {
      sections.push(reportSection('Changed', changed));
      sections.push(reportSection('Added', simple('added')));
      sections.push(reportSection('Erased', simple('erased')));
    }
    sections.push(reportSection('Refused', problems.map((m) => line(m, 'problem'))));
    sections.push(reportSection('Notes', notes.map((m) => line(m, 'info')), !ok));
    $('import-report').replaceChildren(...sections);
    const counts = report.totals.join(' ');
    $('import-summary').textContent = ok ? (counts || 'Nothing would change.')
        : 'This CSV cannot be imported: nothing would change.';
    const nothing = !report.channels.length;
    $('import-apply').disabled = !ok || nothing;
    $('import-apply').textContent = nothing ? 'Nothing to apply' : 'Apply import';
  }

  // `file`: the CSV is the user's file as it is, so its line numbers mean something.
  function previewImport(title, bytes, file = false) {
    if (!state.arg) return;
    pendingImport = {title, bytes, file};
    $('import-erase-missing').checked = false;
    runPreview();
    $('import-dialog').showModal();
    $('import-cancel').focus();
  }

  $('import-erase-missing').addEventListener('change', () => { if (pendingImport) runPreview(); });

  $('import-apply').addEventListener('click', () => {
    if (!pendingImport) return;
    const {title, bytes, file} = pendingImport;
    const options = $('import-erase-missing').checked ? ['--erase-missing'] : [];
    pendingImport = null;
    $('import-dialog').close();
    change(`Import ${title}`, bytes, {options, ownLines: !file});
    grid.focus();
  });

  $('import-cancel').addEventListener('click', () => {
    pendingImport = null;
    $('import-dialog').close();
  });
  $('import-dialog').addEventListener('close', () => { pendingImport = null; });

  async function importFile(file) {
    if (!state.arg) {
      addEntry(`Import ${file.name}`, [], ['Open a radio file first: a CSV file is imported into the open image.']);
      return;
    }
    previewImport(file.name, new Uint8Array(await file.arrayBuffer()), true);
  }

  // ---- Asking.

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
    if (!state.arg || !state.history.dirty) return true;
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

  // ---- Files in and out.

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
    if (!state.arg) return;
    const bytes = core.FS.readFile(pathOf(kOpenDir, state.arg));
    download(bytes, state.name, 'application/octet-stream');
    state.history.markSaved();
    showHistory();
    persist(null);
    addEntry(`Save ${state.name}`, [], [`Saved as ${state.name} (${bytes.length} bytes).`]);
  }

  $('save-image').addEventListener('click', saveImage);

  $('download-csv').addEventListener('click', () => {
    if (!state.arg) return;
    const run = runCore(kOpenDir, ['chanmill', state.arg]);
    addEntry('Download CSV (radio columns)', run.lines);
    if (run.code === 0) download(run.out, `${baseName()}.csv`, 'text/csv');
  });

  // The generic layout comes from the core's --format=chirp export.
  $('download-generic').addEventListener('click', () => {
    if (!state.arg) return;
    const run = runCore(kOpenDir, ['chanmill', '--format=chirp', state.arg]);
    addEntry('Download CSV (generic layout)', run.lines,
             run.code === 0 ? [] : ['No generic CSV was written.']);
    if (run.code === 0) download(run.out, `${baseName()}-generic.csv`, 'text/csv');
  });

  // Loads `bytes` as `name` beside the open image; only when it loads does it
  // replace the open one. `restored`: {history, session} of a stored copy.
  function openBytes(name, bytes, started, restored) {
    const arg = name.startsWith('-') ? './' + name : name;
    core.FS.writeFile(pathOf(kTryDir, arg), bytes);
    const run = runCore(kTryDir, ['chanmill', arg]);
    const title = restored ? `Restore ${name}` : `Open ${name}`;
    if (run.code !== 0) {
      removeFile(pathOf(kTryDir, arg));
      addEntry(title, run.lines, state.arg ? [`${state.name} stays open.`] : []);
      paintedAfter(started, 'openMs');
      document.body.dataset.loaded = '';
      return false;
    }
    if (state.arg) removeFile(pathOf(kOpenDir, state.arg));
    core.FS.rename(pathOf(kTryDir, arg), pathOf(kOpenDir, arg));
    forgetSession();
    state.name = name;
    state.arg = arg;
    state.bytes = bytes;
    state.marks.clear();
    state.rows = [];
    state.byKey = new Map();
    state.exported = null;
    state.history = restored ? restored.history : new hist.History();
    page.commentInput.value = '';
    delete page.commentInput.dataset.stored;
    page.filter.value = '';
    page.fileName.textContent = name;
    const loaded = found(run.lines);
    state.model = loaded ? loaded.model : '';
    const header = csv.splitLine(csv.linesOf(csv.bytesToText(run.out))[0] || '').map((f) => f.text);
    showOpen(true);
    showWarnings(run.lines);
    loadColumns(header);
    grid.filterText = '';
    showExport(run);
    addEntry(title, run.lines);
    showHistory();
    page.addChannel.value = suggestChannel();
    grid.select(state.rows.length ? [state.rows[0].ch] : [], state.rows[0]?.ch);
    document.body.dataset.loaded = name;
    paintedAfter(started, 'openMs');
    beginSession(restored ? restored.session : null, name, bytes);
    return true;
  }

  // What the loader says about the file itself while reading it (a line it
  // could not read as written, a check line that does not match) stands above
  // the grid until another file is opened.
  function showWarnings(lines) {
    const warnings = messagesOf(lines).filter((m) => m.startsWith('--- '));
    const box = $('file-warnings');
    box.querySelector('ul').replaceChildren(...warnings.map((m) => {
      const item = document.createElement('li');
      item.textContent = m;
      return item;
    }));
    box.hidden = warnings.length === 0;
  }

  async function openFile(file) {
    if (!core) return;
    if (!(await mayReplace(`Open ${file.name}`))) return;
    const started = performance.now();
    const bytes = new Uint8Array(await file.arrayBuffer());
    openBytes(file.name, bytes, started);
  }

  page.imageInput.addEventListener('change', () => {
    const file = page.imageInput.files[0];
    if (file) openFile(file).finally(() => { page.imageInput.value = ''; });
  });

  page.csvInput.addEventListener('change', () => {
    const file = page.csvInput.files[0];
    if (file) importFile(file).finally(() => { page.csvInput.value = ''; });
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
    if (!file || !core) return;
    if (isCsv(file)) importFile(file); else openFile(file);
  });

  window.addEventListener('beforeunload', (event) => {
    if (state.arg && state.history.dirty) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // ---- The radio over its cable (Web Serial): the core's own cable jobs,
  // driven by the port shim in serial.js. A read opens what it read as if
  // that file had been opened; a write sends the open image.

  const cable = {
    dialog: $('cable-dialog'),
    start: $('cable-start'),
    stop: $('cable-stop'),
    cancel: $('cable-cancel'),
    progress: $('cable-progress'),
    progressLabel: $('cable-progress-label'),
    writing: false,
    control: null,  // the run in progress: {stop, wake}
  };
  const kPhases = {reading: 'Reading', writing: 'Writing', verifying: 'Checking'};

  function showCableDialog(writing) {
    cable.writing = writing;
    $('cable-heading').textContent = writing ? 'Write to radio' : 'Read from radio';
    $('cable-text').textContent = writing
        ? `Writes ${state.name} (${state.model}) into the radio. The radio's model, memory size ` +
          'and revision must match the file, or nothing is written; afterwards the radio is read ' +
          'back and compared with the file.'
        : 'Reads the radio\'s memory and opens it here as a file, as the radio\'s own software ' +
          'saves it. Put the radio into clone mode (the TH-D74 needs nothing), then choose its port.';
    $('cable-family-row').hidden = writing;
    cable.start.textContent = writing ? 'Choose the port and write' : 'Choose the port and read';
    showCableRunning(false);
    cable.dialog.showModal();
  }

  function showCableRunning(running) {
    cable.start.hidden = running;
    cable.cancel.hidden = running;
    cable.stop.hidden = !running;
    $('cable-family').disabled = running;
    $('cable-progress-row').hidden = !running;
    cable.progress.value = 0;
    cable.progressLabel.textContent = '';
  }

  function showCableProgress(job) {
    const {phase, done, total} = job.progress();
    if (!total) return;
    const percent = Math.floor(done * 100 / total);
    if (cable.progress.value !== percent) cable.progress.value = percent;
    setText(cable.progressLabel, `${kPhases[phase]}: ${percent} %`);
  }

  // Resolves to {cancelled} when no port was chosen, else to the end of the
  // run: {ok, lines (the job's diagnostics), notes, file, model}.
  async function runCable(job) {
    let port;
    try {
      port = await navigator.serial.requestPort();
    } catch (error) {
      job.delete();
      return {cancelled: true};
    }
    const lines = [];
    const take = () => lines.push(...csv.linesOf(csv.bytesToText(job.messages())));
    cable.control = {stop: false};
    showCableRunning(true);
    document.body.dataset.cable = 'running';
    const onStep = (j) => {
      showCableProgress(j);
      take();
    };
    const {ok, portError} = await self.chanmill.serial.drive(job, port, {onStep, control: cable.control});
    take();
    const notes = [];
    if (portError) notes.unshift(`The port failed: ${portError.message || portError}`);
    const result = {ok, lines, notes, file: ok ? job.file() : null, model: job.model()};
    job.delete();
    cable.control = null;
    cable.dialog.close();
    document.body.dataset.cable = ok ? 'done' : 'failed';
    return result;
  }

  // "Icom ID-51 PLUS2" -> "ID-51-PLUS2.ICF", as the maker's software names its files.
  function cableFileName(model, kenwood) {
    const base = model.replace(/^(Icom|Kenwood) /, '').replace(/[^A-Za-z0-9+-]+/g, '-');
    return `${base || 'radio'}${kenwood ? '.d74' : '.ICF'}`;
  }

  async function readRadio() {
    const kenwood = $('cable-family').value === 'kenwood';
    const job = core.CableJob.reading(kenwood);
    const result = await runCable(job);
    if (result.cancelled) return;
    if (!result.ok) {
      addEntry('Read from radio', result.lines, result.notes);
      return;
    }
    if (!(await mayReplace('Open what was read from the radio'))) {
      addEntry('Read from radio', result.lines, ['Not opened: the open file stays.']);
      return;
    }
    const name = cableFileName(result.model, kenwood);
    addEntry('Read from radio', result.lines);
    openBytes(name, result.file, performance.now());
  }

  async function writeRadio() {
    core.FS.chdir(kOpenDir);
    const job = core.CableJob.writing(state.arg);
    if (!job.ready()) {
      addEntry(`Write ${state.name} to radio`, csv.linesOf(csv.bytesToText(job.messages())));
      job.delete();
      cable.dialog.close();
      return;
    }
    const result = await runCable(job);
    if (!result.cancelled) addEntry(`Write ${state.name} to radio`, result.lines, result.notes);
  }

  $('read-radio').addEventListener('click', () => { if (core) showCableDialog(false); });
  $('write-radio').addEventListener('click', () => { if (core && state.arg) showCableDialog(true); });
  cable.start.addEventListener('click', () => {
    if (cable.control) return;
    if (cable.writing) writeRadio(); else readRadio();
  });
  cable.cancel.addEventListener('click', () => cable.dialog.close());
  cable.stop.addEventListener('click', () => {
    if (!cable.control) return;
    cable.control.stop = true;
    if (cable.control.wake) cable.control.wake();
  });
  // Escape stops a run in order rather than leaving it without a dialog.
  cable.dialog.addEventListener('cancel', (event) => {
    if (!cable.control) return;
    event.preventDefault();
    cable.stop.click();
  });

  // ---- The stored copy: the image as opened and each step, as they happen,
  // so that a reload or a crash loses nothing. A tab holds a lock on its own
  // session, so that another tab does not offer it for restoring.

  function beginSession(id, name, bytes) {
    const session = id || `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    state.session = session;
    if (navigator.locks) {
      navigator.locks.request(`chanmill-session-${session}`, () => new Promise((release) => {
        state.releaseSession = release;
      }));
    }
    if (!id) {
      hist.store.begin({id: session, name, model: state.model, base: bytes}).then((stored) => {
        if (stored === null) {
          addEntry('Browser storage', [], ['This browser keeps no copy of the open file: save your changes before you leave.']);
        }
      });
    } else {
      hist.store.update(session, state.history, null);
    }
  }

  // The open image's copy goes when another file replaces it.
  function forgetSession() {
    if (!state.session) return;
    hist.store.forget(state.session);
    if (state.releaseSession) state.releaseSession();
    state.session = null;
    state.releaseSession = null;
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
    for (const session of sessions) {
      if (live.has(session.id)) continue;
      if (session.position === session.saved) {
        hist.store.forget(session.id);  // nothing unsaved in it
        continue;
      }
      items.push(restoreItem(session));
    }
    page.restoreList.replaceChildren(...items);
    page.restore.hidden = items.length === 0;
    document.body.dataset.restoreOffered = String(items.length);
  }

  function restoreItem(session) {
    const item = document.createElement('li');
    const when = new Date(session.updated).toLocaleString();
    const changes = session.saved < 0 ? 'unsaved changes' :
        `${Math.abs(session.position - session.saved)} unsaved change${Math.abs(session.position - session.saved) === 1 ? '' : 's'}`;
    const text = document.createElement('span');
    text.textContent = `${session.name}${session.model ? ` (${session.model})` : ''}: ${changes}, ${when}`;
    const restore = document.createElement('button');
    restore.type = 'button';
    restore.textContent = `Restore ${session.name}`;
    restore.addEventListener('click', () => restoreSession(session.id, item));
    const discard = document.createElement('button');
    discard.type = 'button';
    discard.textContent = 'Discard';
    discard.setAttribute('aria-label', `Discard the changes to ${session.name}`);
    discard.addEventListener('click', () => {
      hist.store.forget(session.id);
      item.remove();
      page.restore.hidden = page.restoreList.children.length === 0;
    });
    item.append(text, ' ', restore, ' ', discard);
    return item;
  }

  async function restoreSession(id, item) {
    const loaded = await hist.store.load(id);
    if (!loaded) return;
    const {session, base, steps} = loaded;
    if (!(await mayReplace(`Restore ${session.name}`))) return;
    const started = performance.now();
    const history = new hist.History(steps.map(({label, ranges}) => ({label, ranges})),
                                     0, session.saved);
    let bytes = base;
    while (history.position < session.position && history.canRedo) bytes = history.redo(bytes);
    if (openBytes(session.name, bytes, started, {history, session: id})) {
      item.remove();
      page.restore.hidden = page.restoreList.children.length === 0;
    }
  }

  // ---- Installable and offline, when served over http(s); from a folder
  // (file://) the page works as it is.
  function offerOffline() {
    if (!/^https?:$/.test(location.protocol)) return;
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.append(link);
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // ---- Start.
  showOpen(false);
  page.imageInput.disabled = true;
  offerOffline();
  createChanmill().then((module) => {
    core = module;
    for (const dir of ['/radio', kOpenDir, kTryDir]) core.FS.mkdir(dir);
    runCore(kOpenDir, ['chanmill']);  // the banner, for the footer
    page.imageInput.disabled = false;
    $('radio-link').hidden = !('serial' in navigator);
    return offerRestore();
  }).then(() => {
    document.body.dataset.ready = 'true';
  }, (error) => {
    page.coreVersion.textContent = 'The converter could not be started: ' + error;
  });
})();
