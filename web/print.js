// The print view: the open image's channel table on paper, to carry. It
// is made when the page is printed (the Print button, or the browser's own
// print), headed with the file's name, model and comment and the date, and
// shows the model's columns, but those holding one value in every channel:
// those are said once above the table, so that it fits a landscape A4 or
// Letter page.
'use strict';

(function (chanmill) {
  const {csv, view} = chanmill;
  const {$, state} = view;
  const box = $('print-view');

  function cellText(text, column) {
    const shown = csv.shownText(text);
    return column.width ? shown.replace(/ +$/, '') : shown;
  }

  // The columns whose cells differ between channels, and the others' one
  // value each.
  function columnsToPrint(rows) {
    const varying = [0];
    const same = [];
    for (let i = 1; i < state.columns.length; ++i) {
      const first = rows.length ? rows[0].cells[i].text : '';
      if (rows.length > 1 && rows.some((row) => row.cells[i].text !== first)) {
        varying.push(i);
      } else if (rows.length) {
        same.push(`${state.columns[i].name} ${cellText(first, state.columns[i]) || '(empty)'}`);
      }
    }
    return {varying, same};
  }

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function table(rows, columns) {
    const t = element('table');
    const caption = element('caption', `Channels of ${state.name}`, 'visually-hidden');
    const head = element('thead');
    const headRow = element('tr');
    for (const i of columns) {
      const th = element('th', state.columns[i].name);
      th.scope = 'col';
      headRow.append(th);
    }
    head.append(headRow);
    const body = element('tbody');
    for (const row of rows) {
      const tr = element('tr');
      columns.forEach((i, n) => {
        const cell = element(n === 0 ? 'th' : 'td', cellText(row.cells[i].text, state.columns[i]));
        if (n === 0) cell.scope = 'row';
        tr.append(cell);
      });
      body.append(tr);
    }
    t.append(caption, head, body);
    return t;
  }

  // Fills the print view from the open image (all its channels, in channel
  // order, whatever the grid's sort and filter).
  function make() {
    if (!state.name) {
      box.replaceChildren();
      return;
    }
    const rows = state.rows;
    const {varying, same} = columnsToPrint(rows);
    const comment = $('comment-input').dataset.stored;
    const facts = [state.model, comment ? `“${comment}”` : '',
                   `${rows.length} channel${rows.length === 1 ? '' : 's'} in use`,
                   `printed ${new Date().toLocaleString([], {dateStyle: 'long', timeStyle: 'short'})}`];
    box.replaceChildren(
        element('h1', state.name),
        element('p', facts.filter(Boolean).join(' · '), 'print-facts'),
        ...(same.length ? [element('p', `In every channel: ${same.join('; ')}.`, 'print-same')] : []),
        table(rows, varying));
  }

  function clear() { box.replaceChildren(); }

  window.addEventListener('beforeprint', make);
  window.addEventListener('afterprint', clear);
  $('print-image').addEventListener('click', () => {
    make();
    window.print();
  });

  chanmill.print = {make, clear};
})(self.chanmill = self.chanmill || {});
