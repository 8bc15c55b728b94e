// The preview: every entry of the opened file in one scrolling list that
// stays smooth at a million entries. Only the rows in view exist in the
// document; scrolling moves them over a spacer as tall as the whole list
// and refills them. Browsers cap an element's height, so past that cap the
// scroll position maps onto the list in proportion instead of row by row.
//
// Entries stay as the worker sent them: the ids, and the texts as one block
// of UTF-16 code units with the end of each. A row's text is decoded only
// while it is in view, and a search scans the block itself, so that no
// million strings are ever made.
'use strict';

const ROW_HEIGHT = 24;
const MAX_SCROLL_HEIGHT = 8_000_000;
// Longer texts are cut in a row; the full text is in the file.
const MAX_SHOWN_UNITS = 400;

const utf16 = new TextDecoder('utf-16le');

function textRange(entries, index) {
    return [index === 0 ? 0 : entries.ends[index - 1], entries.ends[index]];
}

function textAt(entries, index) {
    const [start, end] = textRange(entries, index);
    const shown = Math.min(end - start, MAX_SHOWN_UNITS);
    const bytes = new Uint8Array(entries.units.buffer, entries.units.byteOffset + start * 2, shown * 2);
    // Line breaks and other control characters show as visible symbols.
    const text = utf16.decode(bytes)
                     .replace(/\r\n|\r|\n/g, '\u23CE')
                     .replace(/[\0-\x08\x0B-\x1F]/g, (c) => String.fromCharCode(0x2400 + c.charCodeAt(0)));
    return shown < end - start ? text + '\u2026' : text;
}

// The index of the text that holds code unit position (ends ascending).
function textIndexAt(ends, position) {
    let low = 0;
    let high = ends.length - 1;
    while (low < high) {
        const middle = (low + high) >>> 1;
        if (ends[middle] > position) high = middle;
        else low = middle + 1;
    }
    return low;
}

// Marks every entry whose text holds the needle (one or more code units).
function markTextMatches(entries, needle, marks) {
    const {units, ends} = entries;
    const first = needle[0];
    const last = units.length - needle.length;
    for (let p = units.indexOf(first); p !== -1 && p <= last; p = units.indexOf(first, p + 1)) {
        let k = 1;
        while (k < needle.length && units[p + k] === needle[k]) ++k;
        if (k < needle.length) continue;
        const index = textIndexAt(ends, p);
        if (p + needle.length <= ends[index]) {
            marks[index] = 1;
            // One match is enough; go on from the next text.
            p = ends[index] - 1;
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
    // beside each when there is a translation.
    show(source, translation) {
        this.source = source;
        this.translation = translation;
        this.pairs = translation ? pairById(source, translation) : null;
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
            const needle = Uint16Array.from({length: query.length}, (_, i) => query.charCodeAt(i));
            markTextMatches(this.source, needle, marks);
            if (this.translation) {
                const translated = new Uint8Array(this.translation.ids.length);
                markTextMatches(this.translation, needle, translated);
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
            text.textContent = textAt(this.source, index);
            translated.hidden = !this.translation;
            if (this.translation) {
                translated.textContent = this.pairs[index] >= 0 ? textAt(this.translation, this.pairs[index]) : '';
            }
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
