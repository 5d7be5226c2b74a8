// The grid's editor of one cell, and its mouse and keys.
'use strict';

(function (chanmill) {
  Object.assign(chanmill.Grid.prototype, {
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
    },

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
    },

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
    },

    // Takes the editor out; the cell shows its stored text again.
    stopEditing(message, focus) {
      const editor = this.editor;
      if (!editor) return;
      this.closing = true;
      if (focus) this.focus();
      editor.element.remove();
      this.closing = false;
      editor.cell.classList.remove('editing');
      editor.cell.textContent =
          chanmill.csv.shownText(this.byKey.get(editor.ch)?.cells[editor.column].text ?? '');
      this.editor = null;
      this.status.textContent = message || '';
      this.status.classList.toggle('problem', !!message);
    },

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
    },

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
    },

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
    },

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
    },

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
        // Delete empties the cell of each selected row, as in a sheet; the
        // channels themselves go only with Ctrl+Delete.
        case 'Delete':
          event.preventDefault();
          if (ctrl) this.host.erase(); else this.host.clear();
          return;
        case 'Backspace':
          event.preventDefault();
          this.startEditing('');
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
  });
})(self.chanmill = self.chanmill || {});
