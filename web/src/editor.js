// The string editor: a text area over a highlighted copy of its text, with a
// completion list for the word at the cursor and a mark at an error.

function escapeHtml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export class Editor {
  constructor({ input, highlight, popup, language, onChange }) {
    this.input = input;
    this.highlight = highlight;
    this.popup = popup;
    this.language = language;
    this.onChange = onChange;
    this.errorAt = -1;
    this.choices = [];
    this.chosen = 0;
    input.addEventListener('input', () => {
      this.errorAt = -1;
      this.paint();
      this.suggest();
      this.onChange(input.value);
    });
    input.addEventListener('scroll', () => {
      highlight.scrollTop = input.scrollTop;
      highlight.scrollLeft = input.scrollLeft;
    });
    input.addEventListener('keydown', (e) => this.key(e));
    input.addEventListener('blur', () => setTimeout(() => this.close(), 150));
    popup.addEventListener('mousedown', (e) => {
      const item = e.target.closest('li');
      if (!item) return;
      e.preventDefault();
      this.accept(Number(item.dataset.index));
    });
    this.paint();
  }

  get value() {
    return this.input.value;
  }

  set value(text) {
    this.input.value = text;
    this.errorAt = -1;
    this.close();
    this.paint();
    this.onChange(text);
  }

  markError(at) {
    this.errorAt = at;
    this.paint();
  }

  paint() {
    const text = this.input.value;
    let html = '';
    let pos = 0;
    for (const t of this.language.tokens(text)) {
      const end = pos + t.text.length;
      if (this.errorAt >= pos && this.errorAt < end) {
        const k = this.errorAt - pos;
        const cls = `tok-${t.kind}`;
        html += `<span class="${cls}">${escapeHtml(t.text.slice(0, k))}</span>`;
        html += `<span class="${cls} tok-error">${escapeHtml(t.text.slice(k, k + 1))}</span>`;
        html += `<span class="${cls}">${escapeHtml(t.text.slice(k + 1))}</span>`;
      } else {
        html += `<span class="tok-${t.kind}">${escapeHtml(t.text)}</span>`;
      }
      pos = end;
    }
    // A trailing line end needs a character after it to take its room.
    this.highlight.innerHTML = html + ' ';
  }

  // The word that ends at the cursor.
  wordAtCursor() {
    const end = this.input.selectionStart;
    if (end !== this.input.selectionEnd) return null;
    const before = this.input.value.slice(0, end);
    const m = /[A-Za-z_][A-Za-z0-9_]*$/.exec(before);
    if (!m) return null;
    const after = this.input.value.slice(end);
    if (/^[A-Za-z0-9_]/.test(after)) return null;
    return { start: end - m[0].length, end, text: m[0] };
  }

  suggest() {
    const word = this.wordAtCursor();
    this.choices = word ? this.language.complete(word.text) : [];
    this.chosen = 0;
    if (this.choices.length === 0) {
      this.close();
      return;
    }
    this.popup.innerHTML = this.choices
      .map((c, i) => `<li data-index="${i}" class="kind-${c.kind}${i === 0 ? ' chosen' : ''}">${escapeHtml(c.word)}<small>${c.kind}</small></li>`)
      .join('');
    this.popup.hidden = false;
  }

  close() {
    this.popup.hidden = true;
    this.choices = [];
  }

  accept(index) {
    const c = this.choices[index];
    const word = this.wordAtCursor();
    if (!c || !word) return this.close();
    const v = this.input.value;
    this.input.value = v.slice(0, word.start) + c.insert + v.slice(word.end);
    const at = word.start + c.insert.length;
    this.input.setSelectionRange(at, at);
    this.close();
    this.errorAt = -1;
    this.paint();
    this.onChange(this.input.value);
  }

  key(e) {
    if (e.ctrlKey && e.key === ' ') {
      e.preventDefault();
      this.suggest();
      return;
    }
    if (this.popup.hidden || this.choices.length === 0) return;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const n = this.choices.length;
      this.chosen = (this.chosen + (e.key === 'ArrowDown' ? 1 : n - 1)) % n;
      [...this.popup.children].forEach((li, i) => li.classList.toggle('chosen', i === this.chosen));
    } else if (e.key === 'Tab' || e.key === 'Enter') {
      e.preventDefault();
      this.accept(this.chosen);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      this.close();
    }
  }
}
