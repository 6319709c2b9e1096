// The words of the construction language as the module registers them, cut
// into classes for highlighting and completion.

export class Language {
  constructor({ figures, keywords }) {
    this.figures = figures;
    this.operators = keywords.operators;
    this.statements = keywords.statements;
    this.sets = keywords.sets;
    this.kinds = new Map();
    for (const w of this.figures) this.kinds.set(w, 'figure');
    for (const w of this.operators) this.kinds.set(w, 'operator');
    for (const w of this.statements) this.kinds.set(w, 'statement');
    for (const w of this.sets) this.kinds.set(w, 'set');
    // Completion candidates: what follows the word when it is chosen.
    this.candidates = [
      ...this.figures.map((w) => ({ word: w, insert: w + '(', kind: 'figure' })),
      ...this.operators.map((w) => ({ word: w, insert: w + '(', kind: 'operator' })),
      ...this.statements.map((w) => ({ word: w, insert: w + '(', kind: 'statement' })),
      ...this.sets.map((w) => ({ word: w, insert: w + ' ', kind: 'set' })),
    ];
  }

  // Pieces of text, each { text, kind }: figure, operator, statement, set,
  // number, punct or plain; joined they give the text back.
  tokens(text) {
    const out = [];
    const re = /([A-Za-z_][A-Za-z0-9_]*)|([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)|([&,{}();^])|(\s+)|(.)/gs;
    let m;
    while ((m = re.exec(text)) !== null) {
      if (m[1] !== undefined) out.push({ text: m[1], kind: this.kinds.get(m[1]) || 'plain' });
      else if (m[2] !== undefined) out.push({ text: m[2], kind: 'number' });
      else if (m[3] !== undefined) out.push({ text: m[3], kind: 'punct' });
      else out.push({ text: m[0], kind: 'plain' });
    }
    return out;
  }

  // Candidates that start with prefix (case-sensitive first, then any case).
  complete(prefix) {
    if (!prefix) return [];
    const exact = this.candidates.filter((c) => c.word.startsWith(prefix) && c.word !== prefix);
    const lower = prefix.toLowerCase();
    const loose = this.candidates.filter(
      (c) => !c.word.startsWith(prefix) && c.word.toLowerCase().startsWith(lower),
    );
    return [...exact, ...loose].slice(0, 12);
  }
}
