// The channel grid: a table that draws only the rows in view (so an edit or a
// scroll costs the same with 10 channels or 1,000), with a sticky header and
// channel column, sorting and filtering of the view, row selection, and one
// cell editor at a time. It shows rows and reports what the user asks for;
// the page around it runs every change through the core.
'use strict';

(function (chanmill) {
  const kOverscan = 4;  // rows drawn beyond the view, above and below

  // The number a cell starts with, for sorting (146.520000, 12.5kHz, 023).
  function numberOf(text) {
    return /^\s*[-+]?(\d|\.\d)/.test(text) ? parseFloat(text) : NaN;
  }

  const collator = new Intl.Collator(undefined, {numeric: true});

  class Grid {
    // host: {commit(ch, column, text) -> a message when nothing was stored,
    //        refusedEdit(message), erase(), changed() (selection, active cell
    //        or view)}
    // elements: {scroll, table, status, prefix}: `prefix` begins the ids of
    // the grid's cells and editor, so that two grids can share the page.
    constructor(elements, host) {
      this.prefix = elements.prefix || '';
      this.scroll = elements.scroll;
      this.table = elements.table;
      this.status = elements.status;
      this.host = host;
      this.head = this.table.tHead;
      this.body = this.table.tBodies[0];
      this.columns = [];          // [{name, values, width, help}]
      this.rows = [];             // in channel order: {ch, line, cells}
      this.byKey = new Map();     // ch -> row
      this.view = [];             // the rows shown, filtered and sorted
      this.viewIndex = new Map(); // ch -> index in the view
      this.rendered = new Map();  // ch -> {row, tr, index, mark}
      this.pool = [];             // row elements out of view, for reuse
      this.colWidths = [];
      this.marks = new Map();     // ch -> {kind, column, message}
      this.selected = new Set();
      this.anchor = null;
      this.active = null;         // {ch, column}
      this.headActive = null;     // the column whose header is active, or null
      this.filterText = '';
      this.sortColumn = -1;
      this.sortDescending = false;
      this.rowHeight = 0;
      this.headHeight = 0;
      // The scroll position and height of the view, kept from the scroll and
      // resize events, so that drawing never waits for a layout.
      this.viewTop = 0;
      this.viewHeight = 600;
      this.viewLeft = 0;
      this.viewWidth = 800;
      this.editor = null;         // {element, cell, ch, column, stored}
      this.spacers = [this.spacer(), this.spacer()];
      this.frame = 0;
      this.listen();
    }

    spacer() {
      const tr = document.createElement('tr');
      tr.className = 'spacer';
      tr.setAttribute('aria-hidden', 'true');
      tr.append(document.createElement('td'));
      return tr;
    }

    // ---- Data.

    setColumns(columns) {
      this.columns = columns;
      this.sortColumn = -1;
      this.active = null;
      this.headActive = null;
      this.selected.clear();
      this.anchor = null;
      this.rendered.clear();
      this.pool = [];
      this.body.replaceChildren();
      this.buildHead();
      this.applyWidths();
      this.table.setAttribute('aria-colcount', String(columns.length));
      for (const spacer of this.spacers) spacer.firstChild.colSpan = columns.length;
      this.rowHeight = 0;
      this.headHeight = 0;
      this.scroll.scrollTop = 0;
      this.viewTop = 0;
    }

    // The rows after a change, in channel order; `changed` holds the channel
    // numbers whose lines differ from before (null: all of them). `replaced`:
    // the new rows when the channels stayed the same and only their rows
    // changed in place, so that an edit costs the same with any number of
    // channels.
    setRows(rows, changed, replaced = null) {
      this.rows = rows;
      if (replaced) {
        for (const row of replaced) this.byKey.set(row.ch, row);
      } else {
        this.byKey = new Map(rows.map((row) => [row.ch, row]));
        for (const ch of [...this.selected]) if (!this.byKey.has(ch)) this.selected.delete(ch);
      }
      this.updateView(replaced !== null);
    }

    // The marks of refused and unnamed values; drawn with the next rows.
    setMarks(marks) { this.marks = new Map(marks); }

    // The rows shown: those holding the filter text, in the sorted order.
    updateView(sameKeys = false) {
      const needle = this.filterText.toLowerCase();
      const plain = !needle && this.sortColumn < 0;
      if (plain && sameKeys && this.view === this.rows) {
        this.render();
        this.host.changed();
        return;
      }
      let view = needle ? this.rows.filter((row) => this.searchText(row).includes(needle))
                        : plain ? this.rows : this.rows.slice();
      if (this.sortColumn >= 0) {
        // Numbers as numbers, other texts as a person reads them; rows alike
        // stay in channel order.
        const column = this.sortColumn;
        const sign = this.sortDescending ? -1 : 1;
        const keys = new Map(this.rows.map((row, i) => {
          const text = row.cells[column].text;
          return [row, {text: text.trim(), number: numberOf(text), order: i}];
        }));
        view = view.sort((a, b) => {
          const x = keys.get(a), y = keys.get(b);
          const c = !isNaN(x.number) && !isNaN(y.number) ? x.number - y.number
                                                         : collator.compare(x.text, y.text);
          return sign * c || x.order - y.order;
        });
      }
      this.view = view;
      this.viewIndex = new Map(view.map((row, i) => [row.ch, i]));
      this.table.setAttribute('aria-rowcount', String(view.length + 1));
      if (this.active && !this.byKey.has(this.active.ch)) this.active = null;
      if (!this.active && view.length) this.active = {ch: view[0].ch, column: 1};
      this.render();
      this.host.changed();
    }

    searchText(row) {
      if (row.search === undefined) row.search = row.line.toLowerCase();
      return row.search;
    }

    setFilter(text) {
      this.filterText = text;
      this.updateView();
    }

    sortBy(column) {
      if (this.sortColumn !== column) {
        this.sortColumn = column;
        this.sortDescending = false;
      } else if (!this.sortDescending) {
        this.sortDescending = true;
      } else {
        this.sortColumn = -1;
      }
      this.updateSortMarks();
      this.updateView();
    }

    // ---- Selection and the active cell.

    selectedRows() { return this.view.filter((row) => this.selected.has(row.ch)); }

    select(chs, anchor) {
      this.selected = new Set(chs);
      if (anchor !== undefined) this.anchor = anchor;
      this.paintSelection();
      this.host.changed();
    }

    rangeBetween(a, b) {
      const i = this.viewIndex.get(a), j = this.viewIndex.get(b);
      if (i === undefined || j === undefined) return [b];
      return this.view.slice(Math.min(i, j), Math.max(i, j) + 1).map((row) => row.ch);
    }

    setActive(ch, column, reveal = true) {
      if (!this.byKey.has(ch)) return;
      column = Math.max(1, Math.min(this.columns.length - 1, column));
      this.active = {ch, column};
      this.headActive = null;
      if (reveal) this.reveal(ch, column);
      this.render();
      this.host.changed();
    }

    // Makes `ch`'s row and the column visible by scrolling the least.
    reveal(ch, column) {
      const index = this.viewIndex.get(ch);
      this.measure();
      if (index === undefined || !this.rowHeight) return;
      const top = this.headHeight + index * this.rowHeight;
      if (top < this.viewTop + this.headHeight) {
        this.scrollTo(top - this.headHeight);
      } else if (top + this.rowHeight > this.viewTop + this.viewHeight) {
        this.scrollTo(top + this.rowHeight - this.viewHeight);
      }
      const stuck = this.colWidths[0] || 0;
      if (column < this.colWidths.length) {
        let left = 0;
        for (let c = 0; c < column; ++c) left += this.colWidths[c];
        const width = this.colWidths[column];
        if (left - stuck < this.viewLeft) {
          this.scroll.scrollLeft = this.viewLeft = Math.max(0, left - stuck);
        } else if (left + width > this.viewLeft + this.viewWidth) {
          this.scroll.scrollLeft = this.viewLeft = left + width - this.viewWidth;
        }
      }
    }

    scrollTo(top) {
      this.scroll.scrollTop = top;
      this.viewTop = Math.max(0, top);
    }

    focus() { this.table.focus({preventScroll: true}); }

    // ---- Drawing.

    buildHead() {
      const cols = this.columns.map(() => document.createElement('col'));
      this.table.querySelector('colgroup').replaceChildren(...cols);
      const row = document.createElement('tr');
      row.setAttribute('aria-rowindex', '1');
      this.columns.forEach((column, i) => {
        const th = document.createElement('th');
        th.scope = 'col';
        th.id = `${this.prefix}head-${i}`;
        const button = document.createElement('button');
        button.type = 'button';
        button.tabIndex = -1;
        button.dataset.sort = String(i);
        button.textContent = column.name;
        if (column.help) button.title = column.help;
        th.append(button);
        row.append(th);
      });
      this.head.replaceChildren(row);
      this.textWidths = this.columns.map((column) =>
          Math.max(0, ...column.values.map((value) => value.length)));
      this.updateSortMarks();
    }

    updateSortMarks() {
      this.head.querySelectorAll('th').forEach((th, i) => {
        if (i === this.sortColumn) {
          th.setAttribute('aria-sort', this.sortDescending ? 'descending' : 'ascending');
        } else {
          th.removeAttribute('aria-sort');
        }
      });
    }

    // Column widths follow the longest text of each column drawn so far (cells
    // are monospaced), the column's value list and its text width; they only
    // grow, so that drawing other rows rarely moves a column.
    widen(rows) {
      let grown = false;
      for (const row of rows) {
        const cells = row.cells;
        for (let i = 0; i < cells.length; ++i) {
          if (cells[i].text.length > this.textWidths[i]) {
            this.textWidths[i] = cells[i].text.length;
            grown = true;
          }
        }
      }
      if (grown) this.applyWidths();
    }

    applyWidths() {
      if (!this.em) this.em = parseFloat(getComputedStyle(this.table).fontSize) || 14;
      const em = this.em;
      const ch = em * 0.6;
      const cols = this.table.querySelectorAll('col');
      this.colWidths = this.columns.map((column, i) => {
        const text = Math.max(this.textWidths[i], column.width || 0, 3);
        const longestWord = Math.max(...column.name.split(/\s+/).map((w) => w.length));
        const px = Math.ceil(Math.max(text * ch + 1.2 * em, longestWord * em * 0.62 + 1.6 * em,
                                      i === 0 ? 4.5 * em : 0));
        if (cols[i]) cols[i].style.width = `${px}px`;
        return px;
      });
      this.table.style.width = `${this.colWidths.reduce((a, b) => a + b, 0)}px`;
    }

    // Heights of the header and of a row, once rows are drawn.
    measure() {
      if (this.rowHeight) return;
      const first = this.body.querySelector('tr[data-ch]');
      if (!first) return;
      this.headHeight = this.head.getBoundingClientRect().height;
      this.rowHeight = first.getBoundingClientRect().height || 28;
    }

    scheduleRender() {
      if (this.frame) return;
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        this.render();
      });
    }

    // Draws the rows in view (and a few beyond), reusing the rows' elements:
    // a row that scrolls out gives its element to one that scrolls in.
    render() {
      const total = this.view.length;
      const rowHeight = this.rowHeight || 28;
      const headHeight = this.rowHeight ? this.headHeight : 0;
      const top = this.viewTop;
      const height = this.viewHeight;
      const first = Math.max(0, Math.floor((top - headHeight) / rowHeight) - kOverscan);
      const last = Math.min(total, Math.ceil((top + height - headHeight) / rowHeight) + kOverscan);
      if (this.editor) {
        const at = this.viewIndex.get(this.editor.ch);
        if (at === undefined || at < first || at >= last) this.commit(false);
      }
      const keep = new Set();
      for (let i = first; i < last; ++i) keep.add(this.view[i].ch);
      for (const [ch, entry] of this.rendered) {
        if (keep.has(ch)) continue;
        entry.tr.remove();
        this.pool.push(entry.tr);
        this.rendered.delete(ch);
      }
      const drawn = [];
      for (let i = first; i < last; ++i) drawn.push(this.rowElement(this.view[i], i));
      this.widen(drawn.filter((entry) => entry.fresh).map((entry) => entry.row));
      this.spacers[0].firstChild.style.height = `${first * rowHeight}px`;
      this.spacers[1].firstChild.style.height = `${(total - last) * rowHeight}px`;
      this.spacers[0].hidden = first === 0;
      this.spacers[1].hidden = last === total;
      // Rows that stay are never taken out, so an open editor keeps its focus.
      const nodes = [this.spacers[0], ...drawn.map((entry) => entry.tr), this.spacers[1]];
      let cursor = this.body.firstChild;
      for (const node of nodes) {
        if (node === cursor) {
          cursor = cursor.nextSibling;
        } else {
          this.body.insertBefore(node, cursor);
        }
      }
      while (cursor) {
        const next = cursor.nextSibling;
        cursor.remove();
        cursor = next;
      }
      this.paintSelection();
      if (!this.rowHeight && drawn.length) {
        this.measure();
        this.render();
      }
    }

    rowElement(row, index) {
      let entry = this.rendered.get(row.ch);
      if (!entry) {
        const tr = this.pool.pop() || this.newRow();
        tr.remove();
        entry = {row: null, tr, index: -1, mark: undefined};
        this.rendered.set(row.ch, entry);
      }
      const mark = this.marks.get(row.ch);
      entry.fresh = entry.row !== row;
      if (entry.fresh || entry.mark !== mark) this.fill(entry.tr, row, mark);
      entry.row = row;
      entry.mark = mark;
      if (entry.index !== index) {
        entry.tr.setAttribute('aria-rowindex', String(index + 2));
        entry.index = index;
      }
      return entry;
    }

    newRow() {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.append(document.createTextNode(''));
      tr.append(th);
      for (let column = 1; column < this.columns.length; ++column) {
        const td = document.createElement('td');
        td.dataset.column = String(column);
        tr.append(td);
      }
      return tr;
    }

    // Puts a row's texts, its mark and its cells' ids into an element.
    fill(tr, row, mark) {
      const ch = row.ch;
      tr.dataset.ch = ch;
      tr.className = mark ? mark.kind : '';
      const cells = tr.cells;
      const th = cells[0];
      th.id = `${this.prefix}cell-${ch}-0`;
      th.firstChild.data = ch;
      while (th.childNodes.length > 1) th.lastChild.remove();
      if (mark) {
        const note = document.createElement('span');
        note.className = 'mark';
        note.title = mark.message;
        const icon = document.createElement('span');
        icon.setAttribute('aria-hidden', 'true');
        icon.textContent = ' ⚠';
        const text = document.createElement('span');
        text.className = 'visually-hidden';
        text.textContent = ' ' + mark.message;
        note.append(icon, text);
        th.append(note);
      }
      const invalid = mark && mark.column !== undefined
          ? this.columns.findIndex((c) => c.name === mark.column) : -1;
      const texts = row.cells;
      for (let column = 1; column < cells.length; ++column) {
        const td = cells[column];
        td.id = `${this.prefix}cell-${ch}-${column}`;
        const text = texts[column] ? texts[column].text : '';
        if (td.textContent !== text) td.textContent = text;
        if (column === invalid) td.setAttribute('aria-invalid', 'true');
        else if (td.hasAttribute('aria-invalid')) td.removeAttribute('aria-invalid');
      }
    }

    // Selection, the active cell and the grid's active descendant on the
    // rows drawn.
    paintSelection() {
      for (const [ch, {tr}] of this.rendered) {
        const selected = this.selected.has(ch) ? 'true' : 'false';
        if (tr.getAttribute('aria-selected') !== selected) tr.setAttribute('aria-selected', selected);
      }
      const old = this.table.querySelector('.active');
      const cell = this.headActive !== null ? this.head.rows[0].cells[this.headActive]
          : this.active && this.rendered.has(this.active.ch)
          ? this.rendered.get(this.active.ch).tr.cells[this.active.column] : null;
      if (old !== cell) {
        old?.classList.remove('active');
        cell?.classList.add('active');
      }
      if (cell) {
        this.table.setAttribute('aria-activedescendant', cell.id);
      } else {
        this.table.removeAttribute('aria-activedescendant');
      }
    }

    cellElement(ch, column) {
      const entry = this.rendered.get(ch);
      return entry ? entry.tr.cells[column] : null;
    }

    // ---- Editing.

    get editing() { return this.editor !== null; }

    startEditing(initial) {
      if (!this.active || this.editor) return;
      const {ch, column} = this.active;
      this.reveal(ch, column);
      this.render();
      const cell = this.cellElement(ch, column);
      const row = this.byKey.get(ch);
      if (!cell || !row) return;
      const info = this.columns[column];
      const stored = row.cells[column].text;
      const label = `${info.name}, channel ${ch}`;
      let element;
      if (info.values.length) {
        element = document.createElement('select');
        const values = info.values.includes(stored) ? info.values : [stored, ...info.values];
        element.append(...values.map((value) => new Option(value, value)));
        element.value = stored;
        if (initial) {
          const match = values.find((v) => v.trim().toLowerCase().startsWith(initial.toLowerCase()));
          if (match !== undefined) element.value = match;
        }
      } else {
        element = document.createElement('input');
        element.type = 'text';
        element.autocomplete = 'off';
        element.spellcheck = false;
        // Names and call signs are shown without the blanks that pad them.
        const shown = info.width ? stored.replace(/ +$/, '') : stored;
        element.value = initial === undefined ? shown : initial;
        element.dataset.shown = shown;
      }
      element.id = `${this.prefix}cell-editor`;
      element.setAttribute('aria-label', label);
      if (info.width) element.setAttribute('aria-describedby', this.status.id);
      cell.textContent = '';
      cell.append(element);
      cell.classList.add('editing');
      this.editor = {element, cell, ch, column, stored};
      element.addEventListener('keydown', (event) => this.editorKey(event));
      element.addEventListener('blur', () => {
        if (this.editor && this.editor.element === element && !this.closing) this.commit(false);
      });
      if (info.width) {
        element.addEventListener('input', () => this.showLength());
        this.showLength();
      }
      element.focus();
      if (initial === undefined && element.select) element.select();
    }

    // The length of a name or call sign being typed against the column's width.
    showLength() {
      const {element, column} = this.editor;
      const width = this.columns[column].width;
      const length = chanmill.csv.storedLength(element.value);
      const over = length > width;
      element.setAttribute('aria-invalid', over ? 'true' : 'false');
      this.status.textContent = over
          ? `${this.columns[column].name} holds at most ${width} characters; this has ${length}.`
          : `${length} of ${width} characters.`;
      this.status.classList.toggle('problem', over);
    }

    editorKey(event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        event.stopPropagation();
        this.commit(true);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        this.stopEditing(null, true);
      } else if (event.key === 'Tab') {
        event.preventDefault();
        event.stopPropagation();
        const {ch, column} = this.editor;
        if (this.commit(true) !== false) this.setActive(ch, column + (event.shiftKey ? -1 : 1));
      } else {
        event.stopPropagation();
      }
    }

    // Takes the editor out; the cell shows its stored text again.
    stopEditing(message, focus) {
      const editor = this.editor;
      if (!editor) return;
      this.closing = true;
      if (focus) this.focus();
      editor.element.remove();
      this.closing = false;
      editor.cell.classList.remove('editing');
      editor.cell.textContent = this.byKey.get(editor.ch)?.cells[editor.column].text ?? '';
      this.editor = null;
      this.status.textContent = message || '';
      this.status.classList.toggle('problem', !!message);
    }

    // Stores the editor's text through the host. A text longer than its
    // column keeps the editor open (Enter) or is dropped with a word (leaving
    // the cell), never cut. False when nothing was stored.
    commit(keepFocus) {
      const editor = this.editor;
      if (!editor) return false;
      const {element, ch, column, stored} = editor;
      const info = this.columns[column];
      const text = element.value;
      const unchanged = info.width ? text === element.dataset.shown : text === stored;
      const length = chanmill.csv.storedLength(text);
      if (info.width && length > info.width && !unchanged) {
        const message = `Not stored: ${info.name} holds at most ${info.width} characters; ` +
                        `"${text}" has ${length}.`;
        if (keepFocus) {
          this.status.textContent = message;
          this.status.classList.add('problem');
          return false;
        }
        this.stopEditing(message, false);
        this.host.refusedEdit(message);
        return false;
      }
      this.stopEditing(null, keepFocus);
      if (unchanged) return true;
      const message = this.host.commit(ch, column, text);
      if (message) {
        this.status.textContent = message;
        this.status.classList.add('problem');
      }
      return !message;
    }

    // ---- Events.

    listen() {
      this.scroll.addEventListener('scroll', () => {
        this.viewTop = this.scroll.scrollTop;
        this.viewLeft = this.scroll.scrollLeft;
        this.scheduleRender();
      }, {passive: true});
      new ResizeObserver(([entry]) => {
        this.viewHeight = entry.contentRect.height || 600;
        this.viewWidth = entry.contentRect.width || 800;
        this.scheduleRender();
      }).observe(this.scroll);

      this.head.addEventListener('click', (event) => {
        const button = event.target.closest('button[data-sort]');
        if (button) this.sortBy(Number(button.dataset.sort));
      });

      this.body.addEventListener('mousedown', (event) => {
        const cell = event.target.closest('td[data-column], th[scope="row"]');
        if (!cell || (this.editor && this.editor.cell === cell)) return;
        const ch = cell.parentElement.dataset.ch;
        const column = cell.tagName === 'TH' ? (this.active?.column || 1) : Number(cell.dataset.column);
        if (event.shiftKey) event.preventDefault();  // no text selection
        this.clickRow(ch, event.shiftKey, event.ctrlKey || event.metaKey);
        this.setActive(ch, column, false);
        if (event.shiftKey || document.activeElement !== this.table) {
          if (!this.editor) this.focus();
        }
      });

      this.body.addEventListener('dblclick', (event) => {
        const cell = event.target.closest('td[data-column]');
        if (cell && !this.editor) this.startEditing();
      });

      this.table.addEventListener('keydown', (event) => this.key(event));
    }

    clickRow(ch, shift, toggle) {
      if (shift && this.anchor && this.byKey.has(this.anchor)) {
        const range = this.rangeBetween(this.anchor, ch);
        this.select(toggle ? [...this.selected, ...range] : range);
      } else if (toggle) {
        const next = new Set(this.selected);
        if (next.has(ch)) next.delete(ch); else next.add(ch);
        this.select(next, ch);
      } else {
        this.select([ch], ch);
      }
    }

    // The header row is part of the grid: ArrowUp from the first row reaches
    // it, Enter or Space there sorts by the column.
    headKey(event) {
      const column = this.headActive;
      const last = this.columns.length - 1;
      const moves = {ArrowLeft: column - 1, ArrowRight: column + 1, Home: 0, End: last};
      if (event.key in moves) {
        this.headActive = Math.max(0, Math.min(last, moves[event.key]));
      } else if (event.key === 'Enter' || event.key === ' ') {
        this.sortBy(column);
      } else if (event.key === 'ArrowDown' || event.key === 'Escape') {
        this.headActive = null;
        if (this.view.length) this.setActive(this.view[0].ch, Math.max(1, column));
      } else {
        return;
      }
      event.preventDefault();
      this.paintSelection();
      this.host.changed();
    }

    key(event) {
      if (event.target !== this.table) return;
      if (this.headActive !== null) {
        this.headKey(event);
        return;
      }
      if (!this.active) return;
      const {ch, column} = this.active;
      const index = this.viewIndex.get(ch) ?? 0;
      const ctrl = event.ctrlKey || event.metaKey;
      const page = Math.max(1, Math.floor(this.viewHeight / (this.rowHeight || 28)) - 1);
      let to = null;
      switch (event.key) {
        case 'ArrowUp':
          if (index === 0 && !event.shiftKey) {
            event.preventDefault();
            this.headActive = column;
            this.scrollTo(0);
            this.paintSelection();
            this.host.changed();
            return;
          }
          to = [index - 1, column];
          break;
        case 'ArrowDown': to = [index + 1, column]; break;
        case 'ArrowLeft': to = [index, column - 1]; break;
        case 'ArrowRight': to = [index, column + 1]; break;
        case 'PageUp': to = [index - page, column]; break;
        case 'PageDown': to = [index + page, column]; break;
        case 'Home': to = ctrl ? [0, column] : [index, 1]; break;
        case 'End': to = ctrl ? [this.view.length - 1, column] : [index, this.columns.length - 1];
          break;
        case 'Enter':
        case 'F2':
          event.preventDefault();
          this.startEditing();
          return;
        case ' ':
          event.preventDefault();
          this.clickRow(ch, event.shiftKey, !event.shiftKey);
          return;
        case 'Escape':
          this.select([ch], ch);
          return;
        case 'Delete':
          event.preventDefault();
          this.host.erase();
          return;
        case 'a':
        case 'A':
          if (ctrl) {
            event.preventDefault();
            this.select(this.view.map((row) => row.ch));
            return;
          }
          break;
        default:
          break;
      }
      if (to) {
        event.preventDefault();
        const i = Math.max(0, Math.min(this.view.length - 1, to[0]));
        const target = this.view[i];
        if (!target) return;
        const vertical = to[0] !== index;
        // Shift extends the selection; Ctrl moves without changing it.
        if (vertical && event.shiftKey) {
          this.select(this.rangeBetween(this.anchor ?? ch, target.ch));
        } else if (vertical && !ctrl) {
          this.select([target.ch], target.ch);
        }
        this.setActive(target.ch, to[1]);
        return;
      }
      if (event.key.length === 1 && !ctrl && !event.altKey) {
        event.preventDefault();
        this.startEditing(event.key);
      }
    }
  }

  chanmill.Grid = Grid;
})(self.chanmill = self.chanmill || {});
