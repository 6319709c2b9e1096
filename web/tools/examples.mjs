// Collects the construction strings of the language reference (the fenced
// blocks marked `construct`) with the heading they stand under, for the
// page's examples menu: node examples.mjs language.md examples.json
import { readFileSync, writeFileSync } from 'node:fs';

const [, , input, output] = process.argv;
if (!input || !output) {
  console.error('usage: node examples.mjs LANGUAGE.md OUT.json');
  process.exit(2);
}
const lines = readFileSync(input, 'utf8').split('\n');
const examples = [];
let heading = '';
let block = null;
for (const line of lines) {
  if (block !== null) {
    if (line.startsWith('```')) {
      const text = block.join(' ').trim();
      if (text) examples.push({ section: heading, text });
      block = null;
    } else {
      block.push(line);
    }
    continue;
  }
  const h = /^#{1,6}\s+(.*)$/.exec(line);
  if (h) heading = h[1].replace(/`/g, '').trim();
  else if (line.trim() === '```construct') block = [];
}
writeFileSync(output, JSON.stringify(examples, null, 1) + '\n');
