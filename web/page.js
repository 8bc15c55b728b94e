// The page's side of the converter: the translator picks or drops one or
// two files, the worker tells what each is from its content (as the command
// line does), opens them and converts on request; the page offers each
// result as a download named after the file it came from, and shows the
// converter's own message, word for word, when something fails.
//
// A HUF file's text table is made as the file is opened, by all the
// workers side by side, each formatting one part of its entries chunk by
// chunk: the chunks' lines are what the preview shows and, joined in order,
// the download. Its Blob, a copy of them, is made when it is asked for: the
// browser's work of taking a Blob in slows the workers down while they
// format, and a table opened for its PO file needs none.
'use strict';

// What the page shares with the engine, as the engine defines it (its
// vellicord_constants), set when the first worker is ready: the file
// kinds by name, each kind's description and which kinds are translations,
// the conversions the worker's convert request is asked for, a PO entry's
// states, and how many leading bytes telling a file's kind needs.
let Kind = null;
let kindDescriptions = null;
let translationKinds = [];
let Conversion = null;
let EntryState = null;
let kindProbeBytes = 0;
// Workers that format the parts of a HUF file, the first worker among
// them: one per core, as the command line's threads.
const PART_WORKERS = Math.max(1, Math.min(navigator.hardwareConcurrency || 2, 4));

// The worker runs the converter; requests are answered in order.
class Converter {
    constructor() {
        // Started from a blob of the script's own text: a page opened from
        // disk may not start a worker from a file.
        const script = new Blob([`(${vellicordWorkerScript})();`], {type: 'text/javascript'});
        this.worker = new Worker(URL.createObjectURL(script));
        this.pending = new Map();
        this.nextId = 1;
        this.ready = new Promise((resolve, reject) => {
            this.worker.onmessage = ({data}) => {
                if ('ready' in data) {
                    if (data.ready) resolve(data.constants);
                    else reject(new Error(data.error));
                    return;
                }
                const waiting = this.pending.get(data.id);
                // A request failed already (failAll) is not answered twice.
                if (!waiting) return;
                if ('chunk' in data) {
                    waiting.chunks.push(data.chunk);
                    return;
                }
                this.pending.delete(data.id);
                waiting.done(data);
            };
            // An error the worker's script did not catch, or a message
            // that could not be read, leaves its request unanswered: every
            // request waiting fails with it, so that the page never waits
            // on in silence.
            this.worker.onerror = (event) => {
                event.preventDefault();
                const message = `The converter failed (${event.message || 'its script stopped'}): reload the page ` +
                                'and try again';
                reject(new Error(message));
                this.failAll(message);
            };
            this.worker.onmessageerror =
                () => this.failAll('The converter sent an answer the page could not read: reload the page and try again');
        });
    }

    // Answers every waiting request with this error.
    failAll(message) {
        const waiting = [...this.pending.values()];
        this.pending.clear();
        for (const request of waiting) request.done({error: message});
    }

    // Each request shows in the browser's performance timeline. The chunks
    // a worker posts before its answer come with the answer, in order.
    request(type, fields = {}, transfer = []) {
        const id = this.nextId++;
        const start = performance.now();
        return new Promise((resolve) => {
            const chunks = [];
            this.pending.set(id, {chunks, done: (reply) => {
                performance.measure(`vellicord worker ${type}`, {start});
                resolve({...reply, chunks});
            }});
            this.worker.postMessage({type, id, ...fields}, transfer);
        });
    }
}

const ui = {
    input: document.getElementById('files'),
    drop: document.getElementById('drop'),
    list: document.getElementById('files-list'),
    swap: document.getElementById('swap'),
    downloads: document.getElementById('downloads'),
    busy: document.getElementById('busy'),
    error: document.getElementById('error'),
    status: document.getElementById('status'),
    preview: document.getElementById('preview'),
    search: document.getElementById('search'),
    count: document.getElementById('count'),
};

const converter = new Converter();
const partWorkers = [converter, ...Array.from({length: PART_WORKERS - 1}, () => new Converter())];
// The memory the parts of a 100 MB text table's HUF file take, in the
// converters and for the lines they copy out, shared out among the workers,
// which prepare it while the page waits for a file: the first file then
// opens as fast as the next. An idle page holds it; a larger file takes
// more.
const PREPARED_BYTES = 128 << 20;
const PREPARED_LINE_BYTES = 128 << 20;
for (const worker of partWorkers) {
    worker.request('prepare', {bytes: Math.floor(PREPARED_BYTES / PART_WORKERS),
                               lineBytes: Math.floor(PREPARED_LINE_BYTES / PART_WORKERS)});
}
const entryList = new EntryList(document.getElementById('list'), document.getElementById('list-head'));
// The chosen files, source first, each with its kind and, once opened, its
// entries.
let chosen = [];

// The other workers need not be ready yet: requests wait in their queues.
converter.ready.then((constants) => {
    Kind = constants.kinds;
    kindDescriptions = constants.kindDescriptions;
    translationKinds = constants.translationKinds;
    Conversion = constants.conversions;
    EntryState = constants.entryStates;
    kindProbeBytes = constants.kindProbeBytes;
    window.vellicordReadyAt = performance.now();
    document.documentElement.dataset.ready = 'true';
}, (error) => showError(`The converter could not start: ${error.message}`));

function showError(message) {
    ui.error.textContent = message;
}

function setStatus(message) {
    ui.status.textContent = message;
}

// Runs a step of the page's with its controls disabled. A fault of the
// page's own shows as an error, never as a status that stays.
async function whileBusy(work) {
    ui.busy.hidden = false;
    ui.input.disabled = true;
    ui.swap.disabled = true;
    for (const button of ui.downloads.querySelectorAll('button')) button.disabled = true;
    try {
        return await work();
    } catch (error) {
        setStatus('');
        showError(`The page failed (${error.message ?? error}): reload it and try again`);
    } finally {
        ui.busy.hidden = true;
        ui.input.disabled = false;
        ui.swap.disabled = false;
        for (const button of ui.downloads.querySelectorAll('button')) button.disabled = false;
    }
}

// "translations.huf" gives "translations": the name without its last
// extension, if any.
function stem(fileName) {
    const dot = fileName.lastIndexOf('.');
    return dot > 0 ? fileName.slice(0, dot) : fileName;
}

// "translations.huf" becomes "translations.cvs": the last extension, if
// any, gives way to the result's.
function resultName(fileName, extension) {
    return `${stem(fileName)}.${extension}`;
}

// A PO file, workbook or JSON file carried over to a new source: the old
// one's name with the new source's after it ("de.po" for "en-v2.huf" gives
// "de-en-v2.po"), so that the download never takes the old file's name,
// which the browser would number or the translator might save over, and
// says which source it fits. When both have the same name, as a game's file
// keeps its name from version to version, "-updated" marks the new one.
function updatedName(sourceName, oldName, extension) {
    const [source, old] = [stem(sourceName), stem(oldName)];
    return `${old}-${source === old ? 'updated' : source}.${extension}`;
}

// A PO file, a workbook or a JSON file is always the translation: it holds
// the source texts its translator saw, but is no game's table to make one
// from.
function isTranslationKind(kind) {
    return translationKinds.includes(kind);
}

function formatCount(count) {
    return count.toLocaleString('en-US');
}

async function choose(files) {
    showError('');
    setStatus('');
    if (files.length === 0) return;
    if (files.length > 2) {
        showError('Choose one or two files: the source, and perhaps its translation');
        return;
    }
    try {
        await converter.ready;
    } catch {
        return;  // shown when the converter failed to start
    }
    // From the files as the page has them to their entries shown, reading
    // them included, in the browser's performance timeline.
    const start = performance.now();
    await whileBusy(async () => {
        const kinds = [];
        for (const file of files) {
            const head = await file.slice(0, kindProbeBytes).arrayBuffer();
            const reply = await converter.request('kind', {head, name: file.name}, [head]);
            if (reply.error) {
                showError(reply.error);
                return;
            }
            kinds.push(reply.kind);
        }
        // A PO file, workbook or JSON file is always the translation: two of
        // them have no source.
        if (kinds.length === 2 && kinds.every(isTranslationKind)) {
            const both = kinds[0] === kinds[1] ? `both ${kindDescriptions[kinds[0]].replace(/^an? /, '')}s`
                                               : `${kindDescriptions[kinds[0]]} and ${kindDescriptions[kinds[1]]}`;
            showError(`${files[0].name} and ${files[1].name} are ${both}, and a PO file, workbook or JSON file is ` +
                      'always the translation: choose one of them with its source, a HUF file or a text table');
            return;
        }
        releaseLines();
        chosen = files.map((file, i) => ({file, kind: kinds[i], entries: null}));
        if (chosen.length === 2 && isTranslationKind(chosen[0].kind)) chosen.reverse();
        await openChosen();
    });
    performance.measure('vellicord open', {start});
}

// Hands the lines of the HUF files the page shows back to the workers, for
// the next file's lines: the list lets go of them first, as they are gone
// from here once handed over.
function releaseLines() {
    const buffers = chosen.flatMap((entry) => entry.textTable ?? []).map((bytes) => bytes.buffer);
    if (buffers.length === 0) return;
    entryList.clear();
    for (const entry of chosen) {
        if (!entry.textTable) continue;
        entry.entries = null;
        entry.textTable = null;
    }
    partWorkers.forEach((worker, w) => {
        const share = buffers.filter((_, i) => i % partWorkers.length === w);
        worker.request('recycle', {buffers: share}, share);
    });
}

async function openChosen() {
    showError('');
    setStatus('');
    ui.downloads.replaceChildren();
    ui.preview.hidden = true;
    releaseLines();
    for (let slot = 0; slot < 2; ++slot) {
        const entry = chosen[slot];
        if (!entry) {
            await converter.request('close', {slot});
            continue;
        }
        entry.entries = null;
        entry.textTable = null;
        // The workers read the file themselves: a File passes to them as
        // a handle, without its bytes. A text table's preview shows the
        // file's own lines, read here while the worker reads its copy.
        const read = entry.kind === Kind.textTable ? readBytes(entry.file) : null;
        let reply = entry.kind === Kind.huf ? await openHuf(slot, entry.file)
                                            : await converter.request('open', {slot, file: entry.file});
        if (read && !reply.error) reply = {...reply, ...(await read)};
        if (reply.error) {
            showFiles();
            setStatus(`${entry.file.name} could not be read.`);
            showError(reply.error);
            return;
        }
        entry.msgids = null;
        if (reply.kind === Kind.huf) {
            entry.entries = reply.entries;
        } else if (isTranslationKind(reply.kind)) {
            // What the file holds: the msgstrs with their states are the
            // translation; the msgids are the source its translator saw. A
            // workbook's rows and a JSON file's stages say "needs review"
            // where a PO file says fuzzy.
            const fuzzyMark = reply.kind === Kind.po ? 'fuzzy' : 'needs review';
            entry.entries = new UnitEntries(reply.ids, reply.msgstrs, reply.states, EntryState, fuzzyMark);
            entry.msgids = new UnitEntries(reply.ids, reply.msgids);
        } else {
            entry.entries = new LineEntries(reply.ids, [{first: 0, bytes: reply.bytes, starts: reply.starts}]);
        }
        entry.textTable = reply.textTable ?? null;
        entry.kept = entry.kind !== Kind.huf;
    }
    showFiles();
    offerDownloads();
    const [source, translation] = chosen;
    // A PO file, workbook or JSON file alone is a translation beside the
    // source texts it holds.
    if (isTranslationKind(source.kind)) entryList.show(source.msgids, source.entries, {samePlaces: true});
    else entryList.show(source.entries, translation ? translation.entries : null);
    ui.search.value = '';
    showCount();
    ui.preview.hidden = false;
    setStatus(`${source.file.name}: ${formatCount(source.entries.ids.length)} entries.`);
}

// {bytes} of a file, or {error} as the workers say it when the browser
// cannot read it (moved or changed since it was chosen).
async function readBytes(file) {
    try {
        return {bytes: new Uint8Array(await file.arrayBuffer())};
    } catch {
        return {error: `${file.name} could not be read; choose it again`};
    }
}

// Every worker reads the bytes of the file its part needs and formats its
// part of the text table. The first worker opens the file for its
// conversions only when one is asked for (keep()).
async function openHuf(slot, file) {
    // The file the slot held goes first: the first worker's part takes its
    // memory, which costs less than memory the worker has never touched.
    const closed = converter.request('close', {slot});
    const parts = await Promise.all(partWorkers.map(
        (worker, part) => worker.request('part', {file, part, parts: partWorkers.length})));
    await closed;
    const failed = parts.find((reply) => reply.error);
    if (failed) return failed;
    const ids = new Uint32Array(parts.reduce((count, part) => count + part.ids.length, 0));
    for (const part of parts) ids.set(part.ids, part.first);
    const chunks = parts.flatMap((part) => part.chunks);
    return {kind: Kind.huf, entries: new LineEntries(ids, chunks), textTable: chunks.map((chunk) => chunk.bytes)};
}

// A PO file, workbook or JSON file is always the translation, also when it
// is chosen alone.
function roleOf(entry, slot) {
    return slot === 0 && !isTranslationKind(entry.kind) ? 'Source' : 'Translation';
}

// The source and the translation may trade places only when neither is a
// PO file, workbook or JSON file.
function swappable() {
    return chosen.length === 2 && chosen.every((entry) => !isTranslationKind(entry.kind));
}

function showFiles() {
    ui.list.replaceChildren(...chosen.map((entry, slot) => {
        const item = document.createElement('li');
        const role = document.createElement('span');
        role.className = 'role';
        role.textContent = `${roleOf(entry, slot)}:`;
        item.append(role, ' ', entry.file.name, ` (${kindDescriptions[entry.kind]})`);
        return item;
    }));
    ui.swap.hidden = !swappable();
}

// What makes sense for the files: the command line's conversions of the
// source (a PO file, workbook or JSON file alone packs into a HUF file),
// and its PO file, workbook and JSON file, each a template or paired with
// the translation.
function offerDownloads() {
    const [source, translation] = chosen;
    const named = (file, extension) => resultName(file.name, extension);
    // Named after the translation, or, when the translation is of the same
    // kind as the download, after both (updatedName).
    const pairedName = (kind, extension) => translation.kind === kind
        ? updatedName(source.file.name, translation.file.name, extension)
        : named(translation.file, extension);
    const offers = [];
    if (source.kind === Kind.huf) offers.push([joinTextTable, named(source.file, 'cvs')]);
    if (source.kind !== Kind.huf) offers.push([() => convertInWorker(Conversion.huf), named(source.file, 'huf')]);
    if (!isTranslationKind(source.kind) && !translation) {
        offers.push([() => convertInWorker(Conversion.poTemplate), named(source.file, 'pot')]);
        offers.push([() => convertInWorker(Conversion.workbookTemplate), named(source.file, 'xlsx')]);
        offers.push([() => convertInWorker(Conversion.jsonTemplate), named(source.file, 'json')]);
    } else if (!isTranslationKind(source.kind)) {
        offers.push([() => convertInWorker(Conversion.po), pairedName(Kind.po, 'po')]);
        offers.push([() => convertInWorker(Conversion.workbook), pairedName(Kind.workbook, 'xlsx')]);
        offers.push([() => convertInWorker(Conversion.json), pairedName(Kind.json, 'json')]);
    }
    ui.downloads.replaceChildren(...offers.map(([make, name]) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = `Download ${name}`;
        button.addEventListener('click', () => convert(make, name));
        return button;
    }));
}

// The text table the workers made of the HUF file as it was opened.
async function joinTextTable() {
    return {parts: chosen[0].textTable, counts: ''};
}

// Opens the HUF files that the first worker has not opened yet.
async function keep() {
    for (const [slot, entry] of chosen.entries()) {
        if (entry.kept) continue;
        const reply = await converter.request('open', {slot, file: entry.file});
        if (reply.error) return reply;
        entry.kept = true;
    }
    return {};
}

async function convertInWorker(conversion) {
    const kept = await keep();
    if (kept.error) return kept;
    const reply = await converter.request('convert', {conversion});
    return reply.error ? reply : {parts: [reply.file], counts: reply.counts, warnings: reply.warnings};
}

async function convert(make, name) {
    showError('');
    setStatus(`Converting ${chosen[0].file.name}...`);
    // From the click to the download's bytes ready, in the browser's
    // performance timeline.
    const start = performance.now();
    await whileBusy(async () => {
        const made = await make();
        if (made.error) {
            setStatus('');
            showError(made.error);
            return;
        }
        const blob = new Blob(made.parts, {type: 'application/octet-stream'});
        performance.measure('vellicord convert', {start});
        // The command line's summary, with its PO counts where it prints
        // them, shown as the download begins.
        const {line} = await converter.request('summary', {count: chosen[0].entries.ids.length});
        save(blob, name);
        // The warnings come before the summary, as on the command line.
        const done = `${line}: ${name}`;
        setStatus(`${made.warnings ?? ''}${made.counts ? `${done}\n${made.counts}` : done}`);
    });
}

function save(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    // The download has its copy by the time this runs.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function showCount() {
    const total = formatCount(entryList.total);
    ui.count.textContent =
        entryList.count === entryList.total ? `${total} entries` : `${formatCount(entryList.count)} of ${total} entries`;
}

let searchTimer = 0;
ui.search.addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => {
        entryList.filter(ui.search.value.trim());
        showCount();
    }, 150);
});

ui.input.addEventListener('change', () => {
    choose([...ui.input.files]);
    // Choosing the same file again, after editing it, opens it again.
    ui.input.value = '';
});

ui.swap.addEventListener('click', () => {
    if (!swappable()) return;
    chosen.reverse();
    whileBusy(openChosen);
});

// Files dropped anywhere on the page are taken as if chosen.
const page = document.documentElement;
page.addEventListener('dragover', (event) => {
    event.preventDefault();
    ui.drop.classList.add('over');
});
page.addEventListener('dragleave', () => ui.drop.classList.remove('over'));
page.addEventListener('drop', (event) => {
    event.preventDefault();
    ui.drop.classList.remove('over');
    if (!ui.input.disabled) choose([...event.dataTransfer.files]);
});
