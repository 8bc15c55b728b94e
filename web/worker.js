// The page's workers: each owns a WebAssembly converter of its own and runs
// its steps, so that the page stays responsive while a large table
// converts. The first worker holds the files the page has opened and makes
// their conversions; every worker, the first among them, formats its part
// of a HUF file's text table, so that the parts are made side by side (a
// page opened from disk cannot share memory between threads). Each request
// is answered with one message, a part after the chunks it is made of;
// results travel as transferred buffers or as Blobs, never copied between
// the page and the worker.
//
// This file is not loaded by itself: the build wraps it, together with the
// converter, into one function of engine.js, which the page turns into the
// worker's script (a page opened from disk may not start a worker from a
// file beside it).

const engineReady = createVellicordEngine();
// The kinds, texts and sizes the engine defines (vellicord_constants),
// read once: the page gets them with the news that the worker is ready.
let shared = null;

// Copies a run of the converter's memory out, before the next call may
// move or free it. Pointers above 2 GiB arrive as negative numbers.
function copyOut(engine, View, pointer, length) {
    return new View(engine.HEAPU8.buffer, pointer >>> 0, length).slice();
}

function failure(engine) {
    return engine.UTF8ToString(engine._vellicord_message());
}

// Writes bytes into the converter's input buffer; false when it has no room.
function writeInput(engine, bytes) {
    const room = engine._vellicord_input(bytes.byteLength) >>> 0;
    if (room === 0 && bytes.byteLength !== 0) return false;
    engine.HEAPU8.set(new Uint8Array(bytes), room);
    return true;
}

// Reads bytes [from, to) of a file piece by piece straight into the
// converter's memory at `room`, where the file's byte `from` goes to
// room + from: a buffer of the whole file would be fresh memory, which
// costs more to fill than the converter's, which is reused from file to
// file. The pieces come into one small buffer, handed back to the stream
// each time (a reader that brings its own buffer): a reader that takes fresh
// memory for each piece reads a few times slower. After each piece, while
// the browser reads the next, progress(read) may use the bytes before
// `read`; it returns an error message, which ends the reading, or null.
// Returns an error message, or null.
async function readInto(engine, file, room, from, to, progress = () => null) {
    if (from >= to) return null;
    const changed = `${file.name} changed while it was read; choose it again`;
    let read = from;
    const take = (piece) => {
        if (read + piece.length > to) return false;
        engine.HEAPU8.set(piece, room + read);
        read += piece.length;
        return true;
    };
    const stream = file.slice(from, to).stream();
    let reader;
    let nextPiece;
    try {
        reader = stream.getReader({mode: 'byob'});
        nextPiece = (last) => reader.read(new Uint8Array(last ? last.value.buffer : READ_BYTES));
    } catch {
        // A browser whose file streams hand out fresh pieces only.
        reader = stream.getReader();
        nextPiece = () => reader.read();
    }
    for (let piece = await nextPiece(null); !piece.done;) {
        if (!take(piece.value)) return changed;
        const next = nextPiece(piece);
        const failed = progress(read);
        if (failed) {
            next.catch(() => {});
            reader.cancel().catch(() => {});
            return failed;
        }
        piece = await next;
    }
    return read === to ? null : changed;
}

// The converter's sizes are 32 bits wide, as its memory is at most 4 GiB.
const MAX_FILE_BYTES = 0xFFFFFFFF;

// Reads the bytes of a HUF file that one part of its text table needs
// before its stream, as the converter asks for them: the headers, and the
// entry table after the packed stream; then opens the part. Returns an
// error message, or null.
async function openPart(engine, file, room, part, parts) {
    let head = 0;
    for (let need; (need = engine._vellicord_part_head(head) >>> 0) > head; head = need) {
        const unread = await readInto(engine, file, room, head, need);
        if (unread) return unread;
    }
    const unread = await readInto(engine, file, room, engine._vellicord_part_tail(head) >>> 0, file.size);
    if (unread) return unread;
    return engine._vellicord_part_open(part, parts) ? null : failure(engine);
}

// The size of the chunks a part of a HUF file's text table is handed out
// in: small enough to stay a fraction of the memory a part takes, large
// enough to keep the messages few.
const CHUNK_BYTES = 4 << 20;

// The buffers a part's lines are copied out into, each a chunk's and then
// some, as a chunk ends with the run that passes CHUNK_BYTES. The page
// hands them back when it is done with a file's lines, and the next file's
// are copied into them: memory a page has touched costs far less to fill
// again than fresh memory. A chunk too large for one gets its own.
const LINE_BUFFER_BYTES = CHUNK_BYTES + (1 << 20);
const lineBuffers = [];

function copyLines(engine, pointer, size) {
    const lines = engine.HEAPU8.subarray(pointer >>> 0, (pointer >>> 0) + size);
    if (size > LINE_BUFFER_BYTES) return lines.slice();
    const buffer = lineBuffers.pop() ?? new ArrayBuffer(LINE_BUFFER_BYTES);
    const copy = new Uint8Array(buffer, 0, size);
    copy.set(lines);
    return copy;
}

// The buffer a file is read through.
const READ_BYTES = 1 << 20;

function idsOf(engine, slot) {
    return copyOut(engine, Uint32Array, engine._vellicord_ids(slot), engine._vellicord_entry_count(slot) >>> 0);
}

// One column of a PO file's texts as one block of UTF-16 code units, with
// the end of each.
function columnOf(engine, slot, column, count) {
    const ends = copyOut(engine, Uint32Array, engine._vellicord_text_ends(slot, column), count);
    const units = copyOut(engine, Uint16Array, engine._vellicord_text_block(slot, column),
                          engine._vellicord_text_units(slot, column) >>> 0);
    return {ends, units};
}

// A PO file's entries as the file holds them: the ids, the msgids and the
// msgstrs, and each entry's state; a workbook's rows and a JSON file's
// entries the same way, their sources as the msgids and their translations
// as the msgstrs.
function poEntriesOf(engine, slot) {
    const ids = idsOf(engine, slot);
    const msgids = columnOf(engine, slot, shared.poColumns.msgid, ids.length);
    const msgstrs = columnOf(engine, slot, shared.poColumns.msgstr, ids.length);
    const states = copyOut(engine, Uint8Array, engine._vellicord_entry_states(slot), ids.length);
    return {ids, msgids, msgstrs, states,
            transfer: [ids.buffer, states.buffer, ...[msgids, msgstrs].flatMap((c) => [c.ends.buffer, c.units.buffer])]};
}

const handlers = {
    // The kind of the file whose first bytes these are; its name goes into
    // the message for a file that is no table.
    kind(engine, {head, name}) {
        const encoded = new TextEncoder().encode(name);
        const room = engine._vellicord_name_input(encoded.length) >>> 0;
        if (room === 0 && encoded.length !== 0) return {error: failure(engine)};
        engine.HEAPU8.set(encoded, room);
        if (!writeInput(engine, head)) return {error: failure(engine)};
        const kind = engine._vellicord_kind();
        return kind < 0 ? {error: failure(engine)} : {kind};
    },
    // The command line's first words after converting this many entries.
    summary(engine, {count}) {
        return {line: engine.UTF8ToString(engine._vellicord_strings_processed(count))};
    },
    // A HUF file is kept for its conversions, its lines come from 'part'; a
    // text table's ids go back with where its lines start, for the preview
    // of the bytes the page reads itself, side by side with this. The file
    // is read straight into the converter's memory, where the slot's last
    // file was: fresh memory costs more to fill than reading does.
    async open(engine, {slot, file}) {
        if (file.size > MAX_FILE_BYTES) return {error: shared.outOfMemory};
        engine._vellicord_close(slot);
        const room = engine._vellicord_input(file.size) >>> 0;
        if (room === 0 && file.size !== 0) return {error: failure(engine)};
        const unread = await readInto(engine, file, room, 0, file.size);
        if (unread) return {error: unread};
        const kind = engine._vellicord_open(slot);
        if (kind < 0) return {error: failure(engine)};
        if (kind === shared.kinds.huf) return {kind};
        if (shared.translationKinds.includes(kind)) return {kind, ...poEntriesOf(engine, slot)};
        const ids = idsOf(engine, slot);
        const at = engine._vellicord_line_starts(slot);
        if (!at) return {error: failure(engine)};
        const starts = copyOut(engine, Uint32Array, at, ids.length + 1);
        return {kind, ids, starts, transfer: [ids.buffer, starts.buffer]};
    },
    // This worker's part of a HUF file's text table, chunk by chunk, each
    // posted as it is made: its first entry, its lines and where they
    // start. The lines are formatted into the same block of the
    // converter's memory chunk after chunk and copied out once. The answer
    // holds the part's first entry and its ids. The worker reads the bytes
    // of the file its part needs itself, side by side with the others, and
    // formats the chunks whose bytes it has while the browser reads on.
    async part(engine, {id, file, part, parts}) {
        if (file.size > MAX_FILE_BYTES) return {error: shared.outOfMemory};
        const room = engine._vellicord_part_input(file.size) >>> 0;
        if (room === 0 && file.size !== 0) return {error: failure(engine)};
        const unopened = await openPart(engine, file, room, part, parts);
        if (unopened) return {error: unopened};
        const first = engine._vellicord_part_first() >>> 0;
        const ids = copyOut(engine, Uint32Array, engine._vellicord_part_ids(), engine._vellicord_part_count() >>> 0);
        // Posts the chunks the bytes before `readTo` make; an error message,
        // or null.
        const formatChunks = (readTo) => {
            let made;
            while ((made = engine._vellicord_part_next(CHUNK_BYTES, readTo)) === 1) {
                const chunk = {
                    first: engine._vellicord_chunk_first() >>> 0,
                    bytes: copyLines(engine, engine._vellicord_chunk_lines(), engine._vellicord_chunk_size() >>> 0),
                    starts: copyOut(engine, Uint32Array, engine._vellicord_chunk_starts(),
                                    (engine._vellicord_chunk_count() >>> 0) + 1),
                };
                self.postMessage({id, chunk}, [chunk.bytes.buffer, chunk.starts.buffer]);
            }
            return made < 0 ? failure(engine) : null;
        };
        const streamTo = engine._vellicord_part_stream_to() >>> 0;
        const unread =
            await readInto(engine, file, room, engine._vellicord_part_stream_from() >>> 0, streamTo, formatChunks);
        if (unread) return {error: unread};
        const failed = formatChunks(streamTo);
        if (failed) return {error: failed};
        return {first, ids, transfer: [ids.buffer]};
    },
    // Memory for the files to come, taken while the page waits for one: the
    // converter's, and buffers for lines, each touched once.
    prepare(engine, {bytes, lineBytes}) {
        engine._vellicord_prepare(bytes);
        for (let made = 0; made < lineBytes; made += LINE_BUFFER_BYTES) {
            const buffer = new ArrayBuffer(LINE_BUFFER_BYTES);
            new Uint8Array(buffer).fill(1);
            lineBuffers.push(buffer);
        }
        return {};
    },
    // Buffers of lines the page is done with.
    recycle(engine, {buffers}) {
        for (const buffer of buffers) if (buffer.byteLength === LINE_BUFFER_BYTES) lineBuffers.push(buffer);
        return {};
    },
    close(engine, {slot}) {
        engine._vellicord_close(slot);
        return {};
    },
    convert(engine, {conversion}) {
        if (!engine._vellicord_convert(conversion)) return {error: failure(engine)};
        // The download's Blob is made here, straight from the converter's
        // memory: one copy of the file where a buffer copied out to the
        // page, and its Blob made there, would take two.
        const data = engine._vellicord_result_data() >>> 0;
        const file = new Blob([engine.HEAPU8.subarray(data, data + (engine._vellicord_result_size() >>> 0))]);
        engine._vellicord_result_free();
        return {
            file,
            counts: engine.UTF8ToString(engine._vellicord_counts_line()),
            warnings: engine.UTF8ToString(engine._vellicord_warnings()),
        };
    },
};

async function answer(data) {
    let answered;
    try {
        answered = await handlers[data.type](await engineReady, data);
    } catch (error) {
        // Only a file the browser cannot read (moved or changed since it
        // was chosen), memory that it refuses to grow, or a fault of the
        // page itself ends up here; the converter reports its own.
        if (error.name === 'NotReadableError' || error.name === 'NotFoundError') {
            answered = {error: `${data.file.name} could not be read; choose it again`};
        } else {
            answered = {error: error instanceof RangeError && shared ? shared.outOfMemory : String(error)};
        }
    }
    const {transfer = [], ...reply} = answered;
    try {
        self.postMessage({id: data.id, ...reply}, transfer);
    } catch (error) {
        // An answer the browser cannot post still ends the request, as a
        // failure: the page would wait for it forever.
        self.postMessage({id: data.id, error: `The converter's answer could not reach the page (${error}): reload the ` +
                                             'page and try again'});
    }
}

// Requests are answered one after the other, in order, also those that
// wait for a file to be read. Each is answered, whatever went wrong with
// the one before.
let answering = Promise.resolve();
self.onmessage = ({data}) => {
    answering = answering.then(() => answer(data)).catch((error) => {
        self.postMessage({id: data.id, error: String(error)});
    });
};

engineReady.then((engine) => {
    shared = JSON.parse(engine.UTF8ToString(engine._vellicord_constants()));
    self.postMessage({ready: true, constants: shared});
}, (error) => self.postMessage({ready: false, error: String(error)}));
