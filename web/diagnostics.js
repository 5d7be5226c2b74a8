// The diagnostics below the grid: one entry per action, the command line's
// lines summed up by kind; and the marks of the grid's cells, made from
// what the core gives as data (never from its texts).
'use strict';

(function (chanmill) {
  const {core} = chanmill;
  const kMaxEntries = 60;
  // A line of the log that names a channel leads to its cell.
  const kChannelLine = /^\*\*\* Channel (-?\d+)(?:, field '([^']*)')?: (.*) \*\*\*$/;

  const panel = document.getElementById('diagnostics');
  // goTo(ch, columnName): a line that names a channel leads to its cell.
  // known(ch): whether the channel is in the grid.
  let host = {goTo: () => {}, known: () => false};

  function connect(grid) { host = grid; }

  // What a diagnostic says without its channel, line or value.
  function kindOf(message) {
    return message.split('\n')[0]
        .replace(/\b(Channel|channel|Line|line) -?\d+/g, '$1 …')
        .replace(/(value|contents|Value|Contents) '.*?'(?=;| \*\*\*|$)/g, "$1 '…'")
        .replace(/: \d+ ---$/, ': … ---');
  }

  function messageItem({message, order}) {
    const item = document.createElement('li');
    item.className = 'message ' + (message.startsWith('***') ? 'problem' : 'info');
    item.dataset.order = String(order);
    const match = kChannelLine.exec(message.split('\n')[0]);
    if (match && host.known(match[1])) {
      const go = document.createElement('button');
      go.type = 'button';
      go.className = 'link';
      go.textContent = message;
      go.addEventListener('click', () => host.goTo(match[1], match[2]));
      item.append(go);
    } else {
      item.textContent = message;
    }
    return item;
  }

  function groupItem(kind, messages) {
    const item = document.createElement('li');
    item.className = 'group ' + (kind.startsWith('***') ? 'problem' : 'info');
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = `${messages.length} × ${kind}`;
    const inner = document.createElement('ul');
    inner.append(...messages.map(messageItem));
    details.append(summary, inner);
    item.append(details);
    return item;
  }

  // An entry: its title, the command line's lines summed up by kind, and the
  // page's notes. `quiet`: a change that went as asked, whose lines wait
  // behind one line until asked for.
  function addEntry(title, lines, notes = [], {quiet = false} = {}) {
    const entry = document.createElement('section');
    entry.className = 'entry';
    const heading = document.createElement('h3');
    heading.textContent = title;
    entry.append(heading);
    const list = document.createElement('ul');
    const groups = new Map();
    core.messagesOf(lines).forEach((message, order) => {
      const kind = kindOf(message);
      if (!groups.has(kind)) groups.set(kind, []);
      groups.get(kind).push({message, order});
    });
    for (const [kind, messages] of groups) {
      list.append(messages.length === 1 ? messageItem(messages[0]) : groupItem(kind, messages));
    }
    for (const note of notes) {
      const item = document.createElement('li');
      item.className = 'page-note';
      item.textContent = note;
      list.append(item);
    }
    if (quiet && lines.length) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = `The converter's words (${lines.length} line${lines.length > 1 ? 's' : ''})`;
      details.append(summary, list);
      entry.append(details);
    } else {
      entry.append(list);
    }
    panel.append(entry);
    while (panel.children.length > kMaxEntries) panel.firstChild.remove();
    // After the frame, so that an edit does not wait for the panel's layout.
    requestAnimationFrame(() => { panel.scrollTop = panel.scrollHeight; });
  }

  // ---- Marks: what the core found in a channel's cells, as data (its
  // outcomes of an import, its values without a name), in plain words.
  // marks: ch -> {kind (the worst of the row's), message, cells: column
  // name ('' for the line as a whole) -> {kind, message}}.
  const kWorse = {refused: 4, warned: 3, cut: 2, unknown: 1};

  // A cell as the file holds it, without the quotes of the CSV around it.
  function cellShown(cell) {
    const unquoted = /^\s*"(.*)"\s*$/s.exec(cell);
    return unquoted ? unquoted[1].replace(/""/g, '"') : cell;
  }

  // One sentence, leading with the rule.
  function sentenceOf({result, column, cell, text}) {
    const shown = cell ? `“${cellShown(cell)}”` : 'an empty cell';
    if (result === 'refused') {
      return column ? `${column} takes ${text}: ${shown} is not stored.`
                    : `Not stored: ${text}.`;
    }
    if (result === 'warned') return `Stored, but ${text}.`;
    return `${column} holds fewer characters: stored as “${text}”.`;
  }

  // A new mark object each time, so that the grid sees the row changed.
  function addMark(marks, ch, column, kind, message) {
    const old = marks.get(ch);
    const cells = new Map(old ? old.cells : []);
    cells.set(column, {kind, message});
    let worst = {kind, message};
    for (const cellMark of cells.values()) if (kWorse[cellMark.kind] > kWorse[worst.kind]) worst = cellMark;
    marks.set(ch, {kind: worst.kind, message: worst.message, cells});
  }

  // Takes the marks of `kinds` off the channels `chs` (all channels: null).
  function clearMarks(marks, chs, kinds) {
    for (const ch of chs || [...marks.keys()]) {
      const old = marks.get(ch);
      if (!old) continue;
      const cells = [...old.cells].filter(([, m]) => !kinds.includes(m.kind));
      marks.delete(ch);
      for (const [column, {kind, message}] of cells) addMark(marks, ch, column, kind, message);
    }
  }

  // Marks the cells of the import's outcomes; `lines`: say the CSV's line
  // (the user's own file). Returns the channels whose line was refused.
  function markOutcomes(marks, outcomes, {lines = false} = {}) {
    const refused = new Set();
    const named = new Set(outcomes.filter((o) => o.channel !== null).map((o) => String(o.channel)));
    clearMarks(marks, [...named], ['refused', 'warned', 'cut']);
    for (const o of outcomes) {
      if (o.channel === null || o.result === 'changed' || o.result === 'unchanged') continue;
      const ch = String(o.channel);
      const where = lines && o.line ? `Line ${o.line}: ` : '';
      addMark(marks, ch, o.column || '', o.result, where + sentenceOf(o));
      if (o.result === 'refused') refused.add(ch);
    }
    return refused;
  }

  // Marks the values without a name ([{channel, column, text}]).
  function markUnnamed(marks, unnamed) {
    for (const {channel, column, text} of unnamed) {
      addMark(marks, String(channel), column, 'unknown',
              `${column} holds a value that has no name here (${text}); it is kept as it is.`);
    }
  }

  // What the preview and the log say of outcomes that are more than changed.
  function outcomeItems(outcomes, lines) {
    return outcomes.filter((o) => o.result !== 'changed' && o.result !== 'unchanged').map((o) => ({
      kind: o.result,
      text: `${o.channel === null ? 'A line' : `Channel ${o.channel}`}` +
            `${lines && o.line ? `, line ${o.line}` : ''}: ${sentenceOf(o)}`,
    }));
  }

  chanmill.diagnostics = {connect, addEntry, markOutcomes, markUnnamed, clearMarks, outcomeItems,
                          sentence: sentenceOf};
})(self.chanmill = self.chanmill || {});
