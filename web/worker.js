// The page's worker: owns the WebAssembly converter and runs every step of
// it, so that the page stays responsive while a large table converts. Each
// request is answered with one message; bytes travel as transferred
// buffers, never copied between the page and the worker.
//
// This file is not loaded by itself: the build wraps it, together with the
// converter, into one function of engine.js, which the page turns into the
// worker's script (a page opened from disk may not start a worker from a
// file beside it).

const engineReady = createVellicordEngine();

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

function entriesOf(engine, slot) {
    const count = engine._vellicord_entry_count(slot) >>> 0;
    const ids = copyOut(engine, Uint32Array, engine._vellicord_ids(slot), count);
    const ends = copyOut(engine, Uint32Array, engine._vellicord_text_ends(slot), count);
    const units = copyOut(
        engine, Uint16Array, engine._vellicord_text_block(slot), engine._vellicord_text_units(slot) >>> 0);
    return {ids, ends, units};
}

const handlers = {
    kind(engine, {head}) {
        if (!writeInput(engine, head)) return {error: failure(engine)};
        return {kind: engine._vellicord_kind()};
    },
    open(engine, {slot, bytes}) {
        if (!writeInput(engine, bytes)) return {error: failure(engine)};
        const kind = engine._vellicord_open(slot);
        if (kind < 0) return {error: failure(engine)};
        const entries = entriesOf(engine, slot);
        return {kind, entries, transfer: [entries.ids.buffer, entries.ends.buffer, entries.units.buffer]};
    },
    close(engine, {slot}) {
        engine._vellicord_close(slot);
        return {};
    },
    convert(engine, {conversion}) {
        if (!engine._vellicord_convert(conversion)) return {error: failure(engine)};
        const bytes = copyOut(
            engine, Uint8Array, engine._vellicord_result_data(), engine._vellicord_result_size() >>> 0);
        engine._vellicord_result_free();
        return {bytes, transfer: [bytes.buffer]};
    },
};

self.onmessage = async ({data}) => {
    const engine = await engineReady;
    let answer;
    try {
        answer = handlers[data.type](engine, data);
    } catch (error) {
        // Only a fault of the page itself, or memory that the browser
        // refuses to grow, ends up here; the converter reports its own.
        answer = {error: error instanceof RangeError ? 'Out of memory' : String(error)};
    }
    const {transfer = [], ...reply} = answer;
    self.postMessage({id: data.id, ...reply}, transfer);
};

engineReady.then(() => self.postMessage({ready: true}),
                 (error) => self.postMessage({ready: false, error: String(error)}));
