// Where imported or pasted rows go: by the channel numbers they carry (the
// CSV as it is), from a chosen channel on, or into free channels, as the
// user picks in the preview. Only the channel cell of each row is written
// anew (rows without one get one); every other cell goes to the core as it
// came, and the core decides what it stores.
'use strict';

(function (chanmill) {
  // The separator the core reads from a header line.
  function separatorOf(line) {
    if (line.includes(',')) return ',';
    if (line.includes(';')) return ';';
    if (line.includes('\t')) return '\t';
    return ',';
  }

  // The text of a CSV file: UTF-8, or the UTF-16 some Windows programs save.
  function textOf(bytes) {
    if (bytes[0] === 0xFF && bytes[1] === 0xFE) return new TextDecoder('utf-16le').decode(bytes);
    if (bytes[0] === 0xFE && bytes[1] === 0xFF) return new TextDecoder('utf-16be').decode(bytes);
    return new TextDecoder().decode(bytes);  // a UTF-8 mark goes
  }

  // Where the first cell of `line` ends (separators inside quotes do not count).
  function firstCellEnd(line, separator) {
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
      if (line[i] === '"') quoted = !quoted;
      else if (line[i] === separator && !quoted) return i;
    }
    return line.length;
  }

  function firstCell(line, separator) {
    return line.slice(0, firstCellEnd(line, separator)).trim().replace(/^"(.*)"$/, '$1').trim();
  }

  // What the rows of `text` carry: {layout: 'radio' | 'generic' | 'none'}, by
  // the first name of its header (`channelName`, Location, or another).
  function layoutOf(text, channelName) {
    const header = text.split(/\r?\n/).find((line) => line.trim() !== '');
    if (header === undefined) return 'none';
    const first = firstCell(header, separatorOf(header)).toLowerCase();
    if (first === channelName.toLowerCase()) return 'radio';
    return first === 'location' ? 'generic' : 'none';
  }

  // The CSV with its rows numbered anew: `mode` 'from' (`start`, `start` + 1,
  // ...) or 'free' (the numbers from `start` on for which `isFree(n)` holds).
  // Returns {text, numbers} (the numbers given, in the order of the rows).
  function place(text, {mode, start, isFree, channelName}) {
    const lines = text.split(/\r?\n/);
    const at = lines.findIndex((line) => line.trim() !== '');
    if (at < 0) return {text, numbers: []};
    const separator = separatorOf(lines[at]);
    const carries = layoutOf(text, channelName) === 'radio';
    if (!carries) lines[at] = channelName + separator + lines[at];
    const numbers = [];
    let next = start;
    for (let i = at + 1; i < lines.length; ++i) {
      const line = lines[i];
      // Lines the core skips: empty, or only separators.
      if (line.split(separator).every((cell) => cell.trim() === '')) continue;
      if (mode === 'free') while (!isFree(next)) ++next;
      const rest = carries ? line.slice(firstCellEnd(line, separator)) : separator + line;
      lines[i] = String(next) + rest;
      numbers.push(next++);
    }
    return {text: lines.join('\n'), numbers};
  }

  chanmill.placing = {textOf, layoutOf, place};
})(self.chanmill = self.chanmill || {});
