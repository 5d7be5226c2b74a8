// The page around the chanmill core. The core runs exactly as on the command
// line: the opened file lies in the core's in-memory file system under its own
// name, an export is `chanmill NAME`, an import `chanmill NAME NAME < CSV`.
// So the table is the export, the saved file is what the command line writes,
// and the diagnostics are its texts. Nothing here knows a radio's fields.
'use strict';

(() => {
  const kWorkDir = '/radio';
  const kMaxEntries = 60;

  const $ = (id) => document.getElementById(id);
  const page = {
    imageInput: $('image-input'),
    dropZone: $('drop-zone'),
    facts: $('image-facts'),
    fileName: $('file-name'),
    modelName: $('model-name'),
    commentRow: $('comment-row'),
    commentInput: $('comment-input'),
    commentStore: $('comment-store'),
    actions: $('actions'),
    csvInput: $('csv-input'),
    addForm: $('add-form'),
    addChannel: $('add-channel'),
    addFrequency: $('add-frequency'),
    diagnostics: $('diagnostics'),
    channelsArea: $('channels-area'),
    channelCount: $('channel-count'),
    table: $('channels'),
    coreVersion: $('core-version'),
  };

  let core = null;
  const state = {
    name: null,     // the file's own name, used for saving
    arg: null,      // the name as the core is given it
    header: [],     // column names of the export
    rows: new Map(),  // channel number text -> {line, cells, tr}
    marks: new Map(), // channel number text -> {kind, column, message}
    lists: [],      // per column: a datalist element or null
  };

  // ---- Bytes and text: one character per byte, so that every byte of a
  // name survives the trip through the page unchanged.
  function bytesToText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }

  function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      if (code > 255) return null;
      bytes[i] = code;
    }
    return bytes;
  }

  // ---- The core's CSV dialect: a field in double quotes takes a backslash
  // before a quote or a backslash; whatever follows the closing quote up to
  // the comma is ignored.
  function nextField(line, at) {
    const start = at;
    let text = '';
    let quoted = false;
    if (line[at] === '"') {
      quoted = true;
      ++at;
      while (at < line.length) {
        const c = line[at++];
        if (c === '\\') {
          if (at >= line.length) break;
          text += line[at++];
        } else if (c === '"' || c === '\r' || c === '\n') {
          break;
        } else {
          text += c;
        }
      }
    }
    let end = at;
    while (end < line.length && line[end] !== ',') ++end;
    if (!quoted) text = line.slice(start, end);
    return {field: {text, raw: line.slice(start, end), quoted}, next: end + 1};
  }

  function splitLine(line, count) {
    const fields = [];
    let at = 0;
    while (count === undefined ? at <= line.length : fields.length < count) {
      const {field, next} = nextField(line, Math.min(at, line.length));
      fields.push(field);
      at = next;
      if (count === undefined && at > line.length) break;
    }
    return fields;
  }

  function quoteField(text) { return '"' + text.replace(/[\\"]/g, '\\$&') + '"'; }

  function fieldFor(text, quoted) {
    return quoted || /[,"\\\r\n]/.test(text) ? quoteField(text) : text;
  }

  // ---- The core.
  function runCore(args, input) {
    const result = core.run(args, input || new Uint8Array(0));
    const lines = bytesToText(result.err).split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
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

  // ---- Diagnostics panel.
  const kChannelLine = /^\*\*\* Channel (-?\d+)(?:, field '([^']*)')?: (.*) \*\*\*$/;

  function addEntry(title, lines, pageNotes) {
    const entry = document.createElement('section');
    entry.className = 'entry';
    const heading = document.createElement('h3');
    heading.textContent = title;
    entry.append(heading);
    const list = document.createElement('ul');
    for (const line of lines) {
      const item = document.createElement('li');
      item.className = line.startsWith('***') ? 'problem' : 'info';
      const match = kChannelLine.exec(line);
      if (match && state.rows.has(match[1])) {
        const go = document.createElement('button');
        go.type = 'button';
        go.className = 'link';
        go.textContent = line;
        go.addEventListener('click', () => focusCell(match[1], columnIndex(match[2])));
        item.append(go);
      } else {
        item.textContent = line;
      }
      list.append(item);
    }
    for (const note of pageNotes || []) {
      const item = document.createElement('li');
      item.className = 'page-note';
      item.textContent = note;
      list.append(item);
    }
    entry.append(list);
    page.diagnostics.append(entry);
    while (page.diagnostics.children.length > kMaxEntries) page.diagnostics.firstChild.remove();
    page.diagnostics.scrollTop = page.diagnostics.scrollHeight;
  }

  function columnIndex(name) {
    if (name === undefined) return 1;
    const index = state.header.indexOf(name);
    return index < 0 ? 1 : index;
  }

  // Marks of the channel lines: "line skipped" refusals of an import and
  // values the export could not name.
  function markFrom(lines) {
    const marked = new Set();
    for (const line of lines) {
      const match = kChannelLine.exec(line);
      if (!match) continue;
      const kind = / line skipped$/.test(match[3]) ? 'refused' : 'unknown';
      state.marks.set(match[1], {kind, column: match[2], message: line});
      marked.add(match[1]);
    }
    return marked;
  }

  // ---- Export and table.
  function found(lines) {
    for (const line of lines) {
      const match = /^=== (.*?)(?: \('(.*)'\))? found ===$/.exec(line);
      if (match) return {model: match[1], comment: match[2] || ''};
    }
    return null;
  }

  // Exports the image and brings the table up to date. Returns the run.
  function refresh() {
    const run = runCore(['chanmill', state.arg]);
    if (run.code !== 0) return run;
    for (const [ch, mark] of state.marks) {
      if (mark.kind === 'unknown') state.marks.delete(ch);
    }
    markFrom(run.lines);
    const loaded = found(run.lines);
    if (loaded) {
      page.modelName.textContent = loaded.model;
      // A comment being typed stays until it is stored.
      const input = page.commentInput;
      if (input.value === (input.dataset.stored || '')) {
        input.value = loaded.comment;
      }
      input.dataset.stored = loaded.comment;
    }
    const lines = bytesToText(run.out).split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    const header = splitLine(lines[0] || '').map((f) => f.text);
    if (header.join(',') !== state.header.join(',')) {
      state.header = header;
      state.rows.clear();
      buildHead();
    }
    updateRows(lines.slice(1));
    updateLists();
    return run;
  }

  function buildHead() {
    const row = document.createElement('tr');
    state.header.forEach((name) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      row.append(th);
    });
    const last = document.createElement('th');
    last.scope = 'col';
    last.innerHTML = '<span class="visually-hidden">Erase</span>';
    row.append(last);
    page.table.tHead.replaceChildren(row);
    page.table.tBodies[0].replaceChildren();
    for (const list of state.lists) if (list) list.remove();
    state.lists = state.header.map(() => null);
  }

  function updateRows(lines) {
    const body = page.table.tBodies[0];
    const focus = focusedCell();
    const old = state.rows;
    const rows = new Map();
    let cursor = body.firstElementChild;
    for (const line of lines) {
      const cells = splitLine(line, state.header.length);
      const ch = cells[0].text;
      let row = old.get(ch);
      if (!row || row.line !== line) {
        row = {line, cells, tr: buildRow(ch, cells)};
      }
      rows.set(ch, row);
      if (row.tr === cursor) {
        cursor = cursor.nextElementSibling;
      } else {
        body.insertBefore(row.tr, cursor);
      }
    }
    while (cursor) {
      const next = cursor.nextElementSibling;
      cursor.remove();
      cursor = next;
    }
    state.rows = rows;
    for (const [ch, row] of rows) showMark(ch, row.tr);
    page.channelCount.textContent = `(${rows.size} in use)`;
    if (focus && (!document.activeElement || document.activeElement === document.body)) {
      focusCell(focus.ch, focus.column);
    }
    if (!body.querySelector('[tabindex="0"]')) {
      const first = body.querySelector('[data-column]');
      if (first) first.tabIndex = 0;
    }
  }

  function escapeHtml(text) {
    return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  }

  // Cells show text; one editor at a time is put into the cell being changed,
  // so that a thousand channels make a table that is quick to build.
  const rowTemplate = document.createElement('template');
  function buildRow(ch, cells) {
    const html = [`<tr data-ch="${escapeHtml(ch)}"><th scope="row">${escapeHtml(ch)}</th>`];
    for (let column = 1; column < cells.length; ++column) {
      html.push(`<td data-column="${column}" tabindex="-1">${escapeHtml(cells[column].text)}</td>`);
    }
    html.push(`<td><button type="button" class="erase" data-column="${cells.length}" ` +
              `tabindex="-1" aria-label="Erase channel ${escapeHtml(ch)}">Erase</button></td></tr>`);
    rowTemplate.innerHTML = html.join('');
    return rowTemplate.content.firstElementChild;
  }

  function showMark(ch, tr) {
    const mark = state.marks.get(ch);
    const kind = mark ? mark.kind : '';
    if ((tr.dataset.mark || '') === kind && !mark) return;
    tr.dataset.mark = kind;
    tr.classList.toggle('refused', kind === 'refused');
    tr.classList.toggle('unknown', kind === 'unknown');
    const th = tr.firstElementChild;
    th.querySelector('.mark')?.remove();
    for (const cell of tr.querySelectorAll('[aria-invalid]')) cell.removeAttribute('aria-invalid');
    if (!mark) return;
    const note = document.createElement('span');
    note.className = 'mark';
    note.title = mark.message;
    note.innerHTML = '<span aria-hidden="true"> ⚠</span>';
    const text = document.createElement('span');
    text.className = 'visually-hidden';
    text.textContent = ' ' + mark.message;
    note.append(text);
    th.append(note);
    const column = mark.column === undefined ? -1 : state.header.indexOf(mark.column);
    const cell = tr.querySelector(`td[data-column="${column}"]`);
    if (cell) cell.setAttribute('aria-invalid', 'true');
  }

  // Suggestions for the columns whose values are names from a fixed set:
  // the names the export has shown in that column (never a number, a quoted
  // text or a value the export could not name). Any other name can be typed.
  function updateLists() {
    const columns = state.header.length;
    for (let column = 1; column < columns; ++column) {
      const values = new Set();
      let listable = true;
      for (const row of state.rows.values()) {
        const cell = row.cells[column];
        if (cell.quoted || /^[-+]?\d+(\.\d+)?$/.test(cell.text) || cell.text === '') {
          listable = false;
          break;
        }
        const mark = state.marks.get(row.cells[0].text);
        if (mark && mark.kind === 'unknown' && mark.column === state.header[column]) continue;
        values.add(cell.text);
      }
      if (!listable || values.size === 0 || values.size > 120) continue;
      let list = state.lists[column];
      if (!list) {
        list = document.createElement('datalist');
        list.id = `values-${column}`;
        document.body.append(list);
        state.lists[column] = list;
      }
      const sorted = [...values].sort();
      if (list.dataset.values === sorted.join('\n')) continue;
      list.dataset.values = sorted.join('\n');
      list.replaceChildren(...sorted.map((value) => new Option(value, value)));
    }
  }

  // ---- Keyboard use of the table: one tab stop; the arrow keys, Home and
  // End move between cells; Enter, F2, typing or a double click opens the
  // cell's editor, where Enter stores the change and Escape takes it back.
  const editor = document.createElement('input');
  editor.type = 'text';
  editor.id = 'cell-editor';
  editor.autocomplete = 'off';
  editor.spellcheck = false;

  function focusedCell() {
    const active = document.activeElement;
    const cell = active === editor ? editor.parentElement : active;
    if (!cell || !page.table.contains(cell) || !cell.dataset.column) return null;
    return {ch: cell.closest('tr').dataset.ch, column: Number(cell.dataset.column)};
  }

  function cellAt(ch, column) {
    const row = state.rows.get(ch);
    if (!row) return null;
    return row.tr.querySelector(`[data-column="${column}"]`);
  }

  function focusCell(ch, column) {
    const cell = cellAt(ch, column);
    if (!cell) return;
    for (const other of page.table.tBodies[0].querySelectorAll('[tabindex="0"]')) {
      other.tabIndex = -1;
    }
    cell.tabIndex = 0;
    cell.focus();
  }

  function startEditing(cell, initial) {
    const tr = cell.closest('tr');
    const column = Number(cell.dataset.column);
    const stored = state.rows.get(tr.dataset.ch).cells[column].text;
    editor.dataset.stored = stored;
    editor.value = initial === undefined ? stored : initial;
    editor.size = Math.max(4, Math.min(stored.length + 2, 30));
    editor.setAttribute('aria-label', `${state.header[column]}, channel ${tr.dataset.ch}`);
    if (state.lists[column]) editor.setAttribute('list', state.lists[column].id);
    else editor.removeAttribute('list');
    cell.textContent = '';
    cell.append(editor);
    editor.focus();
    if (initial === undefined) editor.select();
  }

  // Takes the editor out of its cell, which shows `text` again (and takes
  // the focus first, when asked, so that the focus never falls to the page).
  let closing = false;
  function stopEditing(text, focus) {
    const cell = editor.parentElement;
    if (!cell) return null;
    closing = true;
    if (focus) cell.focus();
    editor.remove();
    closing = false;
    cell.textContent = text;
    return cell;
  }

  page.table.addEventListener('keydown', (event) => {
    const target = event.target;
    if (target === editor) {
      if (event.key === 'Enter') {
        event.preventDefault();
        commitEditor(true);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        stopEditing(editor.dataset.stored, true);
      }
      return;
    }
    if (!target.dataset || !target.dataset.column) return;
    const tr = target.closest('tr');
    const column = Number(target.dataset.column);
    const isCell = target.tagName === 'TD';
    if (isCell && (event.key === 'Enter' || event.key === 'F2')) {
      event.preventDefault();
      startEditing(target);
      return;
    }
    if (isCell && event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey &&
        event.key !== ' ') {
      event.preventDefault();
      startEditing(target, event.key);
      return;
    }
    let destination = null;
    switch (event.key) {
      case 'ArrowUp': destination = [tr.previousElementSibling, column]; break;
      case 'ArrowDown': destination = [tr.nextElementSibling, column]; break;
      case 'ArrowLeft': destination = [tr, column - 1]; break;
      case 'ArrowRight': destination = [tr, column + 1]; break;
      case 'Home': destination = [tr, 1]; break;
      case 'End': destination = [tr, state.header.length]; break;
      default: return;
    }
    const [row, to] = destination;
    event.preventDefault();
    if (!row || to < 1 || to > state.header.length) return;
    focusCell(row.dataset.ch, to);
  });

  page.table.addEventListener('focusin', (event) => {
    const target = event.target;
    if (!target.dataset || !target.dataset.column) return;
    for (const other of page.table.tBodies[0].querySelectorAll('[tabindex="0"]')) {
      if (other !== target) other.tabIndex = -1;
    }
    target.tabIndex = 0;
  });

  page.table.addEventListener('dblclick', (event) => {
    const cell = event.target.closest('td[data-column]');
    if (cell && !cell.contains(editor)) startEditing(cell);
  });

  // Leaving the editor stores its change too.
  editor.addEventListener('blur', () => {
    if (!closing && editor.parentElement) commitEditor(false);
  });

  page.table.addEventListener('click', (event) => {
    const button = event.target.closest('button.erase');
    if (button) eraseChannel(button.closest('tr').dataset.ch);
  });

  // ---- Changes: each one is an import of a CSV, as on the command line.
  function importCsv(title, bytes, extraArgs) {
    const run = runCore(['chanmill', state.arg, state.arg, ...(extraArgs || [])], bytes);
    const refused = markFrom(run.lines);
    const view = refresh();
    const notes = view.code === 0 ? [] : view.lines;
    addEntry(title, run.lines, notes);
    return {run, refused};
  }

  // A line of the CSV replaces the whole channel, so a changed cell goes in
  // with the rest of its row exactly as the export wrote it.
  function commitEditor(keepFocus) {
    const text = editor.value;
    const stored = editor.dataset.stored;
    const cell = stopEditing(text, keepFocus);
    if (!cell) return;
    const ch = cell.closest('tr').dataset.ch;
    const column = Number(cell.dataset.column);
    if (text !== stored) commitCell(ch, column, text);
    const now = cellAt(ch, column);
    if (now) {
      if (now === cell) cell.textContent = stored;  // refused: the row is as it was
      if (keepFocus) focusCell(ch, column);
    }
  }

  function commitCell(ch, column, text) {
    const row = state.rows.get(ch);
    const name = state.header[column];
    const line = row.cells
        .map((cell, i) => (i === column ? fieldFor(text, cell.quoted) : cell.raw))
        .join(',');
    const bytes = textToBytes(state.header.join(',') + '\n' + line + '\n');
    if (!bytes) {
      addEntry(`Channel ${ch}, ${name}`, [],
               ['Only characters of one byte each (Latin-1) can be stored; nothing changed.']);
      return;
    }
    const {run, refused} = importCsv(`Channel ${ch}, ${name}: "${text}"`, bytes);
    if (run.code === 0 && !refused.has(ch)) state.marks.delete(ch);
    const tr = state.rows.get(ch)?.tr;
    if (tr) showMark(ch, tr);
  }

  function eraseChannel(ch) {
    const bytes = textToBytes(`${state.header[0]}\n${ch}\n`);
    const {run} = importCsv(`Erase channel ${ch}`, bytes);
    if (run.code === 0) state.marks.delete(ch);
    const next = page.table.tBodies[0].querySelector('[data-column]');
    if (next && !page.table.contains(document.activeElement)) next.tabIndex = 0;
  }

  function frequencyColumn() {
    const index = state.header.findIndex((name, i) => i > 0 && /freq/i.test(name) &&
                                                      !/(tx|offset|transmit)/i.test(name));
    return index < 0 ? 1 : index;
  }

  page.addForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const ch = page.addChannel.value.trim();
    const frequency = page.addFrequency.value.trim();
    if (state.rows.has(ch)) {
      addEntry(`Add channel ${ch}`, [],
               [`Channel ${ch} is in use: change its row, or erase it first.`]);
      return;
    }
    const column = state.header[frequencyColumn()];
    const bytes = textToBytes(`${state.header[0]},${column}\n${fieldFor(ch, false)},` +
                              `${fieldFor(frequency, false)}\n`);
    if (!bytes) return;
    const {run, refused} = importCsv(`Add channel ${ch}`, bytes);
    if (run.code === 0 && !refused.has(ch) && state.rows.has(ch)) {
      page.addChannel.value = suggestChannel();
      page.addFrequency.value = '';
      focusCell(ch, 1);
    }
  });

  function suggestChannel() {
    const used = [...state.rows.keys()].map(Number).filter((n) => Number.isInteger(n));
    let n = used.length ? Math.min(...used) : 0;
    const taken = new Set(used);
    while (taken.has(n)) ++n;
    return String(n);
  }

  page.commentStore.addEventListener('click', () => {
    const comment = page.commentInput.value;
    // Like a comment typed on the command line, it reaches the core as UTF-8.
    const header = textToBytes(state.header[0] + '\n');
    importCsv(`Store comment "${comment}"`, header, [comment]);
  });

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

  $('save-image').addEventListener('click', () => {
    const bytes = core.FS.readFile(state.arg);
    download(bytes, state.name, 'application/octet-stream');
    addEntry(`Save ${state.name}`, [], [`Saved as ${state.name} (${bytes.length} bytes).`]);
  });

  $('download-csv').addEventListener('click', () => {
    const run = runCore(['chanmill', state.arg]);
    addEntry(`Download CSV (radio columns)`, run.lines);
    if (run.code === 0) download(run.out, `${baseName()}.csv`, 'text/csv');
  });

  // The generic layout comes from the core's --format=chirp export; a core
  // that does not know the option says so in the diagnostics.
  $('download-generic').addEventListener('click', () => {
    const run = runCore(['chanmill', '--format=chirp', state.arg]);
    addEntry(`Download CSV (generic layout)`, run.lines,
             run.code === 0 ? [] : ['No generic CSV was written.']);
    if (run.code === 0) download(run.out, `${baseName()}-generic.csv`, 'text/csv');
  });

  async function openImage(file) {
    const started = performance.now();
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (state.arg) {
      try { core.FS.unlink(state.arg); } catch (e) { /* already gone */ }
    }
    state.name = file.name;
    // A name that starts with a dash must not read as an option.
    state.arg = file.name.startsWith('-') ? './' + file.name : file.name;
    state.marks.clear();
    page.commentInput.value = '';
    delete page.commentInput.dataset.stored;
    state.header = [];
    state.rows.clear();
    core.FS.writeFile(state.arg, bytes);
    const run = refresh();
    addEntry(`Open ${file.name}`, run.lines);
    const ok = run.code === 0;
    page.fileName.textContent = file.name;
    page.facts.hidden = !ok;
    page.commentRow.hidden = !ok;
    page.actions.hidden = !ok;
    page.channelsArea.hidden = !ok;
    // How long reading, loading and showing took, up to the next painted
    // frame, for measurements.
    await new Promise((shown) => requestAnimationFrame(() => setTimeout(shown)));
    document.body.dataset.openMs = (performance.now() - started).toFixed(1);
    document.body.dataset.loaded = ok ? file.name : '';
    if (!ok) {
      try { core.FS.unlink(state.arg); } catch (e) { /* never written */ }
      state.name = state.arg = null;
      return;
    }
    page.addChannel.value = suggestChannel();
  }

  async function importFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    importCsv(`Import ${file.name}`, bytes);
  }

  page.imageInput.addEventListener('change', () => {
    const file = page.imageInput.files[0];
    if (file) openImage(file).finally(() => { page.imageInput.value = ''; });
  });

  page.csvInput.addEventListener('change', () => {
    const file = page.csvInput.files[0];
    if (file) importFile(file).finally(() => { page.csvInput.value = ''; });
  });

  // A dropped CSV file is imported into the open image; anything else is
  // opened as a radio file.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    page.dropZone.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => page.dropZone.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    page.dropZone.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (!file || !core) return;
    if (/\.csv$/i.test(file.name) && state.arg) importFile(file);
    else openImage(file);
  });

  // ---- Start.
  page.imageInput.disabled = true;
  createChanmill().then((module) => {
    core = module;
    core.FS.mkdir(kWorkDir);
    core.FS.chdir(kWorkDir);
    runCore(['chanmill']);  // the banner, for the footer
    page.imageInput.disabled = false;
    document.body.dataset.ready = 'true';
  }, (error) => {
    page.coreVersion.textContent = 'The converter could not be started: ' + error;
  });
})();
