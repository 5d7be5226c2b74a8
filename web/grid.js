// The channel grid: a table that draws only the rows in view (so an edit or a
// scroll costs the same with 10 channels or 1,000), with a sticky header and
// channel column, sorting and filtering of the view, row selection, and one
// cell editor at a time. It shows rows and reports what the user asks for;
// the page around it runs every change through the core.
'use strict';

(function (chanmill) {
  // The number a cell starts with, for sorting (146.520000, 12.5kHz, 023).
  function numberOf(text) {
    return /^\s*[-+]?(\d|\.\d)/.test(text) ? parseFloat(text) : NaN;
  }

  const collator = new Intl.Collator(undefined, {numeric: true});

  class Grid {
    // host: {commit(ch, column, text) -> a message when nothing was stored,
    //        refusedEdit(message), clear() (the active column of the selected
    //        rows), erase() (the selected channels), changed() (selection,
    //        active cell or view)}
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
      this.marks = new Map();     // ch -> {kind, message, cells: column name -> {kind, message}}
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

    get editing() { return this.editor !== null; }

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
      const shaped = this.view !== this.rows;  // sorted or filtered
      this.rows = rows;
      if (replaced && shaped) {
        for (const row of replaced) this.byKey.set(row.ch, row);
        this.keepView(replaced);
        return;
      }
      if (replaced) {
        for (const row of replaced) this.byKey.set(row.ch, row);
      } else {
        this.byKey = new Map(rows.map((row) => [row.ch, row]));
        for (const ch of [...this.selected]) if (!this.byKey.has(ch)) this.selected.delete(ch);
      }
      this.updateView(replaced !== null);
      // Channels came or went: the active cell stays in view where it went.
      if (!replaced && shaped && this.active) this.setActive(this.active.ch, this.active.column);
    }

    // After an edit, a sorted or filtered view keeps its order, as a sheet
    // does: the edited rows stay where they are (and shown) until the view is
    // sorted or filtered again.
    keepView(replaced) {
      for (const row of replaced) {
        const index = this.viewIndex.get(row.ch);
        if (index !== undefined) this.view[index] = row;
      }
      this.render();
      this.host.changed();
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
  }

  chanmill.Grid = Grid;
})(self.chanmill = self.chanmill || {});
