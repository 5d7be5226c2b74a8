// Rows in from elsewhere: an imported CSV file or pasted rows go through a
// preview (the command line's dry run), applied only when confirmed, as one
// step; and rows out through the clipboard as a spreadsheet takes them.
'use strict';

(function (chanmill) {
  const {csv, core, view, diagnostics, placing} = chanmill;
  const {$, els, state, grid} = view;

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

  // The first channel a placed row goes to: the active row's.
  function startChannel() {
    const active = grid.active && Number(grid.active.ch);
    return Number.isInteger(active) ? active : core.channels().first;
  }

  // The CSV as the chosen place puts its rows.
  function placedInput() {
    const {bytes} = pendingImport;
    const mode = placeChoice();
    if (mode === 'numbers') return bytes;
    const {first, count} = core.channels();
    const placed = placing.place(placing.textOf(bytes), {
      mode, start: startChannel(), channelName: state.header[0],
      isFree: (n) => n >= first + count || !state.byKey.has(String(n)),
    });
    return csv.textToBytes(placed.text);
  }

  function placeChoice() {
    return document.querySelector('input[name="import-place"]:checked').value;
  }

  // The choices a CSV allows: rows that carry no channel number cannot go by
  // them; rows of the generic layout go by their Location.
  function offerPlaces(bytes) {
    const layout = placing.layoutOf(placing.textOf(bytes), state.header[0]);
    const radio = (value) => document.querySelector(`input[name="import-place"][value="${value}"]`);
    const start = startChannel();
    $('import-place-from').textContent = `From channel ${start} on (the selected row), over what ` +
                                         'is there';
    $('import-place-free').textContent = `Into free channels, from channel ${start} on`;
    radio('numbers').disabled = layout === 'none';
    radio('from').disabled = radio('free').disabled = layout === 'generic';
    radio(layout === 'none' ? 'from' : 'numbers').checked = true;
    const note = $('import-place-note');
    note.hidden = layout === 'radio';
    note.textContent = layout === 'none' ? `These rows carry no channel number (no ${state.header[0]} column).`
        : 'Rows of the generic layout go to the channels their Location names.';
  }

  function runPreview() {
    const {title} = pendingImport;
    const options = $('import-erase-missing').checked ? ['--erase-missing'] : [];
    const run = core.preview(placedInput(), options);
    const report = reportOf(csv.bytesToText(run.out));
    // Refusals and warnings in plain words from the outcomes; the command
    // line's own lines under Notes.
    const said = diagnostics.outcomeItems(run.outcomes, pendingImport.file);
    const problems = said.filter((o) => o.kind === 'refused');
    const warnings = said.filter((o) => o.kind !== 'refused');
    const notes = core.messagesOf(run.lines).filter((m) => !/^=== .* found ===$/.test(m));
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
    const ok = core.written.has(run.code);
    if (ok) {
      sections.push(reportSection('Changed', changed));
      sections.push(reportSection('Added', simple('added')));
      sections.push(reportSection('Erased', simple('erased')));
    }
    sections.push(reportSection('Refused', problems.map((o) => line(o.text, 'problem'))));
    if (warnings.length) sections.push(reportSection('Stored with a warning', warnings.map((o) => line(o.text, 'info'))));
    sections.push(reportSection('The converter\'s own words',
                                notes.map((m) => line(m, m.startsWith('***') ? 'problem' : 'info')), !ok));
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
    if (!state.name) return;
    pendingImport = {title, bytes, file};
    $('import-erase-missing').checked = false;
    offerPlaces(bytes);
    runPreview();
    $('import-dialog').showModal();
    $('import-cancel').focus();
  }

  $('import-erase-missing').addEventListener('change', () => { if (pendingImport) runPreview(); });
  $('import-place').addEventListener('change', () => { if (pendingImport) runPreview(); });

  $('import-apply').addEventListener('click', () => {
    if (!pendingImport) return;
    const {title, file} = pendingImport;
    const input = placedInput();
    const options = $('import-erase-missing').checked ? ['--erase-missing'] : [];
    pendingImport = null;
    $('import-dialog').close();
    chanmill.changes.change(`Import ${title}`, input, {options, ownLines: !file});
    grid.focus();
  });

  $('import-cancel').addEventListener('click', () => {
    pendingImport = null;
    $('import-dialog').close();
  });
  $('import-dialog').addEventListener('close', () => { pendingImport = null; });

  async function importFile(file) {
    if (!state.name) {
      diagnostics.addEntry(`Import ${file.name}`, [], ['Open a radio file first: a CSV file is imported into the open image.']);
      return;
    }
    previewImport(file.name, new Uint8Array(await file.arrayBuffer()), true);
  }

  // ---- Rows through the clipboard.

  function rowsForCopy() {
    const rows = grid.selectedRows();
    if (rows.length) return rows;
    const active = grid.active && state.byKey.get(grid.active.ch);
    return active ? [active] : [];
  }

  // Names and call signs go without the blanks that pad them to their
  // length: a sheet keeps them as typed, and they come back padded.
  function copyTexts(rows) {
    const cellText = (cell, i) => (state.columns[i].width ? cell.text.replace(/ +$/, '') : cell.text);
    return {
      tsv: csv.toTsv([state.header, ...rows.map((row) => row.cells.map(cellText))]),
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
    els.cellStatus.textContent = `Copied ${rows.length} row${rows.length > 1 ? 's' : ''}.`;
  });

  $('copy-rows').addEventListener('click', async () => {
    const rows = rowsForCopy();
    if (!rows.length) return;
    try {
      await navigator.clipboard.writeText(copyTexts(rows).tsv);
      els.cellStatus.textContent = `Copied ${rows.length} row${rows.length > 1 ? 's' : ''}.`;
    } catch (e) {
      els.cellStatus.textContent = 'The browser did not allow copying: use Ctrl+C in the grid.';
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
    if (!state.name || !text) return;
    const trimmed = text.replace(/\r?\n$/, '');
    if (!/[\t\r\n]/.test(trimmed) && grid.active) {
      const rows = rowsForCopy();
      chanmill.changes.setColumn(grid.active.column, trimmed, rows.map((row) => row.ch), 'Paste');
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

  chanmill.preview = {importFile, pasteText};
})(self.chanmill = self.chanmill || {});
