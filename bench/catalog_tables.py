#!/usr/bin/env python3
"""Turns gettext catalogs (.mo files) into a pair of text tables for
"vellicord -check": every msgid into the source table, its msgstr into the
translation table, under the same id. This is how -check's rules are
measured against real, reviewed translations for false alarms.

    bench/catalog_tables.py OUTDIR [MO_FILES...]

With no MO_FILES, every catalog under /usr/share/locale is taken. Writes
OUTDIR/source.cvs, OUTDIR/translation.cvs and OUTDIR/origin.tsv (id, locale,
domain, so that a finding's id leads back to its catalog). Entries with
plural forms are left out (a game table has none, and a language with one
plural form rightly drops the singular's wording), as are the headers, and
a catalog installed twice under two names (iso_639-3 and iso_639_3) is
taken once. English variants (en_GB, en@quot, ...) are left out: their
translations are meant to equal their sources, which is what [unchanged]
is there to report.
"""
import gettext
import hashlib
import pathlib
import sys

ESCAPES = {"\0": "#0", "\t": "#9", "\n": "#10", "\r": "#13"}


def escape(text):
    out = []
    for i, c in enumerate(text):
        if c == "#" and text[i + 1:].startswith(("0", "9", "10", "13", "35")):
            out.append("#35")
        else:
            out.append(ESCAPES.get(c, c))
    return "".join(out)


def entries(path):
    with open(path, "rb") as f:
        catalog = gettext.GNUTranslations(f)._catalog
    for key, translation in catalog.items():
        if isinstance(key, tuple) or key == "" or translation == "":
            continue
        yield key.split("\x04", 1)[-1], translation


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    files = sys.argv[2:] or sorted(str(p) for p in pathlib.Path("/usr/share/locale").glob("*/LC_MESSAGES/*.mo"))
    next_id = 1
    skipped = 0
    seen = set()
    with open(out / "source.cvs", "w", encoding="utf-8", newline="") as source, \
         open(out / "translation.cvs", "w", encoding="utf-8", newline="") as translation, \
         open(out / "origin.tsv", "w", encoding="utf-8") as origin:
        for table in (source, translation):
            table.write("Do not remove first line\r\n")
        for path in files:
            locale, domain = pathlib.Path(path).parts[-3], pathlib.Path(path).stem
            if locale == "en" or locale.startswith(("en_", "en@")):
                skipped += 1
                continue
            digest = hashlib.sha256(pathlib.Path(path).read_bytes()).digest()
            if digest in seen:
                skipped += 1
                continue
            seen.add(digest)
            try:
                pairs = list(entries(path))
            except (OSError, UnicodeDecodeError, LookupError, ValueError):
                skipped += 1
                continue
            for msgid, msgstr in pairs:
                if "\uffff" in msgid + msgstr:
                    continue
                source.write("%12u;%s\r\n" % (next_id, escape(msgid)))
                translation.write("%12u;%s\r\n" % (next_id, escape(msgstr)))
                origin.write("%d\t%s\t%s\n" % (next_id, locale, domain))
                next_id += 1
    print("%d entries from %d catalogs (%d unreadable, duplicate or English)" % (next_id - 1, len(files) - skipped, skipped))


main()
