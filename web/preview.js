// The preview: every entry of the opened file in one scrolling list that
// stays smooth at a million entries. Only the rows in view exist in the
// document; scrolling moves them over a spacer as tall as the whole list
// and refills them. Browsers cap an element's height, so past that cap the
// scroll position maps onto the list in proportion instead of row by row.
//
// Entries stay as the workers sent them: the ids, and the texts either as
// lines of a text table (a text table's own bytes, or the text table the
// workers made of a HUF file, which is also the download) or, for a PO
// file, as one block of UTF-16 code units. A row's text is decoded only
// while it is in view, and a search scans the bytes themselves, so that no
// million strings are ever made.
'use strict';

const ROW_HEIGHT = 24;
const MAX_SCROLL_HEIGHT = 8_000_000;
// Longer texts are cut in a row; the full text is in the file.
const MAX_SHOWN_UNITS = 400;

const utf16 = new TextDecoder('utf-16le');
const utf8 = new TextDecoder('utf-8');
const toUtf8 = new TextEncoder();

// Line breaks and other control characters show as visible symbols.
function visible(text, cut) {
    const shown = text.replace(/\r\n|\r|\n/g, '\u23CE')
                      .replace(/[\0-\x08\x0B-\x1F]/g, (c) => String.fromCharCode(0x2400 + c.charCodeAt(0)));
    return cut ? shown + '\u2026' : shown;
}

// The index of the last element of ascending values not above value.
function lastAtOrBelow(values, value) {
    let low = 0;
    let high = values.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >>> 1;
        if (values[middle] <= value) low = middle;
        else high = middle - 1;
    }
    return low;
}

// The index of the first element of ascending values above value.
function firstAbove(values, value) {
    let low = 0;
    let high = values.length - 1;
    while (low < high) {
        const middle = (low + high) >>> 1;
        if (values[middle] > value) high = middle;
        else low = middle + 1;
    }
    return low;
}

// Entries of a PO file, workbook or JSON file: the ids, and one of its
// strings per entry (msgid or msgstr; a workbook's or JSON file's source or
// translation) as one block of UTF-16 code units with the end of each; for
// the msgstrs, each entry's
// state too, numbered as the engine numbers them (states, {translated,
// fuzzy, untranslated}), a fuzzy one marked with fuzzyMark.
class UnitEntries {
    constructor(ids, {ends, units}, states = null, stateValues = null, fuzzyMark = 'fuzzy') {
        this.ids = ids;
        this.ends = ends;
        this.units = units;
        this.states = states;
        this.stateValues = stateValues;
        this.fuzzyMark = fuzzyMark;
    }

    // fuzzyMark, 'untranslated', or null for a finished translation.
    stateAt(index) {
        if (!this.states) return null;
        const state = this.states[index];
        if (state === this.stateValues.fuzzy) return this.fuzzyMark;
        return state === this.stateValues.untranslated ? 'untranslated' : null;
    }

    textAt(index) {
        const start = index === 0 ? 0 : this.ends[index - 1];
        const end = this.ends[index];
        const shown = Math.min(end - start, MAX_SHOWN_UNITS);
        const bytes = new Uint8Array(this.units.buffer, this.units.byteOffset + start * 2, shown * 2);
        return visible(utf16.decode(bytes), shown < end - start);
    }

    // Marks every entry whose text holds the query.
    markMatches(query, marks) {
        const needle = Uint16Array.from({length: query.length}, (_, i) => query.charCodeAt(i));
        const {units, ends} = this;
        const last = units.length - needle.length;
        for (let p = units.indexOf(needle[0]); p !== -1 && p <= last; p = units.indexOf(needle[0], p + 1)) {
            let k = 1;
            while (k < needle.length && units[p + k] === needle[k]) ++k;
            if (k < needle.length) continue;
            const index = firstAbove(ends, p);
            if (p + needle.length <= ends[index]) {
                marks[index] = 1;
                // One match is enough; go on from the next text.
                p = ends[index] - 1;
            }
        }
    }
}

// Entries as lines of a text table: a text table's own bytes, or the
// parts of a HUF file's text table as the workers made them. Each chunk
// holds the lines of the entries from its first on, and where each line
// starts (one more start, the end of the last line). A row's text is
// taken from its line only while it is in view.
class LineEntries {
    constructor(ids, chunks) {
        this.ids = ids;
        this.chunks = chunks;
    }

    // The chunk and the line of entry index, without its line break, and
    // where its text field begins (after the first ";"; none: the end).
    lineAt(index) {
        let c = this.chunks.length - 1;
        while (this.chunks[c].first > index) --c;
        const {bytes, starts, first} = this.chunks[c];
        const start = starts[index - first];
        let end = starts[index - first + 1];
        if (end > start && bytes[end - 1] === 10) --end;
        if (end > start && bytes[end - 1] === 13) --end;
        const semicolon = bytes.subarray(start, end).indexOf(59);
        return {bytes, start, end, field: semicolon === -1 ? end : start + semicolon + 1};
    }

    // A table's translation is untranslated where its text is empty; it
    // has no fuzzy entries.
    stateAt(index) {
        const {end, field} = this.lineAt(index);
        return field === end ? 'untranslated' : null;
    }

    textAt(index) {
        const {bytes, end, field} = this.lineAt(index);
        // A unit takes at most three bytes, and an escape stands for one.
        const cut = end - field > 3 * MAX_SHOWN_UNITS;
        const text = utf8.decode(bytes.subarray(field, cut ? field + 3 * MAX_SHOWN_UNITS : end))
                         .replace(/#(0|9|10|13|35)/g, (_, code) => String.fromCharCode(Number(code)));
        return visible(text.slice(0, MAX_SHOWN_UNITS), cut || text.length > MAX_SHOWN_UNITS);
    }

    // Marks every entry whose text holds the query: its bytes as a line
    // holds them, with the escapes of NUL, TAB and the line breaks, and a
    // "#" both as it is and as its escape (which it takes before digits).
    markMatches(query, marks) {
        const escaped = (text) => text.replace(/[\0\t\n\r]/g, (c) => `#${c.charCodeAt(0)}`);
        const needles = [toUtf8.encode(escaped(query))];
        if (query.includes('#')) needles.push(toUtf8.encode(escaped(query.replaceAll('#', '#35'))));
        for (const {bytes, starts, first} of this.chunks) {
            for (const needle of needles) {
                const last = bytes.length - needle.length;
                for (let p = bytes.indexOf(needle[0]); p !== -1 && p <= last; p = bytes.indexOf(needle[0], p + 1)) {
                    let k = 1;
                    while (k < needle.length && bytes[p + k] === needle[k]) ++k;
                    if (k < needle.length) continue;
                    const line = lastAtOrBelow(starts, p);
                    if (line >= starts.length - 1) break;
                    const {end, field} = this.lineAt(first + line);
                    if (p >= field && p + needle.length <= end) marks[first + line] = 1;
                    // One match is enough; go on from the next line.
                    p = starts[line + 1] - 1;
                }
            }
        }
    }
}

class EntryList {
    constructor(scroller, head) {
        this.scroller = scroller;
        this.head = head;
        // The box stays in view (sticky) and clips; the strip of rows inside
        // it moves by the fraction of a row scrolled.
        this.rowsBox = scroller.querySelector('.rows');
        this.strip = this.rowsBox.appendChild(document.createElement('div'));
        this.spacer = scroller.querySelector('.spacer');
        this.rows = [];
        this.source = null;
        this.translation = null;
        this.pairs = null;
        this.shown = null;
        scroller.addEventListener('scroll', () => this.render(), {passive: true});
        new ResizeObserver(() => this.layout()).observe(scroller);
    }

    // Shows a source's entries, with the translation's text for the same id
    // beside each when there is a translation, marked where it is fuzzy or
    // missing. samePlaces: the two are a PO file's msgids and msgstrs, each
    // entry beside itself.
    show(source, translation, {samePlaces = false} = {}) {
        this.source = source;
        this.translation = translation;
        this.pairs = !translation ? null : samePlaces ? Int32Array.from(source.ids, (_, i) => i)
                                                      : pairById(source, translation);
        this.scroller.parentElement.classList.toggle('paired', Boolean(translation));
        this.head.replaceChildren(...['Id', 'Text', ...(translation ? ['Translation'] : [])].map((label, i) => {
            const cell = document.createElement('span');
            cell.textContent = label;
            if (i === 0) cell.className = 'id';
            return cell;
        }));
        this.shown = null;
        this.scroller.scrollTop = 0;
        this.layout();
    }

    // Lets go of the entries shown.
    clear() {
        this.source = this.translation = this.pairs = this.shown = null;
        this.layout();
    }

    get total() {
        return this.source ? this.source.ids.length : 0;
    }

    get count() {
        return this.shown ? this.shown.length : this.total;
    }

    // Narrows the list to the entries whose id is the query (in decimal) or
    // whose text or translation holds it; an empty query shows them all.
    filter(query) {
        if (!this.source) return;
        if (query === '') {
            this.shown = null;
        } else {
            const marks = new Uint8Array(this.total);
            if (/^\d{1,10}$/.test(query)) {
                const id = Number(query);
                const ids = this.source.ids;
                for (let i = 0; i < ids.length; ++i) if (ids[i] === id) marks[i] = 1;
            }
            this.source.markMatches(query, marks);
            if (this.translation) {
                const translated = new Uint8Array(this.translation.ids.length);
                this.translation.markMatches(query, translated);
                for (let i = 0; i < marks.length; ++i) {
                    if (this.pairs[i] >= 0 && translated[this.pairs[i]]) marks[i] = 1;
                }
            }
            let found = 0;
            for (let i = 0; i < marks.length; ++i) found += marks[i];
            this.shown = new Uint32Array(found);
            for (let i = 0, k = 0; i < marks.length; ++i) if (marks[i]) this.shown[k++] = i;
        }
        this.scroller.scrollTop = 0;
        this.layout();
    }

    layout() {
        const viewport = this.scroller.clientHeight;
        const full = this.count * ROW_HEIGHT;
        this.virtualHeight = Math.min(full, MAX_SCROLL_HEIGHT);
        this.rowsBox.style.height = `${viewport}px`;
        this.spacer.style.height = `${Math.max(0, this.virtualHeight - viewport)}px`;
        const wanted = Math.ceil(viewport / ROW_HEIGHT) + 1;
        while (this.rows.length < wanted) {
            const row = document.createElement('div');
            row.className = 'row';
            row.append(document.createElement('span'), document.createElement('span'), document.createElement('span'));
            row.firstChild.className = 'id';
            this.strip.append(row);
            this.rows.push(row);
        }
        this.render();
    }

    render() {
        const viewport = this.scroller.clientHeight;
        const full = this.count * ROW_HEIGHT;
        const scrollable = this.virtualHeight - viewport;
        const offset = scrollable > 0 ? (this.scroller.scrollTop / scrollable) * (full - viewport) : 0;
        const first = Math.floor(offset / ROW_HEIGHT);
        this.strip.style.transform = `translateY(${-(offset % ROW_HEIGHT)}px)`;
        this.rows.forEach((row, k) => {
            const position = first + k;
            if (position >= this.count) {
                row.hidden = true;
                return;
            }
            row.hidden = false;
            const index = this.shown ? this.shown[position] : position;
            const [id, text, translated] = row.children;
            id.textContent = String(this.source.ids[index]);
            text.textContent = this.source.textAt(index);
            translated.hidden = !this.translation;
            const pair = this.translation ? this.pairs[index] : -1;
            translated.textContent = pair >= 0 ? this.translation.textAt(pair) : '';
            // Shown before the text by the page's style, so that a copy of
            // the text leaves it out.
            const state = !this.translation ? null : pair >= 0 ? this.translation.stateAt(pair) : 'untranslated';
            if (state) translated.dataset.mark = state;
            else delete translated.dataset.mark;
        });
    }
}

// For each source entry, the translation entry with the same id (the first
// one, when an id repeats), or -1.
function pairById(source, translation) {
    const byId = new Map();
    translation.ids.forEach((id, index) => {
        if (!byId.has(id)) byId.set(id, index);
    });
    return Int32Array.from(source.ids, (id) => (byId.has(id) ? byId.get(id) : -1));
}
