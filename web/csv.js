// The command line's CSV dialect as the page reads and writes it, the
// tab-separated text a spreadsheet copies and pastes, and the byte/text
// conversions around the core. Nothing here knows a radio's fields.
'use strict';

(function (chanmill) {
  // The core's texts are UTF-8: an export writes a byte that no text shows
  // as an escape (\xHH), so it is plain ASCII whatever the image holds, and
  // what a user types reaches the core as the command line would get it.
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  function bytesToText(bytes) { return decoder.decode(bytes); }
  function textToBytes(text) { return encoder.encode(text); }

  function linesOf(text) {
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  // A byte that no text shows, as the export writes it in a quoted field:
  // shown and sent back as written.
  const kEscape = /^x[0-9A-Fa-f]{2}/;

  // A field in double quotes takes a quote doubled (or after a backslash), a
  // backslash before a backslash, and \xHH for a byte no text shows; whatever
  // follows the closing quote up to the comma is ignored.
  function nextField(line, at) {
    const start = at;
    let text = '';
    let quoted = false;
    if (line.charCodeAt(at) === 34) {
      quoted = true;
      ++at;
      while (at < line.length) {
        const c = line[at++];
        if (c === '\\') {
          if (at >= line.length) break;
          if (kEscape.test(line.slice(at, at + 3))) {
            text += '\\' + line.slice(at, at + 3);
            at += 3;
          } else {
            text += line[at++];
          }
        } else if (c === '"' && line[at] === '"') {
          text += '"';
          ++at;
        } else if (c === '"' || c === '\r' || c === '\n') {
          break;
        } else {
          text += c;
        }
      }
    }
    let end = line.indexOf(',', at);
    if (end < 0) end = line.length;
    if (!quoted) text = line.slice(start, end);
    return {field: {text, raw: line.slice(start, end), quoted}, next: end + 1};
  }

  // The fields of an exported line: {text, raw (as written), quoted}.
  function splitLine(line, count) {
    const fields = [];
    let at = 0;
    while (count === undefined ? at <= line.length : fields.length < count) {
      const {field, next} = nextField(line, Math.min(at, line.length));
      fields.push(field);
      at = next;
      if (count === undefined && at > line.length) break;
    }
    return fields;
  }

  // A row of the export: its channel number, its line as written, and its
  // fields, split when first asked for (most rows of a large image are never
  // drawn, sorted or changed).
  class Row {
    constructor(ch, line, width) {
      this.ch = ch;
      this.line = line;
      this.width = width;
      this.fields = null;
    }

    get cells() { return this.fields || (this.fields = splitLine(this.line, this.width)); }
  }

  // As the export quotes a text: a quote doubled, a backslash escaped; a
  // backslash that begins an escape \xHH stays one.
  function quoteField(text) {
    return '"' + text.replace(/\\(?!x[0-9A-Fa-f]{2})/g, '\\\\').replace(/"/g, '""') + '"';
  }

  // A cell as the export would write it: quoted where the column quotes or
  // where the text needs it.
  function fieldFor(text, quoted) {
    return quoted || /[,"\\\r\n]/.test(text) ? quoteField(text) : text;
  }

  // A CSV the page makes for the core from what the user typed: ";" between
  // the cells, so that a decimal comma (146,52) is read as the command line
  // reads it in a ";" file. Rows of cells: a text, or {text, quoted} for a
  // column the export quotes.
  function typedCsv(header, rows) {
    const cell = (value) => {
      const {text, quoted} = typeof value === 'string' ? {text: value, quoted: false} : value;
      return quoted || /[;"\\\r\n]/.test(text) ? quoteField(text) : text;
    };
    return [header, ...rows].map((cells) => cells.map(cell).join(';')).join('\n') + '\n';
  }

  // A cell as the grid shows it: a run of one escape (the 0xFF of an unused
  // call sign) as the escape and its count, so that it takes the room of a
  // text.
  function shownText(text) {
    return text.indexOf('\\x') < 0 ? text
        : text.replace(/(\\x[0-9A-Fa-f]{2})\1+/g, (run, escape) => `${escape}×${run.length / 4}`);
  }

  // Tab-separated rows as spreadsheets write them: a cell holding a tab, a
  // line end or a quote goes in double quotes, its quotes doubled.
  function tsvCell(text) {
    return /[\t\r\n"]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function toTsv(rows) { return rows.map((cells) => cells.map(tsvCell).join('\t')).join('\n') + '\n'; }

  // The cells of a pasted line split at `separator`, quotes respected; only
  // to count them and to read the first, as the core reads the whole.
  function pastedCells(line, separator) {
    const cells = [];
    let cell = '';
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
      const c = line[i];
      if (quoted) {
        if (c === '"' && line[i + 1] === '"') {
          cell += c;
          ++i;
        } else if (c === '"') {
          quoted = false;
        } else {
          cell += c;
        }
      } else if (c === '"' && cell.trim() === '') {
        quoted = true;
        cell = '';
      } else if (c === separator) {
        cells.push(cell);
        cell = '';
      } else {
        cell += c;
      }
    }
    cells.push(cell);
    return cells;
  }

  // The separator a spreadsheet chose: what the core reads from the header.
  function separatorOf(line) {
    if (line.includes('\t')) return '\t';
    if (line.includes(',')) return ',';
    if (line.includes(';')) return ';';
    return ',';
  }

  // Pasted rows as a CSV for the core. Rows without a header line (their first
  // cell is a channel number) get the grid's column names, as many as the
  // widest row has cells.
  function pastedCsv(text, header) {
    const lines = text.replace(/\r\n?/g, '\n').split('\n').filter((l) => l.trim() !== '');
    if (!lines.length) return null;
    const separator = separatorOf(lines[0]);
    const first = pastedCells(lines[0], separator)[0].trim();
    if (!/^\d+$/.test(first)) return lines.join('\n') + '\n';
    const width = Math.min(header.length,
                           Math.max(...lines.map((l) => pastedCells(l, separator).length)));
    return [header.slice(0, width).join(separator), ...lines].join('\n') + '\n';
  }

  // The characters a text holds once stored: an escape is one byte.
  function storedLength(text) { return text.replace(/\\x[0-9A-Fa-f]{2}/g, '.').length; }

  // Where two exports (bytes) differ, on whole lines: from `start` to
  // `oldEnd` in the old one and to `newEnd` in the new one, `rowsBefore` rows
  // before it and `oldRows` rows in it. Null when the header line differs.
  function changedLines(old, now) {
    const n = Math.min(old.length, now.length);
    let p = 0;
    const words = old.byteOffset % 4 === 0 && now.byteOffset % 4 === 0 ? n >> 2 : 0;
    if (words) {
      const a = new Uint32Array(old.buffer, old.byteOffset, words);
      const b = new Uint32Array(now.buffer, now.byteOffset, words);
      while (p < words && a[p] === b[p]) ++p;
      p <<= 2;
    }
    while (p < n && old[p] === now[p]) ++p;
    let q = 0;
    while (q < n - p && old[old.length - 1 - q] === now[now.length - 1 - q]) ++q;
    const headerEnd = now.indexOf(10) + 1;
    if (headerEnd === 0 || p < headerEnd) return null;
    const start = now.lastIndexOf(10, p - 1) + 1;
    const m = now.length - q;
    const newEnd = m >= now.length ? now.length : now.indexOf(10, m) + 1;
    const oldEnd = old.length - (now.length - newEnd);
    let rowsBefore = -1;  // the header line is no row
    for (let at = now.indexOf(10); at >= 0 && at < start; at = now.indexOf(10, at + 1)) ++rowsBefore;
    let oldRows = 0;
    for (let at = old.indexOf(10, start); at >= 0 && at < oldEnd; at = old.indexOf(10, at + 1)) ++oldRows;
    return {start, oldEnd, newEnd, rowsBefore, oldRows};
  }

  chanmill.csv = {bytesToText, textToBytes, linesOf, splitLine, Row, quoteField, fieldFor, typedCsv,
                  shownText, toTsv, pastedCsv, storedLength, changedLines};
})(self.chanmill = self.chanmill || {});
