// The grid's drawing: the header, the column widths, and the rows in view.
'use strict';

(function (chanmill) {
  const kOverscan = 4;  // rows drawn beyond the view, above and below

  Object.assign(chanmill.Grid.prototype, {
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
    },

    updateSortMarks() {
      this.head.querySelectorAll('th').forEach((th, i) => {
        if (i === this.sortColumn) {
          th.setAttribute('aria-sort', this.sortDescending ? 'descending' : 'ascending');
        } else {
          th.removeAttribute('aria-sort');
        }
      });
    },

    // Column widths follow the longest text of each column drawn so far (cells
    // are monospaced), the column's value list and its text width; they only
    // grow, so that drawing other rows rarely moves a column.
    widen(rows) {
      let grown = false;
      for (const row of rows) {
        const cells = row.cells;
        for (let i = 0; i < cells.length; ++i) {
          const length = chanmill.csv.shownText(cells[i].text).length;
          if (length > this.textWidths[i]) {
            this.textWidths[i] = length;
            grown = true;
          }
        }
      }
      if (grown) this.applyWidths();
    },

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
    },

    // Heights of the header and of a row, once rows are drawn.
    measure() {
      if (this.rowHeight) return;
      const first = this.body.querySelector('tr[data-ch]');
      if (!first) return;
      this.headHeight = this.head.getBoundingClientRect().height;
      this.rowHeight = first.getBoundingClientRect().height || 28;
    },

    scheduleRender() {
      if (this.frame) return;
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        this.render();
      });
    },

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
    },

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
    },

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
    },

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
      const texts = row.cells;
      for (let column = 1; column < cells.length; ++column) {
        const td = cells[column];
        td.id = `${this.prefix}cell-${ch}-${column}`;
        const text = texts[column] ? texts[column].text : '';
        const shown = chanmill.csv.shownText(text);
        if (td.textContent !== shown) td.textContent = shown;
        // A run of one escape is shown short; the cell keeps the whole text.
        if (shown !== text) {
          td.dataset.text = text;
          td.title = `${text.length / 4} bytes that no text shows (${text.slice(0, 4)} each)`;
        } else if (td.dataset.text !== undefined) {
          delete td.dataset.text;
          td.removeAttribute('title');
        }
        this.markCell(td, mark && mark.cells.get(this.columns[column].name));
      }
    },

    // A cell the core refused is invalid; one it warned of, cut or found
    // without a name is marked so.
    markCell(td, cellMark) {
      const kind = cellMark ? cellMark.kind : '';
      if (kind === 'refused') td.setAttribute('aria-invalid', 'true');
      else if (td.hasAttribute('aria-invalid')) td.removeAttribute('aria-invalid');
      if ((td.dataset.mark || '') !== kind) {
        if (kind) td.dataset.mark = kind; else delete td.dataset.mark;
      }
    },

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
    },

    cellElement(ch, column) {
      const entry = this.rendered.get(ch);
      return entry ? entry.tr.cells[column] : null;
    }
  });
})(self.chanmill = self.chanmill || {});
