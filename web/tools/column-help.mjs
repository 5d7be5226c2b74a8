// Builds the page's column help from the docs: the README's table of
// supported models names each model's column reference (docs/columns-*.md),
// whose table gives each column's exported form and what an import accepts.
//   node column-help.mjs SOURCE_DIR OUTPUT.js
import {readFileSync, writeFileSync} from 'node:fs';
import {basename, join} from 'node:path';

const [sourceDir, output] = process.argv.slice(2);

// The cells of a Markdown table row, or null for a line that is none.
function cellsOf(line) {
  if (!/^\|.*\|\s*$/.test(line)) return null;
  return line.trim().slice(1, -1).split('|').map((cell) => cell.trim());
}

// Markdown to plain text: code spans, emphasis and links lose their marks;
// what a code span holds stays as it is (`TSQL(*)` is no emphasis).
function plain(text) {
  const spans = [];
  const kept = text.replace(/`([^`]*)`/g, (_, code) => `\u0000${spans.push(code) - 1}\u0000`);
  return kept.replace(/\*([^*]+)\*/g, '$1').replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
      .replace(/\u0000(\d+)\u0000/g, (_, i) => spans[Number(i)]);
}

const models = {};
for (const line of readFileSync(join(sourceDir, 'README.md'), 'utf8').split('\n')) {
  const cells = cellsOf(line);
  const link = cells && /\]\((docs\/columns-[^)]+\.md)\)/.exec(cells[cells.length - 1]);
  if (link) models[cells[0]] = basename(link[1]);
}

const docs = {};
for (const doc of new Set(Object.values(models))) {
  const columns = {};
  let at = null;  // indexes of the column, exported and accepted cells
  for (const line of readFileSync(join(sourceDir, 'docs', doc), 'utf8').split('\n')) {
    const cells = cellsOf(line);
    if (!cells) {
      at = null;
      continue;
    }
    if (at === null) {
      const column = cells.indexOf('column');
      if (column >= 0 && cells.includes('exported as')) {
        at = [column, cells.indexOf('exported as'), cells.indexOf('accepted on import')];
      }
      continue;
    }
    if (/^-+$/.test(cells[0])) continue;
    const [column, exported, accepted] = at.map((i) => (i < 0 ? '' : plain(cells[i] || '')));
    if (column) columns[column] = {exported, accepted};
  }
  docs[doc] = columns;
}

writeFileSync(output, '// Generated from README.md and docs/columns-*.md by web/tools/column-help.mjs.\n' +
                      `self.chanmillColumnHelp = ${JSON.stringify({models, docs}, null, 1)};\n`);
