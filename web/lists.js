// The radio's lists beside its channels, in a tab of their own: the repeater
// list DR mode picks from (grouped by its groups), the MY and UR call signs,
// the repeater call signs and the bank names, each as the command line's
// `--list=` export and import. Every change is an import of the list's CSV,
// one step of the image's history, so the bytes saved are those the command
// line writes. Nothing here knows a list's fields: the columns, their values
// and widths come from the core.
'use strict';

(function (chanmill) {
  const {csv, core, view, diagnostics, Grid} = chanmill;
  const {$} = view;

  // The lists in the order the picker offers them.
  const kLists = [
    {kind: 'repeaters', label: 'Repeater list'},
    {kind: 'mycalls', label: 'MY call signs'},
    {kind: 'urcalls', label: 'UR call signs'},
    {kind: 'rptcalls', label: 'Repeater call signs'},
    {kind: 'banks', label: 'Bank names'},
  ];
  // The repeater list's rows have no number of their own: the grid numbers
  // them by their place in the list.
  const kPlace = '#';

  const els = {
    tabChannels: $('tab-channels'),
    tabLists: $('tab-lists'),
    views: $('views'),
    channels: $('editor'),
    panel: $('lists-editor'),
    kind: $('list-kind'),
    count: $('list-count'),
    filter: $('list-filter'),
    selection: $('list-selection'),
    help: $('list-column-help'),
    status: $('list-cell-status'),
  };

  const list = {
    kinds: [],      // the lists the open model keeps
    kind: null,     // the one shown
    header: [],     // the export's header
    lines: [],      // the export's rows, as written
    rows: [],       // the grid's rows: {ch (key), line, cells}
    byKey: new Map(),
    columns: [],
    pending: null,  // an import waiting for its preview to be confirmed
  };

  const grid = new Grid({scroll: $('list-scroll'), table: $('list-grid'), status: els.status,
                         prefix: 'list-'}, {
    commit: (key, column, text) => commitCell(key, column, text),
    refusedEdit: (message) => diagnostics.addEntry('Edit not stored', [], [message]),
    erase: () => removeSelected(),
    changed: () => showSelection(),
  });

  const repeaters = () => list.kind === 'repeaters';
  const option = () => `--list=${list.kind}`;

  // The lists the model keeps: those the core knows columns of.
  function keptKinds() { return kLists.filter((l) => core.listColumns(l.kind).length > 0); }

  function rowsOf(run) {
    const lines = csv.linesOf(csv.bytesToText(run.out).replace(/\r/g, ''));
    list.header = csv.splitLine(lines[0] || '').map((f) => f.text);
    list.lines = lines.slice(1);
    const width = list.header.length + (repeaters() ? 1 : 0);
    list.rows = list.lines.map((line, i) =>
      repeaters() ? new csv.Row(String(i + 1), `${i + 1},${line}`, width)
                  : new csv.Row(csv.splitLine(line)[0].text, line, width));
    list.byKey = new Map(list.rows.map((row) => [row.ch, row]));
  }

  function loadColumns() {
    const described = core.listColumns(list.kind);
    const names = repeaters() ? [kPlace, ...list.header] : list.header;
    list.columns = names.map((name) => {
      const info = described.find((c) => c.name === name) ||
                   {values: [], width: 0, accepts: name === kPlace ? 'the row\'s place in the list' : ''};
      return {name, values: info.values, width: info.width, accepts: info.accepts,
              help: info.accepts ? `This radio takes ${info.accepts}.` : ''};
    });
    grid.setColumns(list.columns);
  }

  // Shows the list the picker names, as the core exports it now.
  function refresh(columnsToo = false) {
    if (!list.kind) return;
    const run = core.exportCsv([option()]);
    if (run.code !== 0) {
      diagnostics.addEntry(`Export ${list.kind}`, run.lines);
      return;
    }
    rowsOf(run);
    if (columnsToo) loadColumns();
    grid.setRows(list.rows, null);
    showSelection();
  }

  function showSelection() {
    const selected = grid.selectedRows().length;
    els.selection.textContent = `${selected} row${selected === 1 ? '' : 's'} selected`;
    for (const id of ['list-move', 'list-remove']) $(id).disabled = selected === 0;
    const shown = grid.view.length;
    els.count.textContent = shown === list.rows.length
        ? `(${list.rows.length} in use)` : `(${list.rows.length} in use, ${shown} shown)`;
    const active = grid.active;
    const column = list.columns[grid.headActive ?? (active ? active.column : -1)];
    els.help.textContent = column ? `${column.name}: ${column.help}` : '';
  }

  function choose(kind) {
    list.kind = kind;
    els.panel.classList.toggle('repeaters', repeaters());
    $('list-add-at-label').textContent = repeaters() ? 'Group' : kind === 'banks' ? 'Bank' : 'No';
    $('list-add-text-label').textContent =
        repeaters() || kind !== 'banks' ? 'Call sign' : 'Name';
    grid.filterText = '';
    els.filter.value = '';
    refresh(true);
  }

  // A newly opened image: which lists it keeps; the tab where it keeps any.
  function opened() {
    list.kinds = keptKinds();
    els.views.hidden = list.kinds.length === 0;
    els.tabLists.textContent = list.kinds.some((l) => l.kind === 'repeaters')
        ? 'Repeater list' : 'Call-sign lists';
    els.kind.replaceChildren(...list.kinds.map((l) => new Option(l.label, l.kind)));
    list.kind = null;
    list.rows = [];
    list.byKey = new Map();
    grid.setRows([], null);
    showTab(false);
  }

  function showTab(lists) {
    els.tabChannels.setAttribute('aria-selected', String(!lists));
    els.tabLists.setAttribute('aria-selected', String(lists));
    els.tabChannels.tabIndex = lists ? -1 : 0;
    els.tabLists.tabIndex = lists ? 0 : -1;
    els.channels.hidden = lists;
    els.panel.hidden = !lists;
    if (lists && !list.kind && list.kinds.length) choose(list.kinds[0].kind);
  }

  // An import of the list: the command line's `--list=KIND NAME NAME < CSV`,
  // one step of the history. Returns the run.
  function change(label, text, options = []) {
    const result = chanmill.changes.change(label, csv.textToBytes(text),
                                           {options: [option(), ...options]});
    return result.run;
  }

  // The first refusal or failure of a run, or null when it stored all.
  function problemOf(run) {
    if (run.ranges && run.code === 0) return null;
    const message = core.messagesOf(run.lines).find((m) => m.startsWith('***'));
    return message || 'Not stored: see the diagnostics.';
  }

  // The header and the rows, as the export wrote them, with a few changed.
  function csvOf(lines) { return [list.header.join(','), ...lines].join('\r\n') + '\r\n'; }

  function editedLine(line, column, text) {
    const cells = csv.splitLine(line, list.header.length);
    return cells.map((cell, i) => (i === column ? csv.fieldFor(text, cell.quoted) : cell.raw)).join(',');
  }

  // A repeater list's import replaces the groups it names: a change goes in
  // as the whole list (--erase-missing), so that a row may leave its group.
  function changeList(label, lines) { return change(label, csvOf(lines), ['--erase-missing']); }

  function commitCell(key, column, text) {
    const row = list.byKey.get(key);
    if (!row) return 'The row is gone.';
    const name = list.columns[column].name;
    if (repeaters()) {
      if (column === 0) return 'The place follows the list: move rows by their group.';
      const place = Number(key) - 1;
      const lines = list.lines.slice();
      lines[place] = editedLine(lines[place], column - 1, text);
      return problemOf(changeList(`Repeater ${key}, ${name}: "${text}"`, lines));
    }
    const line = editedLine(list.lines[list.rows.indexOf(row)], column, text);
    return problemOf(change(`${rowName(key)}, ${name}: "${text}"`, csvOf([line])));
  }

  function rowName(key) {
    const label = kLists.find((l) => l.kind === list.kind).label;
    return `${label} ${key}`;
  }

  function selectedKeys() { return grid.selectedRows().map((row) => row.ch); }

  function removeSelected() {
    const keys = selectedKeys();
    if (!keys.length) return;
    if (repeaters()) {
      const gone = new Set(keys.map((k) => Number(k) - 1));
      changeList(`Remove ${keys.length} repeater${keys.length > 1 ? 's' : ''}`,
                 list.lines.filter((_, i) => !gone.has(i)));
    } else {
      change(`Clear ${rowName(keys.join(', '))}`, `${list.header[0]}\r\n${keys.join('\r\n')}\r\n`);
    }
    grid.focus();
  }

  // The selected repeaters into another group, at its end.
  function moveSelected() {
    const group = $('list-move-group').value.trim();
    const keys = selectedKeys();
    if (!keys.length || !group) return;
    const moved = new Set(keys.map((k) => Number(k) - 1));
    const nameColumn = list.header.indexOf('Group Name');
    const named = list.lines.find((line, i) => !moved.has(i) &&
                                  csv.splitLine(line)[0].text === group);
    const groupName = named ? csv.splitLine(named)[nameColumn].raw : '';
    const lines = list.lines.filter((_, i) => !moved.has(i));
    for (const i of [...moved].sort((a, b) => a - b)) {
      lines.push(editedLine(editedLine(list.lines[i], 0, group), nameColumn, groupName));
    }
    changeList(`Move ${keys.length} repeater${keys.length > 1 ? 's' : ''} to group ${group}`, lines);
  }

  // A repeater: into a group (after its rows, with its name) with its call
  // sign; a slot: its number (a bank its letter) and its text.
  function addRow() {
    const at = $('list-add-at').value.trim();
    const text = $('list-add-text').value;
    if (!at) return;
    if (repeaters()) {
      const cells = list.header.map(() => '');
      cells[0] = at;
      const same = list.lines.find((line) => csv.splitLine(line)[0].text === at);
      const nameColumn = list.header.indexOf('Group Name');
      if (same) cells[nameColumn] = csv.splitLine(same)[nameColumn].raw;
      cells[list.header.indexOf('Repeater Call Sign')] = csv.fieldFor(text, false);
      changeList(`Add repeater ${text} to group ${at}`, [...list.lines, cells.join(',')]);
      return;
    }
    const column = list.header.length - (list.kind === 'mycalls' ? 2 : 1);
    const cells = list.header.map(() => '');
    cells[0] = at;
    cells[column] = csv.fieldFor(text, false);
    change(`${rowName(at)}: "${text}"`, csvOf([cells.join(',')]));
  }

  function exportList() {
    const run = core.exportCsv([option()]);
    diagnostics.addEntry(`Export CSV (${list.kind})`, run.lines);
    if (run.code !== 0) return;
    const base = view.state.name.replace(/\.[^.]*$/, '') || view.state.name;
    const url = URL.createObjectURL(new Blob([run.out], {type: 'text/csv'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = `${base}-${list.kind}.csv`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // An imported CSV: the command line's dry run first, applied on confirmation.
  function previewImport() {
    const {title, bytes} = list.pending;
    const options = [option()];
    if ($('list-import-erase-missing').checked) options.push('--erase-missing');
    const run = core.preview(bytes, options);
    $('list-import-heading').textContent = `Import preview: ${title}`;
    $('list-import-report').textContent = csv.bytesToText(run.out);
    const problems = core.messagesOf(run.lines).filter((m) => m.startsWith('***'));
    $('list-import-problems').replaceChildren(...problems.map((m) => {
      const item = document.createElement('li');
      item.textContent = m;
      return item;
    }));
    $('list-import-apply').disabled = run.code !== 0 && run.code !== 5;
  }

  async function importFile(file) {
    list.pending = {title: file.name, bytes: new Uint8Array(await file.arrayBuffer())};
    $('list-import-erase-missing').checked = false;
    previewImport();
    $('list-import-dialog').showModal();
  }

  function applyImport() {
    const {title, bytes} = list.pending;
    const options = [option()];
    if ($('list-import-erase-missing').checked) options.push('--erase-missing');
    chanmill.changes.change(`Import ${title}`, bytes, {options});
    $('list-import-dialog').close();
    list.pending = null;
  }

  els.tabChannels.addEventListener('click', () => showTab(false));
  els.tabLists.addEventListener('click', () => showTab(true));
  els.views.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    const toLists = event.key === 'ArrowRight';
    showTab(toLists);
    (toLists ? els.tabLists : els.tabChannels).focus();
  });
  els.kind.addEventListener('change', () => choose(els.kind.value));
  els.filter.addEventListener('input', () => grid.setFilter(els.filter.value));
  $('list-remove').addEventListener('click', removeSelected);
  $('list-move').addEventListener('click', moveSelected);
  $('list-add').addEventListener('submit', (event) => {
    event.preventDefault();
    addRow();
  });
  $('list-export').addEventListener('click', exportList);
  $('list-csv-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) importFile(file);
  });
  $('list-import-erase-missing').addEventListener('change', previewImport);
  $('list-import-apply').addEventListener('click', applyImport);
  $('list-import-cancel').addEventListener('click', () => $('list-import-dialog').close());

  // The image changed (an edit, an import, undo or redo): the list shown follows.
  function changed() { if (!els.panel.hidden) refresh(); }

  chanmill.lists = {opened, changed, showTab};
})(self.chanmill = self.chanmill || {});
