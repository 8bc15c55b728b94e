// The page, tested as a translator meets it: in real headless Chromium (the
// system's own, never a downloaded one), files chosen through the page's file
// input, results taken from the browser's downloads and compared byte for
// byte with what the native converter writes for the same files, failures
// compared with the native converter's message. It also times the page
// against the native converter on a large table and logs the page's size;
// those figures are logged, not asserted: they depend on the machine.
//
// node page_test.mjs --site build/web/site --native build/release/vellicord
//                    --work build/web/test --screenshots build/web/screenshots
import {execFileSync} from 'node:child_process';
import {createServer} from 'node:http';
import {mkdirSync, readFileSync, rmSync, statSync, writeFileSync, readdirSync} from 'node:fs';
import {basename, extname, join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';
import {chromium} from 'playwright-core';

const options = Object.fromEntries(
    process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 ? pairs : [...pairs, [arg.replace(/^--/, ''), all[i + 1]]]), []));
const site = resolve(options.site);
const native = resolve(options.native);
const work = resolve(options.work);
const screenshots = resolve(options.screenshots);
const largeMegabytes = Number(options['large-mb'] ?? 100);
rmSync(work, {recursive: true, force: true});
mkdirSync(work, {recursive: true});
mkdirSync(screenshots, {recursive: true});

// The flags that keep Chromium from reaching the network or a GPU here.
const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let passed = 0;
let failed = 0;
async function check(name, body) {
    try {
        await body();
        ++passed;
        console.log(`PASS ${name}`);
    } catch (error) {
        ++failed;
        console.log(`FAIL ${name}\n  ${String(error.stack || error).split('\n').join('\n  ')}`);
    }
}

function assert(condition, message) {
    if (!condition) throw new Error(message);
}

function assertSameBytes(actual, expected, what) {
    if (Buffer.compare(actual, expected) === 0) return;
    let at = 0;
    while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
    throw new Error(`${what}: ${actual.length} bytes, the native converter's ${expected.length}; first difference at byte ${at}`);
}

// --- the native converter, the oracle ---

function runNative(...args) {
    const started = process.hrtime.bigint();
    let stdout;
    let status = 0;
    try {
        stdout = execFileSync(native, args, {encoding: 'latin1', maxBuffer: 1 << 20});
    } catch (error) {
        stdout = error.stdout;
        status = error.status;
    }
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    const lines = stdout.split('\r\n');
    const fatal = lines.indexOf('Fatal error!');
    const done = lines.findIndex((line) => line.startsWith('Done, '));
    return {status, seconds, message: fatal >= 0 ? Buffer.from(lines[fatal + 1], 'latin1').toString('utf8') : null,
            done: done >= 0 ? lines[done] : null,
            // The line after "Done, ...": a PO file's counts, where the mode prints them.
            afterDone: done >= 0 ? lines[done + 1] : null};
}

// What the native converter writes for these parameters, the output last.
function nativeOutput(mode, ...inputs) {
    const extension = inputs.pop();
    const output = join(work, `native-${inputs.map((input) => basename(input)).join('-')}.${extension}`);
    const run = runNative(mode, ...inputs, output);
    assert(run.status === 0, `native ${mode} ${inputs.join(' ')} failed: ${run.message}`);
    return readFileSync(output);
}

// gettext's own check of a PO file, where gettext is installed.
function msgfmtCheck(path) {
    try {
        execFileSync('msgfmt', ['--version'], {stdio: 'ignore'});
    } catch {
        return 'skipped (no msgfmt)';
    }
    execFileSync('msgfmt', ['-c', '-o', '/dev/null', path], {stdio: 'pipe'});
    return 'passed';
}

// --- sample files, made here ---

function textTable(lines) {
    return Buffer.from(['Do not remove first line', ...lines.map(([id, text]) => `${String(id).padStart(12)};${text}`), '']
                           .join('\r\n'));
}

function writeSample(name, bytes) {
    const path = join(work, name);
    writeFileSync(path, bytes);
    return path;
}

const texts = ['New Game', 'Über die Brücke – 12 €', '中文测试：保存游戏', 'Tab#9and#10line', 'emoji 😀 here',
               'Ελληνικά', '', 'x'.repeat(300), 'Press #35 to reset'];
const mixedTable = writeSample('mixed.cvs', textTable(texts.map((text, i) => [i * 7 + 1, text])));
const mixedHuf = join(work, 'mixed.huf');
assert(runNative('-packtxt', mixedTable, mixedHuf).status === 0, 'the native converter packs the sample');

// A source table of about `count` entries from the catalogs Debian installs
// (bench/catalog_tables.py: each msgid an entry of the source, its msgstr
// the translation's entry of the same id), German where installed, and its
// translation as a translator leaves it half done: every tenth entry not in
// it yet. Their ids differ, so the two are paired by sorting, not place by
// place, as a real game's pair is.
function catalogPair(count) {
    const root = '/usr/share/locale';
    const catalogsOf = (locale) => {
        try {
            return readdirSync(join(root, locale, 'LC_MESSAGES')).filter((name) => name.endsWith('.mo')).sort()
                .map((name) => join(root, locale, 'LC_MESSAGES', name));
        } catch {
            return [];
        }
    };
    const locales = readdirSync(root).filter((locale) => catalogsOf(locale).length > 0);
    const locale = locales.includes('de') ? 'de'
        : locales.sort((a, b) => catalogsOf(b).length - catalogsOf(a).length)[0];
    assert(locale, `no gettext catalogs under ${root}`);
    const made = join(work, 'catalogs');
    const linesOf = (name) => readFileSync(join(made, name), 'utf8').split('\r\n');
    // The first catalogs, twice as many each time, until they hold enough.
    const catalogs = catalogsOf(locale);
    let sourceLines = [];
    for (let taken = 8; sourceLines.length <= count && taken < 2 * catalogs.length; taken *= 2) {
        execFileSync('python3', [resolve('bench/catalog_tables.py'), made, ...catalogs.slice(0, taken)], {stdio: 'pipe'});
        sourceLines = linesOf('source.cvs');
    }
    const header = sourceLines.shift();
    const translationLines = linesOf('translation.cvs').slice(1);
    const kept = Math.min(count, sourceLines.length - 1);
    assert(kept >= count / 2, `the ${locale} catalogs hold ${kept} entries`);
    const table = (lines) => Buffer.from([header, ...lines, ''].join('\r\n'));
    return {
        entries: kept,
        source: writeSample('catalogs.cvs', table(sourceLines.slice(0, kept))),
        translation: writeSample(`catalogs-${locale}.cvs`,
                                 table(translationLines.slice(0, kept).filter((_, i) => i % 10 !== 9))),
    };
}

// A million short entries, for the preview; ids not in order, as games have.
function millionTable() {
    const lines = [];
    for (let i = 0; i < 1_000_000; ++i) lines.push([(i * 2654435761) >>> 0, `Line ${i}: the quick brown fox ${i % 97}`]);
    return textTable(lines);
}

// About this many megabytes of varied text, for the timings.
function largeTable(megabytes) {
    const words = ['sword', 'shield', 'Prüfung', 'dragon', 'village', 'quest', 'gold', 'ラベル', 'potion', 'the', 'of'];
    const parts = [Buffer.from('Do not remove first line\r\n')];
    let size = 0;
    let seed = 1;
    for (let id = 1; size < megabytes * 1e6; ++id) {
        let text = '';
        const count = 4 + (id % 23);
        for (let w = 0; w < count; ++w) {
            seed = (seed * 1103515245 + 12345) >>> 0;
            text += (w ? ' ' : '') + words[seed % words.length];
        }
        const line = Buffer.from(`${String(id).padStart(12)};${text}\r\n`);
        parts.push(line);
        size += line.length;
    }
    return Buffer.concat(parts);
}

// --- the page ---

const requested = [];
const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requested.push(path);
    const file = join(site, path === '/' ? 'index.html' : path);
    try {
        const body = readFileSync(file);
        const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8'};
        response.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream'});
        response.end(body);
    } catch {
        response.writeHead(404);
        response.end();
    }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const siteUrl = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({executablePath: '/usr/bin/chromium', args: chromiumFlags});
const consoleErrors = [];

async function openPage(url) {
    const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1100, height: 800}});
    const page = await context.newPage();
    page.on('console', (message) => {
        if (message.type() === 'error') consoleErrors.push(`${url}: ${message.text()}`);
    });
    page.on('pageerror', (error) => consoleErrors.push(`${url}: ${error.message}`));
    const started = Date.now();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', {timeout: 20_000});
    const readyAt = await page.evaluate(() => window.vellicordReadyAt);
    return {page, context, readyMs: readyAt, wallMs: Date.now() - started};
}

async function choose(page, ...files) {
    await page.setInputFiles('input[type=file]', files);
    await page.waitForFunction(() => document.getElementById('busy').hidden, null, {timeout: 300_000});
}

// Clicks the download offered under that name; returns its bytes and how
// long the click took to give them.
async function download(page, name, timeout = 300_000) {
    const button = page.getByRole('button', {name: `Download ${name}`, exact: true});
    const started = Date.now();
    const [file] = await Promise.all([page.waitForEvent('download', {timeout}), button.click()]);
    await file.path();
    const seconds = (Date.now() - started) / 1000;
    const path = join(work, `page-${Date.now()}-${file.suggestedFilename()}`);
    await file.saveAs(path);
    assert(file.suggestedFilename() === name, `the download is named ${file.suggestedFilename()}, not ${name}`);
    return {bytes: readFileSync(path), seconds};
}

async function alertText(page) {
    // Hidden while empty, so not found by role then.
    return (await page.locator('[role=alert]').textContent()).trim();
}

async function downloadNames(page) {
    return page.locator('#downloads button').allTextContents();
}

const served = await openPage(siteUrl);
const {page} = served;
console.log(`LOG page ready ${served.readyMs.toFixed(0)} ms after navigation began (served from 127.0.0.1, first load)`);
await page.reload();
await page.waitForSelector('html[data-ready="true"]');
console.log(`LOG page ready ${(await page.evaluate(() => window.vellicordReadyAt)).toFixed(0)} ms after navigation began (reloaded)`);

await check('the empty page offers no download and shows no alert', async () => {
    await page.screenshot({path: join(screenshots, 'empty.png'), fullPage: true});
    assert((await downloadNames(page)).length === 0, 'downloads offered before any file');
    assert((await alertText(page)) === '', 'an alert on the empty page');
});

await check('HUF file to text table: the bytes of -txt', async () => {
    const huf = resolve('examples/translations.huf');
    await choose(page, huf);
    assert((await alertText(page)) === '', `alert: ${await alertText(page)}`);
    const {bytes} = await download(page, 'translations.cvs');
    assertSameBytes(bytes, nativeOutput('-txt', huf, 'cvs'), 'translations.cvs');
    await page.screenshot({path: join(screenshots, 'table-opened.png'), fullPage: true});
});

await check('text tables to HUF files and back: the bytes of -packtxt and -txt', async () => {
    for (const [file, name] of [[mixedTable, 'mixed.huf'], [resolve('examples/translations.cvs'), 'translations.huf']]) {
        await choose(page, file);
        assertSameBytes((await download(page, name)).bytes, nativeOutput('-packtxt', file, 'huf'), name);
    }
    await choose(page, mixedHuf);
    assertSameBytes((await download(page, 'mixed.cvs')).bytes, nativeOutput('-txt', mixedHuf, 'cvs'), 'mixed.cvs');
});

// The file with its root's second child link changed: a link outside the
// tree. (The root's index is in the archive header, after the 16 bytes of
// the file header; the 12-byte nodes follow the archive header's 10.)
function withTreeLink(huf, link) {
    const changed = Buffer.from(huf);
    changed.writeUInt16LE(link, 26 + changed.readUInt16LE(22) * 12 + 10);
    return changed;
}

await check('damaged files show the command line\'s message', async () => {
    const good = readFileSync(mixedHuf);
    const cases = [
        ['cut.huf', good.subarray(0, good.length - 9), '-txt'],
        ['header.huf', Buffer.concat([good.subarray(0, 20), Buffer.alloc(16, 0xff), good.subarray(36)]), '-txt'],
        // A tree that fails on some bits: every worker reads the whole stream.
        ['tree.huf', withTreeLink(good, 0x7000), '-txt'],
        ['bad-id.cvs', textTable([[1, 'one'], ['12a', 'two']]), '-packtxt'],
        ['utf16.cvs', Buffer.from('\xff\xfeD\0o\0', 'latin1'), '-packtxt'],
        ['broken.po', Buffer.from('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "a\nmsgstr "b"\n'),
         '-packpo'],
        ['too-many-characters.cvs', textTable(Array.from({length: 170}, (_, line) => [line,
            String.fromCharCode(...Array.from({length: 100}, (_, k) => 0x4e00 + line * 100 + k))])), '-packtxt'],
        // JSON files a script or an editor got wrong: an entry without its key, a text in Latin-1, a cut file,
        // and a list without entries, which would leave the game without texts.
        ['no-key.json', Buffer.from('[\n{"key": "1", "translation": "Eins"},\n{"translation": "Zwei"}\n]\n'), '-pack'],
        ['latin1.json', Buffer.from('[{"key": "1", "translation": "Gr\xfc\xdfe"}]', 'latin1'), '-pack'],
        ['cut.json', Buffer.from('[{"key": "1", "translation": "Eins"},\n{"key": "2", "transl'), '-pack'],
        ['empty.json', Buffer.from('[]\n'), '-pack'],
    ];
    for (const [name, bytes, mode] of cases) {
        const path = writeSample(name, bytes);
        const expected = runNative(mode, path, join(work, `${name}.out`));
        console.log(`LOG ${name}: ${expected.message}`);
        assert(expected.status === 1 && expected.message, `the native converter takes ${name}`);
        await choose(page, path);
        let shown = await alertText(page);
        if (shown === '') {
            // Read well, failing only when converted: the command line's
            // conversion of it is the first offered.
            await page.locator('#downloads button').first().click();
            await page.waitForFunction(() => document.getElementById('busy').hidden);
            shown = await alertText(page);
        }
        // The command line names a JSON file by the name it was given, the
        // page as the JSON file the translator chose.
        const message = name.endsWith('.json') ? expected.message.replace(path, 'the JSON file') : expected.message;
        assert(shown === message, `${name}: the page shows "${shown}", the command line "${expected.message}"`);
        if (name === 'cut.huf') await page.screenshot({path: join(screenshots, 'error.png'), fullPage: true});
    }
});

const translationTable = writeSample('mixed-de.cvs', textTable(texts.map((text, i) => [i * 7 + 1, i % 3 ? `DE ${text}` : ''])));
const translationHuf = join(work, 'mixed-de.huf');
assert(runNative('-packtxt', translationTable, translationHuf).status === 0, 'the native converter packs the translation');

await check('PO files: templates, pairs with a translation, updates, and packing: the bytes of -po and -packpo', async () => {
    await choose(page, mixedHuf);
    assertSameBytes((await download(page, 'mixed.pot')).bytes, nativeOutput('-po', mixedHuf, 'pot'), 'mixed.pot');
    await choose(page, mixedTable, translationTable);
    const paired = await download(page, 'mixed-de.po');
    assertSameBytes(paired.bytes, nativeOutput('-po', mixedTable, translationTable, 'po'), 'mixed-de.po of tables');
    const poPath = writeSample('mixed-de.po', paired.bytes);
    console.log(`LOG msgfmt -c on the page's PO file: ${msgfmtCheck(poPath)}`);
    // Of two files, the PO file is the translation, whichever comes first.
    await choose(page, poPath, mixedHuf);
    assert((await page.locator('#files-list li').first().textContent()).includes('mixed.huf'), 'the PO file is the source');
    // An update is named after the old file and the new source, never as the old file.
    assertSameBytes((await download(page, 'mixed-de-mixed.po')).bytes, nativeOutput('-po', mixedHuf, poPath, 'po'),
                    'mixed-de.po updated to a HUF file');
    await choose(page, mixedHuf, translationHuf);
    assertSameBytes((await download(page, 'mixed-de.po')).bytes, nativeOutput('-po', mixedHuf, translationHuf, 'po'),
                    'mixed-de.po of HUF files');
    await choose(page, poPath);
    assertSameBytes((await download(page, 'mixed-de.huf')).bytes, nativeOutput('-packpo', poPath, 'huf'),
                    'mixed-de.huf of the PO file');
});

await check('PO files written with a translation or packed: the command line\'s counts line', async () => {
    const poPath = join(work, 'counted.po');
    assert(runNative('-po', mixedTable, translationTable, poPath).status === 0, 'the native converter writes counted.po');
    const cases = [
        [[mixedTable, translationTable], 'mixed-de.po', ['-po', mixedTable, translationTable]],
        [[mixedHuf, poPath], 'counted-mixed.po', ['-po', mixedHuf, poPath]],
        [[poPath], 'counted.huf', ['-packpo', poPath]],
    ];
    for (const [files, name, command] of cases) {
        const run = runNative(...command, join(work, `counts-${name}`));
        const expected = run.afterDone;
        assert(/^\d+ translated, \d+ fuzzy, \d+ untranslated/.test(expected), `the command line prints "${expected}"`);
        await choose(page, ...files);
        await download(page, name);
        const status = (await page.textContent('#status')).split('\n');
        assert(status[0] === `${run.done}: ${name}` && status[1] === expected,
               `${name}: the page says "${status.join(' | ')}", the command line "${run.done} | ${expected}"`);
    }
    await choose(page, mixedHuf);
    await download(page, 'mixed.pot');
    const template = await page.textContent('#status');
    assert(!template.includes('\n'), `a template has no counts, the page says "${template}"`);
});

// A File list as a drop hands it to the page.
async function dropFiles(page, paths) {
    const dropped = await page.evaluateHandle((files) => {
        const transfer = new DataTransfer();
        for (const {name, base64} of files) {
            transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
        }
        return transfer;
    }, paths.map((path) => ({name: basename(path), base64: readFileSync(path).toString('base64')})));
    await page.dispatchEvent('#drop', 'drop', {dataTransfer: dropped});
    await page.waitForFunction(() => document.getElementById('busy').hidden);
}

// The files' labels, "Source: ..." and "Translation: ...".
async function fileRoles(page) {
    return page.locator('#files-list li').allTextContents();
}

// What the page shows after the download, against the command line's lines after its "Done, ...".
async function sameStatus(page, name, command) {
    const run = runNative(...command, join(work, `summary-${name}`));
    const status = (await page.textContent('#status')).split('\n');
    const expected = run.afterDone ? [`${run.done}: ${name}`, run.afterDone] : [`${run.done}: ${name}`];
    assert(status.join('|') === expected.join('|'),
           `${name}: the page says "${status.join(' | ')}", the command line "${expected.join(' | ')}"`);
}

// A translation as a translator left it: finished, fuzzy (its German text
// made for an older English one), untranslated, and the same with the
// fuzzy flag but no text yet; ids 22 on are not in it at all.
const markedPo = writeSample('marks-de.po', Buffer.from([
    'msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', '',
    'msgctxt "1"', `msgid "${texts[0]}"`, 'msgstr "Neues Spiel"', '',
    '#, fuzzy', 'msgctxt "8"', `msgid "${texts[1]}"`, 'msgstr "Über die Brücke – 13 €"', '',
    'msgctxt "15"', `msgid "${texts[2]}"`, 'msgstr ""', '',
    '#, fuzzy', 'msgctxt "22"', 'msgid "Tab\\tand\\nline"', 'msgstr ""', ''].join('\n')));

// A workbook whose central directory's first record is overwritten: the
// reader finds no directory entry where one must begin.
function damagedDirectory(workbook) {
    const at = workbook.indexOf(Buffer.from([0x50, 0x4b, 0x01, 0x02]));
    assert(at > 0, 'the workbook has a central directory');
    return Buffer.concat([workbook.subarray(0, at), Buffer.alloc(8, 0x55), workbook.subarray(at + 8)]);
}

await check('workbooks: templates, pairs, updates and packing: the bytes, summary and counts of -xlsx and -packxlsx',
            async () => {
    const roles = () => fileRoles(page);
    const sameSummary = (name, command) => sameStatus(page, name, command);
    // A template of each kind of source.
    for (const [source, name] of [[mixedHuf, 'mixed.xlsx'], [mixedTable, 'mixed.xlsx'],
                                  [resolve('examples/translations.huf'), 'translations.xlsx']]) {
        await choose(page, source);
        assert((await downloadNames(page)).includes(`Download ${name}`), `offered: ${await downloadNames(page)}`);
        assertSameBytes((await download(page, name)).bytes, nativeOutput('-xlsx', source, 'xlsx'), `${name} of ${source}`);
        await sameSummary(name, ['-xlsx', source]);
    }
    // With a translation of each kind: named after it, or after both when it is a workbook itself.
    await choose(page, mixedTable, translationTable);
    const paired = await download(page, 'mixed-de.xlsx');
    assertSameBytes(paired.bytes, nativeOutput('-xlsx', mixedTable, translationTable, 'xlsx'), 'mixed-de.xlsx of tables');
    await sameSummary('mixed-de.xlsx', ['-xlsx', mixedTable, translationTable]);
    await choose(page, mixedHuf, markedPo);
    assertSameBytes((await download(page, 'marks-de.xlsx')).bytes, nativeOutput('-xlsx', mixedHuf, markedPo, 'xlsx'),
                    'marks-de.xlsx of a PO file');
    const workbook = writeSample('mixed-de.xlsx', paired.bytes);
    const sameName = writeSample('mixed.xlsx', paired.bytes);
    for (const [files, name] of [[[mixedHuf, workbook], 'mixed-de-mixed.xlsx'], [[workbook, mixedHuf], 'mixed-de-mixed.xlsx'],
                                 [[mixedHuf, sameName], 'mixed-updated.xlsx']]) {
        await choose(page, ...files);
        const [source, translation] = await roles();
        assert(source === 'Source: mixed.huf (a HUF file)' && translation.startsWith('Translation: mixed') &&
               translation.endsWith('.xlsx (a workbook)'), `the labels read "${source}" and "${translation}"`);
        assert(!(await page.locator('#swap').isVisible()), 'the swap button is offered with a workbook');
        assertSameBytes((await download(page, name)).bytes, nativeOutput('-xlsx', mixedHuf, files.find((f) => f !== mixedHuf), 'xlsx'),
                        `${name}, a workbook updated`);
        await sameSummary(name, ['-xlsx', mixedHuf, files.find((f) => f !== mixedHuf)]);
    }
    // A workbook is a translation for a PO file as well.
    await choose(page, mixedHuf, workbook);
    assertSameBytes((await download(page, 'mixed-de.po')).bytes, nativeOutput('-po', mixedHuf, workbook, 'po'),
                    'mixed-de.po of a workbook');
    // Dropped with its source, a workbook is the translation.
    await dropFiles(page, [workbook, mixedTable]);
    assert((await roles())[0] === 'Source: mixed.cvs (a text table)', `dropped: ${await roles()}`);
    assertSameBytes((await download(page, 'mixed-de-mixed.xlsx')).bytes,
                    nativeOutput('-xlsx', mixedTable, workbook, 'xlsx'), 'mixed-de-mixed.xlsx of a dropped workbook');
    // Alone, a workbook packs, as -packxlsx does.
    await choose(page, workbook);
    const alone = await roles();
    assert(alone.join() === 'Translation: mixed-de.xlsx (a workbook)', `a workbook alone reads "${alone}"`);
    assert((await downloadNames(page)).join() === 'Download mixed-de.huf', `offered: ${await downloadNames(page)}`);
    assertSameBytes((await download(page, 'mixed-de.huf')).bytes, nativeOutput('-packxlsx', workbook, 'huf'),
                    'mixed-de.huf of a workbook');
    await sameSummary('mixed-de.huf', ['-packxlsx', workbook]);
    await page.screenshot({path: join(screenshots, 'workbook.png'), fullPage: true});
    // Two translations have no source.
    await choose(page, workbook, markedPo);
    assert((await alertText(page)).startsWith('mixed-de.xlsx and marks-de.po are a workbook and a PO file'),
           `a workbook and a PO file: "${await alertText(page)}"`);
    await choose(page, workbook, sameName);
    assert((await alertText(page)).startsWith('mixed-de.xlsx and mixed.xlsx are both workbooks'),
           `two workbooks: "${await alertText(page)}"`);
});

await check('JSON files: templates, pairs, updates and packing: the bytes, summary and counts of -json and -pack, ' +
            'and a JSON translation\'s PO file and workbook', async () => {
    await choose(page, mixedHuf);
    assertSameBytes((await download(page, 'mixed.json')).bytes, nativeOutput('-json', mixedHuf, 'json'), 'mixed.json');
    await sameStatus(page, 'mixed.json', ['-json', mixedHuf]);
    // With a PO file as the translation: named after it.
    await choose(page, mixedHuf, markedPo);
    const paired = await download(page, 'marks-de.json');
    assertSameBytes(paired.bytes, nativeOutput('-json', mixedHuf, markedPo, 'json'), 'marks-de.json of a PO file');
    await sameStatus(page, 'marks-de.json', ['-json', mixedHuf, markedPo]);
    // A JSON file as the translation, chosen after its source or before it, or dropped: the JSON file updated,
    // and the PO file and workbook it gives.
    const json = writeSample('marks-de.json', paired.bytes);
    const sameName = writeSample('mixed.json', paired.bytes);
    const cases = [[() => choose(page, json, mixedHuf), mixedHuf, json, 'marks-de-mixed.json'],
                   [() => dropFiles(page, [json, mixedTable]), mixedTable, json, 'marks-de-mixed.json'],
                   [() => choose(page, mixedHuf, sameName), mixedHuf, sameName, 'mixed-updated.json']];
    for (const [open, source, translation, name] of cases) {
        await open();
        const labels = await fileRoles(page);
        assert(labels.join('|') === `Source: ${basename(source)} (${source === mixedHuf ? 'a HUF file' : 'a text table'})|` +
                                    `Translation: ${basename(translation)} (a JSON file)`, `the labels read "${labels}"`);
        assert(!(await page.locator('#swap').isVisible()), 'the swap button is offered with a JSON file');
        assertSameBytes((await download(page, name)).bytes, nativeOutput('-json', source, translation, 'json'),
                        `${name}, a JSON file updated`);
        await sameStatus(page, name, ['-json', source, translation]);
    }
    await choose(page, mixedHuf, json);
    for (const [mode, extension] of [['-po', 'po'], ['-xlsx', 'xlsx']]) {
        assertSameBytes((await download(page, `marks-de.${extension}`)).bytes,
                        nativeOutput(mode, mixedHuf, json, extension), `marks-de.${extension} of a JSON file`);
    }
    // Alone, a JSON file packs, as -pack does.
    await choose(page, json);
    assert((await fileRoles(page)).join() === 'Translation: marks-de.json (a JSON file)',
           `a JSON file alone reads "${await fileRoles(page)}"`);
    assert((await downloadNames(page)).join() === 'Download marks-de.huf', `offered: ${await downloadNames(page)}`);
    assertSameBytes((await download(page, 'marks-de.huf')).bytes, nativeOutput('-pack', json, 'huf'),
                    'marks-de.huf of a JSON file');
    await sameStatus(page, 'marks-de.huf', ['-pack', json]);
    await page.screenshot({path: join(screenshots, 'json.png'), fullPage: true});
    // Two translations have no source.
    await choose(page, json, markedPo);
    assert((await alertText(page)).startsWith('marks-de.json and marks-de.po are a JSON file and a PO file'),
           `a JSON file and a PO file: "${await alertText(page)}"`);
});

await check('a workbook the command line refuses is refused with its message', async () => {
    const good = nativeOutput('-xlsx', mixedHuf, 'xlsx');
    // Cut short (no central directory), and with its central directory's first record overwritten.
    const cases = [['cut.xlsx', good.subarray(0, good.length - 40)],
                   ['damaged.xlsx', damagedDirectory(good)]];
    for (const [name, bytes] of cases) {
        const path = writeSample(name, bytes);
        const expected = runNative('-packxlsx', path, join(work, `${name}.huf`));
        console.log(`LOG ${name}: ${expected.message}`);
        assert(expected.status === 1 && expected.message, `the native converter takes ${name}`);
        await choose(page, path);
        const shown = await alertText(page);
        // The command line names the file it was given; the page's message
        // stands beside the file the translator chose.
        const message = expected.message.replace(` ${path}`, '');
        assert(shown === message, `${name}: the page shows "${shown}", the command line "${expected.message}"`);
    }
});

await check('a file dropped on the page gives the same download as the file input', async () => {
    const dropped = await page.evaluateHandle(({name, base64}) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
        return transfer;
    }, {name: 'mixed.huf', base64: readFileSync(mixedHuf).toString('base64')});
    await page.dispatchEvent('#drop', 'dragover', {dataTransfer: dropped});
    assert(await page.locator('#drop.over').count() === 1, 'the drop zone is not marked while a file is over it');
    await page.dispatchEvent('#drop', 'drop', {dataTransfer: dropped});
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    assert((await page.locator('#files-list li').first().textContent()).includes('mixed.huf'), 'the dropped file is the source');
    const byDrop = await download(page, 'mixed.cvs');
    await choose(page, mixedHuf);
    const byInput = await download(page, 'mixed.cvs');
    assertSameBytes(byDrop.bytes, byInput.bytes, 'mixed.cvs of the dropped file');
    assertSameBytes(byDrop.bytes, nativeOutput('-txt', mixedHuf, 'cvs'), 'mixed.cvs of the dropped file');
});

await check('the list shows a HUF file\'s entries as its text table\'s, and finds their texts', async () => {
    const rows = async () => page.locator('#list .row:not([hidden])').evaluateAll(
        (all) => all.map((row) => `${row.children[0].textContent}|${row.children[1].textContent}`));
    await choose(page, writeSample('mixed-unpacked.cvs', nativeOutput('-txt', mixedHuf, 'cvs')));
    const fromTable = await rows();
    await choose(page, mixedHuf);
    const fromHuf = await rows();
    assert(fromHuf.join('\n') === fromTable.join('\n'),
           `the HUF file's rows:\n${fromHuf.join('\n')}\nits text table's:\n${fromTable.join('\n')}`);
    assert(fromHuf.includes('22|Tab\tand\u23CEline') && fromHuf.includes(`15|${texts[2]}`),
           `escapes or characters shown wrongly:\n${fromHuf.join('\n')}`);
    for (const [query, id] of [['Brücke', '8'], ['# to', '57'], ['😀', '29'], ['Tab\tand', '22']]) {
        await page.fill('#search', query);
        // The search waits for a pause in typing.
        await page.waitForTimeout(400);
        const found = await rows();
        assert(found.length === 1 && found[0].startsWith(`${id}|`), `searching "${query}" finds ${found.join(', ')}`);
    }
    await page.fill('#search', '');
});

await check('a source and its translation: both shown, and swapped on request', async () => {
    await choose(page, mixedTable, resolve('examples/translations.cvs'));
    const roles = async () => page.locator('#files-list li').allTextContents();
    assert((await roles())[0].includes('mixed.cvs'), 'the first file chosen is the source');
    assert((await page.locator('#list-head span').count()) === 3, 'no translation column');
    await page.getByRole('button', {name: 'Swap source and translation'}).click();
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    assert((await roles())[0].includes('translations.cvs'), 'swapped: translations.cvs is the source');
    assert((await downloadNames(page))[0] === 'Download translations.huf', 'the download follows the source');
});


// The rows in view: id, text, the translation's mark and text.
async function markedRows(page) {
    return page.locator('#list .row:not([hidden])').evaluateAll((all) => all.map((row) => {
        const [id, text, translated] = row.children;
        return [id.textContent, text.textContent, translated.hidden ? '-' : translated.dataset.mark ?? '',
                translated.textContent].join('|');
    }));
}

await check('translations show what their file holds, fuzzy and untranslated entries marked, for every kind', async () => {
    const markedWorkbook = join(work, 'marks-de.xlsx');
    assert(runNative('-xlsx', mixedHuf, markedPo, markedWorkbook).status === 0, 'the native converter writes marks-de.xlsx');
    const markedJson = join(work, 'marks-de.json');
    assert(runNative('-json', mixedHuf, markedPo, markedJson).status === 0, 'the native converter writes marks-de.json');
    const cases = [
        // A PO file beside its source: its msgstrs, never the msgids packing puts in their place.
        [[mixedHuf, markedPo], ['1|New Game||Neues Spiel', `8|${texts[1]}|fuzzy|Über die Brücke – 13 €`,
                                `15|${texts[2]}|untranslated|`, '22|Tab\tand\u23CEline|untranslated|',
                                `29|${texts[4]}|untranslated|`]],
        // A PO file alone is the translation beside the source texts it holds.
        [[markedPo], ['1|New Game||Neues Spiel', `8|${texts[1]}|fuzzy|Über die Brücke – 13 €`,
                      `15|${texts[2]}|untranslated|`, '22|Tab\tand\u23CEline|untranslated|']],
        // A workbook says "needs review" where a PO file says fuzzy.
        [[mixedHuf, markedWorkbook], ['1|New Game||Neues Spiel', `8|${texts[1]}|needs review|Über die Brücke – 13 €`,
                                      `15|${texts[2]}|untranslated|`]],
        [[markedWorkbook], ['1|New Game||Neues Spiel', `8|${texts[1]}|needs review|Über die Brücke – 13 €`,
                            `15|${texts[2]}|untranslated|`]],
        // So does a JSON file, alone or beside its source.
        [[mixedHuf, markedJson], ['1|New Game||Neues Spiel', `8|${texts[1]}|needs review|Über die Brücke – 13 €`,
                                  `15|${texts[2]}|untranslated|`]],
        [[markedJson], ['1|New Game||Neues Spiel', `8|${texts[1]}|needs review|Über die Brücke – 13 €`,
                        `15|${texts[2]}|untranslated|`]],
        // A table's translation has no fuzzy entries; an empty text is untranslated.
        [[mixedTable, translationTable], [`1|${texts[0]}|untranslated|`, `8|${texts[1]}||DE ${texts[1]}`,
                                          `15|${texts[2]}||DE ${texts[2]}`, '22|Tab\tand\u23CEline|untranslated|']],
        [[mixedHuf, translationHuf], [`1|${texts[0]}|untranslated|`, `8|${texts[1]}||DE ${texts[1]}`,
                                      `15|${texts[2]}||DE ${texts[2]}`, '22|Tab\tand\u23CEline|untranslated|']],
        // A source alone has no translation column.
        [[mixedHuf], [`1|${texts[0]}|-|`, `8|${texts[1]}|-|`]],
    ];
    for (const [files, expected] of cases) {
        await choose(page, ...files);
        assert((await alertText(page)) === '', `alert: ${await alertText(page)}`);
        const shown = await markedRows(page);
        const names = files.map((file) => basename(file)).join(' and ');
        assert(expected.every((row, i) => shown[i] === row),
               `${names}: the rows\n  ${shown.slice(0, expected.length).join('\n  ')}\nnot\n  ${expected.join('\n  ')}`);
        if (files.length === 2 && files[1] === markedPo) {
            await page.screenshot({path: join(screenshots, 'po-marks.png'), fullPage: true});
        }
    }
    // A search finds what the PO file holds, not the source text packing would put there.
    await choose(page, mixedHuf, markedPo);
    await page.fill('#search', '13 €');
    await page.waitForTimeout(400);
    const found = await markedRows(page);
    assert(found.length === 1 && found[0].startsWith('8|'), `searching the fuzzy translation finds ${found.join(', ')}`);
    await page.fill('#search', '');
});

await check('a PO file is always the translation: labelled so, never swapped into the source', async () => {
    const roles = async () => page.locator('#files-list li').allTextContents();
    for (const files of [[mixedHuf, markedPo], [markedPo, mixedHuf]]) {
        await choose(page, ...files);
        const [source, translation] = await roles();
        assert(source === 'Source: mixed.huf (a HUF file)' && translation === 'Translation: marks-de.po (a PO file)',
               `the labels read "${source}" and "${translation}"`);
        assert(!(await page.locator('#swap').isVisible()), 'the swap button is offered with a PO file');
        // Even when asked, the PO file does not become the source.
        await page.evaluate(() => document.getElementById('swap').click());
        await page.waitForFunction(() => document.getElementById('busy').hidden);
        assert((await roles())[0].startsWith('Source: mixed.huf'), 'swapped: the PO file became the source');
    }
    await choose(page, markedPo);
    const alone = await roles();
    assert(alone.length === 1 && alone[0] === 'Translation: marks-de.po (a PO file)', `a PO file alone reads "${alone}"`);
    assert((await downloadNames(page)).join() === 'Download marks-de.huf', 'a PO file alone packs into marks-de.huf');
    await choose(page, mixedTable, translationTable);
    const tables = await roles();
    assert(tables[0] === 'Source: mixed.cvs (a text table)' && tables[1] === 'Translation: mixed-de.cvs (a text table)',
           `two tables read "${tables.join('", "')}"`);
    await choose(page, markedPo, writeSample('marks-fr.po', readFileSync(markedPo)));
    assert((await alertText(page)).startsWith('marks-de.po and marks-fr.po are both PO files'),
           `two PO files: "${await alertText(page)}"`);
});

await check('the file input: no "No file chosen" beside the chosen files', async () => {
    await choose(page, mixedHuf);
    const box = await page.locator('#files').boundingBox();
    assert(box === null || (box.width <= 1 && box.height <= 1), `the browser's own file input shows: ${JSON.stringify(box)}`);
    assert(await page.getByText('Choose files…').isVisible(), 'no button to choose files');
    assert((await page.locator('#files-list li').allTextContents()).length === 1, 'the chosen file is not listed');
});

await check('an updated PO file downloads under a new name, never the old file\'s: the bytes of -po', async () => {
    const sameName = writeSample('mixed.po', readFileSync(markedPo));
    // The old name with the new source's after it; "-updated" when the two share a name.
    for (const [source, po, name] of [[mixedHuf, markedPo, 'marks-de-mixed.po'], [mixedTable, markedPo, 'marks-de-mixed.po'],
                                       [mixedHuf, sameName, 'mixed-updated.po']]) {
        await choose(page, source, po);
        assert((await downloadNames(page)).includes(`Download ${name}`), `offered: ${await downloadNames(page)}`);
        assertSameBytes((await download(page, name)).bytes, nativeOutput('-po', source, po, 'po'), name);
    }
});

await check('a pair of real size, from Debian\'s catalogs: the PO file and workbook of -po and -xlsx (timed)', async () => {
    const pair = catalogPair(3000);
    const packed = (table) => {
        const huf = table.replace(/\.cvs$/, '.huf');
        assert(runNative('-packtxt', table, huf).status === 0, `the native converter packs ${table}`);
        return huf;
    };
    const source = packed(pair.source);
    // The conversion's own time on the page's clock, from the click to the download's bytes.
    const convertSeconds = () => page.evaluate(() => performance.getEntriesByName('vellicord convert').pop().duration / 1000);
    for (const translation of [pair.translation, packed(pair.translation)]) {
        await choose(page, source, translation);
        assert((await alertText(page)) === '', `alert: ${await alertText(page)}`);
        for (const [mode, extension] of [['-po', 'po'], ['-xlsx', 'xlsx']]) {
            const name = `${basename(translation).replace(/\.[a-z]+$/, '')}.${extension}`;
            // A page that hangs fails here within a minute.
            const made = await download(page, name, 60_000);
            const output = join(work, `native-catalogs-${basename(translation)}.${extension}`);
            const run = runNative(mode, source, translation, output);
            assert(run.status === 0, `native ${mode} failed: ${run.message}`);
            assertSameBytes(made.bytes, readFileSync(output), `${name} of ${basename(translation)}`);
            console.log(`LOG ${pair.entries} catalog entries with ${basename(translation)} to ${name}: page ` +
                        `${(await convertSeconds()).toFixed(2)} s, native ${run.seconds.toFixed(2)} s`);
        }
    }
});

await check('a fault in the converter\'s worker shows as an error, never as a status that stays', async () => {
    // Each fault strikes the next answer that carries a download, in every worker.
    const faults = [
        ['an answer the browser cannot post', () => {
            const post = self.postMessage.bind(self);
            self.postMessage = (message, transfer) => {
                if (!message.file) return post(message, transfer);
                self.postMessage = post;
                throw new DOMException('simulated fault', 'DataCloneError');
            };
        }],
        ['an error the worker\'s script does not catch, its answer never posted', () => {
            const post = self.postMessage.bind(self);
            self.postMessage = (message, transfer) => {
                if (!message.file) return post(message, transfer);
                self.postMessage = post;
                setTimeout(() => {
                    throw new Error('simulated fault');
                });
            };
        }],
    ];
    const faulty = await openPage(siteUrl);
    await choose(faulty.page, mixedHuf);
    for (const [what, fault] of faults) {
        for (const worker of faulty.page.workers()) await worker.evaluate(fault);
        await faulty.page.getByRole('button', {name: 'Download mixed.pot', exact: true}).click();
        await faulty.page.waitForFunction(() => document.getElementById('busy').hidden, null, {timeout: 20_000});
        const [shown, status] = [await alertText(faulty.page), await faulty.page.textContent('#status')];
        assert(shown.includes('simulated fault') && status === '', `${what}: the page shows "${shown}", status "${status}"`);
        console.log(`LOG ${what}: ${shown}`);
    }
    // The worker goes on converting.
    assertSameBytes((await download(faulty.page, 'mixed.pot')).bytes, nativeOutput('-po', mixedHuf, 'pot'), 'mixed.pot after the faults');
    await faulty.context.close();
    // The faults' own reports in the console are the ones made here.
    consoleErrors.splice(0, consoleErrors.length, ...consoleErrors.filter((error) => !error.includes('simulated fault')));
});

await check('a compiled MO file is named for what it is, not read as a text table', async () => {
    const cases = [['de.mo', Buffer.from([0xde, 0x12, 0x04, 0x95, ...Array(24).fill(0)])],
                   ['be.mo', Buffer.from([0x95, 0x04, 0x12, 0xde, ...Array(24).fill(0)])]];
    try {
        execFileSync('msgfmt', ['-o', join(work, 'gettext.mo'), markedPo], {stdio: 'pipe'});
        cases.push(['gettext.mo', readFileSync(join(work, 'gettext.mo'))]);
    } catch {
        console.log('LOG no msgfmt: MO files made by hand only');
    }
    for (const [name, bytes] of cases) {
        const path = writeSample(name, bytes);
        await choose(page, mixedHuf);
        await choose(page, path);
        const stem = name.replace(/\.mo$/, '');
        const expected = `${name} is a compiled MO file, not a PO file or a table: gettext's msgunfmt turns it back ` +
                         `into a PO file (msgunfmt ${name} -o ${stem}.po)`;
        assert((await alertText(page)) === expected, `${name}: the page says "${await alertText(page)}"`);
        assert(!(await page.locator('#files-list').textContent()).includes(name), `${name} is listed as a chosen file`);
        await choose(page, mixedHuf, path);
        assert((await alertText(page)) === expected, `${name} as the translation: "${await alertText(page)}"`);
    }
});

await check('a million entries: few rows in the document, search by id and by text', async () => {
    const path = writeSample('million.cvs', millionTable());
    const started = Date.now();
    await choose(page, path);
    console.log(`LOG opened a table of 1,000,000 entries in ${((Date.now() - started) / 1000).toFixed(2)} s`);
    const rowCount = () => page.locator('#list .row').count();
    assert((await rowCount()) < 200, `${await rowCount()} rows in the document`);
    const scrolled = await page.evaluate(async () => {
        const list = document.getElementById('list');
        const frames = [];
        let last = performance.now();
        for (let i = 0; i <= 40; ++i) {
            list.scrollTop = (list.scrollHeight * i) / 40;
            await new Promise(requestAnimationFrame);
            const now = performance.now();
            frames.push(now - last);
            last = now;
        }
        const lastRow = [...list.querySelectorAll('.row')].filter((row) => !row.hidden).pop();
        return {slowest: Math.max(...frames.slice(1)), lastId: lastRow.querySelector('.id').textContent};
    });
    console.log(`LOG scrolling a million entries: slowest frame ${scrolled.slowest.toFixed(1)} ms`);
    assert(scrolled.lastId === String((999_999 * 2654435761) >>> 0), `the last row shows id ${scrolled.lastId}`);
    const search = async (query) => {
        const before = Date.now();
        await page.fill('#search', query);
        await page.waitForFunction((q) => document.getElementById('count').textContent.includes(' of ') || q === '',
                                   query);
        await page.waitForTimeout(300);
        return {ms: Date.now() - before, count: await page.textContent('#count'),
                ids: await page.locator('#list .row:not([hidden]) .id').allTextContents()};
    };
    const byId = await search(String((123_456 * 2654435761) >>> 0));
    assert(byId.ids.length === 1 && byId.count.startsWith('1 of'), `search by id: ${byId.count}`);
    const byText = await search('Line 999998:');
    assert(byText.ids[0] === String((999_998 * 2654435761) >>> 0) && byText.count.startsWith('1 of'),
           `search by text: ${byText.count}`);
    console.log(`LOG searching a million entries by text: ${byText.ms} ms (with a 150 ms pause after typing)`);
    await page.screenshot({path: join(screenshots, 'search.png'), fullPage: true});
});

await check('the page requested its own files only', async () => {
    const unexpected = requested.filter((path) => !['/', '/index.html', '/engine.js', '/preview.js', '/page.js'].includes(path));
    assert(unexpected.length === 0, `requested ${unexpected.join(', ')}`);
});

await check('opened from disk (file://), it converts the same', async () => {
    const local = await openPage(pathToFileURL(join(site, 'index.html')).href);
    console.log(`LOG page ready ${local.readyMs.toFixed(0)} ms after navigation began (file://)`);
    await choose(local.page, mixedHuf);
    assertSameBytes((await download(local.page, 'mixed.cvs')).bytes, nativeOutput('-txt', mixedHuf, 'cvs'),
                    'mixed.cvs from file://');
    await local.context.close();
});

await check(`a ${largeMegabytes} MB table, both ways (timed)`, async () => {
    const table = writeSample('large.cvs', largeTable(largeMegabytes));
    const packed = join(work, 'large-native.huf');
    const pack = runNative('-packtxt', table, packed);
    const unpack = runNative('-txt', packed, join(work, 'large-native.cvs'));
    assert(pack.status === 0 && unpack.status === 0, 'the native converter converts the large table');
    // The page's own clock: from the file as the page has it (its bytes
    // still to be read) to the download's bytes ready, the opening and the
    // conversion added; the driver's upload of the file into the browser
    // and the wait for the click are left out.
    const pageSeconds = async () => page.evaluate(() => {
        const last = (name) => performance.getEntriesByName(`vellicord ${name}`).pop().duration / 1000;
        return {open: last('open'), convert: last('convert')};
    });
    await choose(page, table);
    const huf = await download(page, 'large.huf');
    const packing = await pageSeconds();
    assertSameBytes(huf.bytes, readFileSync(packed), 'large.huf');
    const hufPath = writeSample('large.huf', huf.bytes);
    const choosing = Date.now();
    await choose(page, hufPath);
    const driverOpenSeconds = (Date.now() - choosing) / 1000;
    const cvs = await download(page, 'large.cvs');
    const unpacking = await pageSeconds();
    assertSameBytes(cvs.bytes, readFileSync(join(work, 'large-native.cvs')), 'large.cvs');
    const size = (statSync(table).size / 1e6).toFixed(0);
    const steps = await page.evaluate(() => performance.getEntriesByType('measure').filter((m) => m.name.includes(' worker '))
        .slice(-8).map((m) => `${m.name.replace('vellicord worker ', '')} ${(m.duration / 1000).toFixed(2)} s`).join(', '));
    console.log(`LOG the worker's last steps for the large table: ${steps}`);
    const load = readFileSync('/proc/loadavg', 'latin1').split(' ').slice(0, 3).join(' ');
    console.log('LOG timings: the page\'s from its own clock (performance.now), from the file in the page, reading ' +
                'it included, to the download\'s Blob (opening plus converting; the driver\'s upload of the file is ' +
                `left out); the native converter's wall time of its process; load average ${load}`);
    const ratio = (name, pageTimes, nativeSeconds) => {
        const total = pageTimes.open + pageTimes.convert;
        console.log(`LOG ${name}: page ${total.toFixed(2)} s (opening ${pageTimes.open.toFixed(2)} s, converting ` +
                    `${pageTimes.convert.toFixed(2)} s), native ${nativeSeconds.toFixed(2)} s, ` +
                    `${(total / nativeSeconds).toFixed(1)}x`);
    };
    ratio(`${size} MB text table to HUF`, packing, pack.seconds);
    ratio('HUF back to text table', unpacking, unpack.seconds);
    console.log(`LOG choosing the large HUF file took ${driverOpenSeconds.toFixed(2)} s on the driver's clock, its ` +
                `upload included, against the page's ${unpacking.open.toFixed(2)} s for opening it`);
});

await check('no errors in the browser console', async () => {
    assert(consoleErrors.length === 0, consoleErrors.join('\n'));
});

await browser.close();
server.close();

let raw = 0;
let compressed = 0;
for (const name of readdirSync(site)) {
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    compressed += gzipSync(bytes, {level: 9}).length;
    console.log(`LOG ${name}: ${bytes.length} bytes, ${gzipSync(bytes, {level: 9}).length} gzip-compressed`);
}
console.log(`LOG the page's files: ${(raw / 1024).toFixed(0)} KB, ${(compressed / 1024).toFixed(0)} KB gzip-compressed`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
