// The open image as the page shows it: its state, the grid made from the
// core's export, the column help, and the bar above the grid. Nothing here
// knows a radio's fields: the value lists and text widths come from the
// model's own tables through the core.
'use strict';

(function (chanmill) {
  const {csv, core, history: hist, Grid} = chanmill;

  const $ = (id) => document.getElementById(id);
  const kTitle = document.title;
  const els = {
    facts: $('image-facts'),
    fileName: $('file-name'),
    modelName: $('model-name'),
    saveState: $('save-state'),
    start: $('start'),
    editor: $('editor'),
    commentInput: $('comment-input'),
    filter: $('filter-input'),
    channelCount: $('channel-count'),
    selectionCount: $('selection-count'),
    undo: $('undo'),
    redo: $('redo'),
    columnHelp: $('column-help'),
    cellStatus: $('cell-status'),
  };

  const state = {
    name: null,        // the open file's own name, for saving; null: none is open
    model: '',
    bytes: null,       // the open file's bytes, as the core last wrote them
    header: [],
    columns: [],       // per column: {name, values, width, accepts, help}
    rows: [],          // the export's rows in channel order: {ch, line, cells}
    exported: null,    // the export's bytes the rows were read from
    byKey: new Map(),
    marks: new Map(),  // ch -> {kind, message, cells} (diagnostics.js)
    history: new hist.History(),
  };

  // The grid asks the changes module (loaded after this one) for its work.
  const grid = new Grid({scroll: $('grid-scroll'), table: $('channels'), status: els.cellStatus}, {
    commit: (ch, column, text) => chanmill.changes.commitCell(ch, column, text),
    refusedEdit: (message) => chanmill.diagnostics.addEntry('Edit not stored', [], [message]),
    erase: () => chanmill.changes.eraseSelected(),
    clear: () => chanmill.changes.clearCells(),
    changed: () => showSelection(),
  });

  function columnIndex(name) {
    const index = name === undefined ? -1 : state.header.indexOf(name);
    return index < 1 ? 1 : index;
  }

  chanmill.diagnostics.connect({
    known: (ch) => state.byKey.has(ch),
    goTo: (ch, column) => {
      grid.setActive(ch, columnIndex(column));
      grid.focus();
    },
  });

  // Writes only a text that changed: a text written again is laid out again.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  // Exports the open image and brings the grid up to date. Returns the run.
  function refresh() {
    const run = core.exportCsv();
    if (run.code === 0) showExport(run);
    return run;
  }

  // After an import: the export's rows of the channels it changed
  // ([{channel, line (null: erased)}]) take their places; the other rows are
  // as they were. Returns what a refresh returns.
  function showRows(changedRows) {
    const width = state.header.length;
    const changed = new Set();
    const replaced = [];
    let sameKeys = true;
    for (const {channel, line} of changedRows) {
      const ch = String(channel);
      changed.add(ch);
      const old = state.byKey.get(ch);
      if (line === null) {
        if (old) sameKeys = false;
        continue;
      }
      if (!old) sameKeys = false;
      if (old && old.line === line) continue;
      const row = new csv.Row(ch, line, width);
      replaced.push(row);
      state.byKey.set(ch, row);
    }
    if (sameKeys) {
      for (const row of replaced) state.rows[state.rows.findIndex((r) => r.ch === row.ch)] = row;
    } else {
      for (const ch of changed) if (!changedRows.find((r) => String(r.channel) === ch).line) state.byKey.delete(ch);
      state.rows = [...state.byKey.values()].sort((a, b) => Number(a.ch) - Number(b.ch));
    }
    // The full export the next refresh compares with is no more the grid's.
    state.exported = null;
    const chs = [...changed];
    chanmill.diagnostics.clearMarks(state.marks, chs, ['unknown']);
    chanmill.diagnostics.markUnnamed(state.marks, core.unnamed(chs.map(Number)));
    grid.setMarks(state.marks);
    grid.setRows(state.rows, changed, sameKeys ? replaced : null);
    showCount();
    return {code: 0, lines: []};
  }

  function showExport(run) {
    const loaded = core.found();
    state.model = loaded.model;
    setText(els.modelName, loaded.model);
    // A comment being typed stays until it is stored.
    const input = els.commentInput;
    if (input.value === (input.dataset.stored || '')) input.value = loaded.comment;
    input.dataset.stored = loaded.comment;
    const {rows, changed, middle, sameKeys} = rowsAfter(run.out);
    // The values without a name of the rows that changed (all of them: null).
    const chs = changed && [...changed];
    chanmill.diagnostics.clearMarks(state.marks, chs, ['unknown']);
    chanmill.diagnostics.markUnnamed(state.marks, core.unnamed(chs && chs.map(Number)));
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
    const part = old && csv.changedLines(old, out);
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

  function showCount() {
    const shown = grid.view.length;
    setText(els.channelCount, shown === state.rows.length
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

  // A list of numbers (steps, tones, codes) in the order of their values,
  // whatever order the radio's table keeps; a list of names as it is.
  function inOrder(values) {
    const numbers = values.map((value) => (/^\s*\d/.test(value) ? parseFloat(value) : NaN));
    if (numbers.some(isNaN)) return values;
    return values.map((value, i) => ({value, number: numbers[i]}))
        .sort((a, b) => a.number - b.number).map(({value}) => value);
  }

  function loadColumns(header) {
    const described = core.columns();
    state.header = header;
    state.columns = header.map((name) => {
      const info = described.find((c) => c.name === name) || {values: [], width: 0, accepts: ''};
      const column = {name, values: inOrder(info.values), width: info.width, accepts: info.accepts};
      column.help = helpOf(state.model, column);
      return column;
    });
    grid.setColumns(state.columns);
  }

  function clock(time) {
    return new Date(time).toLocaleTimeString([], {hour: '2-digit', minute: '2-digit'});
  }

  // The undo and redo buttons, whether and how the file is saved, and the
  // window's title, which says so too.
  function showHistory() {
    const h = state.history;
    els.undo.disabled = !h.canUndo;
    els.redo.disabled = !h.canRedo;
    els.undo.title = h.canUndo ? `Undo: ${h.undoLabel}` : 'Nothing to undo';
    els.redo.title = h.canRedo ? `Redo: ${h.redoLabel}` : 'Nothing to redo';
    const count = Math.abs(h.position - h.saved);
    const unsaved = h.saved < 0 ? 'Unsaved changes'
        : `${count} unsaved change${count === 1 ? '' : 's'}`;
    const saved = h.savedHow === 'file' ? `Saved at ${clock(h.savedAt)}`
        : h.savedHow === 'download' ? `Downloaded at ${clock(h.savedAt)}, no change since`
        : 'No changes';
    setText(els.saveState, h.dirty ? unsaved : saved);
    els.saveState.classList.toggle('dirty', h.dirty);
    const title = state.name ? `${h.dirty ? '* ' : ''}${state.name}${h.dirty ? ` (${unsaved.toLowerCase()})` : ''} – chanmill`
                             : kTitle;
    if (document.title !== title) document.title = title;
  }

  function showSelection() {
    const selected = grid.selectedRows().length;
    setText(els.selectionCount, selected === 1 ? '1 channel selected'
                                               : `${selected} channels selected`);
    for (const id of ['copy-rows', 'bulk-edit', 'move-rows', 'erase-rows']) {
      $(id).disabled = selected === 0;
    }
    const active = grid.active;
    const column = state.columns[grid.headActive ?? (active ? active.column : -1)];
    setText(els.columnHelp, column ? `${column.name}: ${column.help || ''}` : '');
    const mark = active && state.marks.get(active.ch);
    if (!grid.editing) {
      // The active cell's own mark, else the row's.
      const said = mark && (mark.cells.get(state.header[active.column]) || mark.cells.get('') || mark);
      setText(els.cellStatus, said ? said.message : '');
      els.cellStatus.classList.toggle('problem', !!said && said.kind === 'refused');
    }
    showCount();
  }

  function showOpen(open) {
    els.facts.hidden = !open;
    els.editor.hidden = !open;
    els.start.hidden = open;
    document.body.classList.toggle('open', open);
    for (const element of document.querySelectorAll('[data-needs-image]')) element.hidden = !open;
  }

  // Makes the file just loaded (`run`: its export) the open one.
  function showOpened(name, bytes, run, history) {
    state.name = name;
    state.bytes = bytes;
    state.marks.clear();
    state.rows = [];
    state.byKey = new Map();
    state.exported = null;
    state.history = history || new hist.History();
    els.commentInput.value = '';
    delete els.commentInput.dataset.stored;
    els.filter.value = '';
    els.fileName.textContent = name;
    state.model = core.found().model;
    const header = csv.splitLine(csv.linesOf(csv.bytesToText(run.out))[0] || '').map((f) => f.text);
    showOpen(true);
    loadColumns(header);
    grid.filterText = '';
    showExport(run);
    showHistory();
    grid.select(state.rows.length ? [state.rows[0].ch] : [], state.rows[0]?.ch);
    if (chanmill.lists) chanmill.lists.opened();
  }

  // Measures from `started` to the next painted frame, for the benchmark.
  function paintedAfter(started, key) {
    requestAnimationFrame(() => setTimeout(() => {
      const now = performance.now();
      document.body.dataset[key] = (now - started).toFixed(1);
      document.body.dataset[key + 'PaintedAt'] = now.toFixed(1);
    }));
  }

  chanmill.view = {$, els, state, grid, setText, refresh, showRows, showHistory, showOpen, showOpened,
                   paintedAfter, columnIndex};
})(self.chanmill = self.chanmill || {});
