// The diagnostics below the grid: one entry per action, its lines summed up
// by kind; and the marks of the grid's rows that a refusal or a value
// without a name leaves.
'use strict';

(function (chanmill) {
  const {core} = chanmill;
  const kMaxEntries = 60;
  const kChannelLine = /^\*\*\* Channel (-?\d+)(?:, field '([^']*)')?: (.*) \*\*\*$/;
  const kGenericLine = /^\*\*\* Line \d+, channel (-?\d+): (.*) \*\*\*$/;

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

  function addEntry(title, lines, notes = []) {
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
    entry.append(list);
    panel.append(entry);
    while (panel.children.length > kMaxEntries) panel.firstChild.remove();
    // After the frame, so that an edit does not wait for the panel's layout.
    requestAnimationFrame(() => { panel.scrollTop = panel.scrollHeight; });
  }

  // Marks of channel lines into `marks` (ch -> {kind, column, message}):
  // refusals of a change and values the export could not name. Returns the
  // channels a refusal names. The line numbers of a CSV the page made itself
  // (`ownLines`: a cell, a column set for many rows) say nothing to the
  // user, so the mark leaves them out.
  function markFrom(marks, lines, ownLines = false) {
    const marked = new Set();
    for (let message of core.messagesOf(lines)) {
      if (ownLines) message = message.replace(/\n {2}Line \d+, /g, '\n  ');
      const first = message.split('\n')[0];
      const match = kChannelLine.exec(first);
      const generic = !match && kGenericLine.exec(first);
      if (!match && !generic) continue;
      const ch = match ? match[1] : generic[1];
      const refused = / (line|row) skipped$/.test(match ? match[3] : generic[2]);
      marks.set(ch, {kind: refused ? 'refused' : 'unknown',
                     column: match ? match[2] : undefined, message});
      marked.add(ch);
    }
    return marked;
  }

  chanmill.diagnostics = {connect, addEntry, markFrom};
})(self.chanmill = self.chanmill || {});
