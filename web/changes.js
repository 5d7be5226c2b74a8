// Changes to the open image: each is an import of a CSV, as on the command
// line, and one step of the history. A cell, an erase, an added channel, the
// comment, a column set for many rows, a move; undo and redo.
'use strict';

(function (chanmill) {
  const {csv, core, history: hist, view, diagnostics} = chanmill;
  const {$, els, state, grid} = view;

  // Runs `chanmill [options] NAME NAME [comment] < input`, records what it
  // changed in the file as one step, and shows the result.
  function change(label, input, {options = [], comment, title, ownLines = true} = {}) {
    const started = performance.now();
    const run = core.change(input, {options, comment});
    const refused = diagnostics.markOutcomes(state.marks, run.outcomes, {lines: !ownLines});
    let recorded = null;
    if (run.ranges && run.ranges.length) {
      // Ranges of their length change the bytes where they are (the stored
      // copy took its own bytes when it was given them).
      if (run.ranges.every((r) => r.before.length === r.after.length)) {
        for (const r of run.ranges) state.bytes.set(r.after, r.at);
      } else {
        state.bytes = hist.apply(state.bytes, run.ranges, true);
      }
      recorded = {label, ranges: run.ranges};
      state.history.record(recorded);
    }
    // The rows of the channels it changed; all of them after a comment.
    const shown = run.rows && comment === undefined ? view.showRows(run.rows) : view.refresh();
    chanmill.lists.changed();
    // A change made in the grid that went as asked says so in one line.
    const asked = ownLines && run.ranges && run.outcomes.every((o) => o.result === 'changed' ||
                                                                      o.result === 'unchanged');
    diagnostics.addEntry(title || label, run.lines, shown.code === 0 ? [] : shown.lines,
                         {quiet: asked});
    view.showHistory();
    if (recorded) chanmill.session.persist(recorded);
    view.paintedAfter(started, 'changeMs');
    return {run, refused, written: recorded !== null};
  }

  // A channel's line in the CSV changes only the cells it has: a changed
  // cell goes in alone.
  function commitCell(ch, column, text) {
    const row = state.byKey.get(ch);
    if (!row) return 'The channel is gone.';
    const name = state.header[column];
    const bytes = csv.textToBytes(csv.typedCsv(
        [state.header[0], name], [[ch, {text, quoted: row.cells[column].quoted}]]));
    const {run, refused} = change(`Channel ${ch}, ${name}: "${text}"`, bytes);
    if (refused.has(ch)) return state.marks.get(ch).message;
    return run.ranges ? null : 'Not stored: see the diagnostics.';
  }

  function channelList(chs) {
    return chs.length <= 6 ? chs.join(', ') : `${chs.slice(0, 5).join(', ')} and ${chs.length - 5} more`;
  }

  function eraseSelected() {
    const rows = grid.selectedRows();
    if (!rows.length || !state.name) return;
    const chs = rows.map((row) => row.ch);
    const bytes = csv.textToBytes(`${state.header[0]}\n${chs.join('\n')}\n`);
    change(`Erase channel${chs.length > 1 ? 's' : ''} ${channelList(chs)}`, bytes);
    grid.focus();
  }

  // The active column emptied in the selected rows, as the rows of an
  // export with that cell emptied do it: a name becomes empty, a bank group
  // none, a number or a value of a list is not given (it stays as it is).
  // The rows go whole: a row of a number and nothing else would erase its
  // channel, or be left alone.
  function clearCells() {
    const active = grid.active;
    if (!state.name || !active) return;
    const selected = grid.selectedRows();
    const rows = selected.length ? selected : [state.byKey.get(active.ch)];
    const chs = rows.map((row) => row.ch);
    const name = state.header[active.column];
    const lines = rows.map((row) => row.cells.map((cell, i) => (i === active.column ? '""' : cell.raw))
                                           .join(','));
    const bytes = csv.textToBytes([state.header.join(','), ...lines].join('\n') + '\n');
    const {run, written} = change(
        `Clear ${name} on channel${chs.length > 1 ? 's' : ''} ${channelList(chs)}`, bytes);
    if (run.ranges && !written) {
      els.cellStatus.textContent = `${name} stays as it is: an empty ${name} cell changes nothing, ` +
                                   'as in a CSV.';
    }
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

  // Says `message` beside the form's field `input` (null: all is well).
  function fieldNote(note, input, message) {
    for (const field of note.closest('form').querySelectorAll('input')) {
      field.removeAttribute('aria-invalid');
      if (field.getAttribute('aria-describedby') === note.id) field.removeAttribute('aria-describedby');
    }
    note.textContent = message || '';
    note.hidden = !message;
    if (!message) return false;
    input.setAttribute('aria-invalid', 'true');
    input.setAttribute('aria-describedby', note.id);
    input.focus();
    return true;
  }

  // The field of a refusal: the channel's number, or the other one.
  function refusalOf(run) { return run.outcomes.find((o) => o.result === 'refused'); }

  // A new channel from its number and frequency; what is wrong is said
  // beside its field, with the rule the model has.
  function addChannel() {
    if (!state.name) return;
    const note = $('add-note');
    const chField = $('add-channel');
    const frequencyField = $('add-frequency');
    const ch = chField.value.trim();
    const frequency = frequencyField.value.trim();
    const column = frequencyColumn();
    const said = (input, message) => fieldNote(note, input, message);
    if (!ch) return said(chField, `Give the new channel's number: ${state.columns[0].accepts}.`);
    if (state.byKey.has(ch)) {
      return said(chField, `Channel ${ch} is in use: change its row, or erase it first.`);
    }
    if (!frequency) return said(frequencyField, `Give its frequency: ${state.columns[column].accepts}.`);
    const bytes = csv.textToBytes(csv.typedCsv([state.header[0], state.header[column]], [[ch, frequency]]));
    const {run} = change(`Add channel ${ch}`, bytes);
    const refusal = refusalOf(run);
    if (refusal) {
      return said(refusal.column === state.header[column] ? frequencyField : chField,
                  diagnostics.sentence(refusal));
    }
    if (!run.ranges || !state.byKey.has(ch)) return said(chField, 'Not added: the diagnostics say why.');
    said(chField, null);
    chField.value = suggestChannel();
    frequencyField.value = '';
    grid.select([ch], ch);
    grid.setActive(ch, 1);
    return false;
  }

  function storeComment() {
    if (!state.name) return;
    const comment = els.commentInput.value;
    change(`Store comment "${comment}"`, csv.textToBytes(state.header[0] + '\n'), {comment});
  }

  // Writes `bytes` as the open file and shows it: undo and redo.
  function showBytes(bytes, title) {
    state.bytes = bytes;
    core.setBytes(bytes);
    // What a change was told describes that change, not the file undone or redone.
    diagnostics.clearMarks(state.marks, null, ['refused', 'warned', 'cut']);
    const shown = view.refresh();
    chanmill.lists.changed();
    diagnostics.addEntry(title, shown.code === 0 ? [] : shown.lines);
    view.showHistory();
    chanmill.session.persist(null);
  }

  function undo() {
    if (!state.name || !state.history.canUndo) return;
    const label = state.history.undoLabel;
    showBytes(state.history.undo(state.bytes), `Undo: ${label}`);
  }

  function redo() {
    if (!state.name || !state.history.canRedo) return;
    const label = state.history.redoLabel;
    showBytes(state.history.redo(state.bytes), `Redo: ${label}`);
  }

  // ---- One column for many rows, and moving channels.

  function setColumn(column, text, chs, verb = 'Set') {
    if (!chs.length || column < 1) return;
    const name = state.header[column];
    const quoted = state.rows.some((row) => row.cells[column].quoted);
    const bytes = csv.textToBytes(csv.typedCsv([state.header[0], name],
                                               chs.map((ch) => [ch, {text, quoted}])));
    const info = state.columns[column];
    if (info.width && csv.storedLength(text) > info.width) {
      diagnostics.addEntry(`${verb} ${name}`, [],
                           [`Not stored: ${name} holds at most ${info.width} characters; ` +
                            `"${text}" has ${csv.storedLength(text)}.`]);
      return;
    }
    change(`${verb} ${name} to "${text}" on channel${chs.length > 1 ? 's' : ''} ${channelList(chs)}`,
           bytes);
  }

  // A move is an erase and an add with every field, through the same import:
  // `--strict`, so that either every channel moves or none does.
  function moveChannels(chs, first) {
    const start = Number(first);
    if (!/^\d+$/.test(first.trim())) {
      return `${first.trim() ? `“${first.trim()}” is no channel number` : 'Give a channel number'}: ` +
             `${state.columns[0].accepts}.`;
    }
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
    const label = chs.length === 1 ? `Move channel ${chs[0]} to ${targets[0]}`
        : `Move channels ${channelList(chs)} to ${targets[0]}-${targets[targets.length - 1]}`;
    const {run} = change(label, csv.textToBytes(lines.join('\n') + '\n'), {options: ['--strict']});
    const refusal = refusalOf(run);
    if (!run.ranges) {
      return `Nothing moved: ${refusal ? diagnostics.sentence(refusal) : 'the diagnostics say why.'}`;
    }
    grid.select(targets.filter((t) => state.byKey.has(t)), targets[0]);
    if (state.byKey.has(targets[0])) grid.setActive(targets[0], grid.active ? grid.active.column : 1);
    return null;
  }

  // ---- The controls.

  $('add-form').addEventListener('submit', (event) => {
    event.preventDefault();
    addChannel();
  });
  $('comment-store').addEventListener('click', storeComment);
  els.undo.addEventListener('click', undo);
  els.redo.addEventListener('click', redo);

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

  $('move-rows').addEventListener('click', () => {
    const rows = grid.selectedRows();
    if (!rows.length) return;
    $('move-note').textContent = `${rows.length} channel${rows.length > 1 ? 's' : ''} ` +
        `(${channelList(rows.map((r) => r.ch))}) take consecutive numbers in this order.`;
    $('move-to').value = '';
    $('move-to').removeAttribute('aria-invalid');
    $('move-dialog').showModal();
  });

  $('move-form').addEventListener('submit', (event) => {
    if (!event.submitter || event.submitter.value !== 'apply') return;
    const chs = grid.selectedRows().map((row) => row.ch);
    const problem = moveChannels(chs, $('move-to').value);
    if (problem) {
      event.preventDefault();
      $('move-note').textContent = problem;
      $('move-to').setAttribute('aria-invalid', 'true');
      $('move-to').focus();
    }
  });

  $('erase-rows').addEventListener('click', eraseSelected);
  els.filter.addEventListener('input', () => grid.setFilter(els.filter.value));

  chanmill.changes = {change, commitCell, clearCells, eraseSelected, addChannel, suggestChannel, storeComment,
                      undo, redo, setColumn, moveChannels, channelList};
})(self.chanmill = self.chanmill || {});
