# Writes the JavaScript that stands behind xlsx/Deflate.h in the WebAssembly
# build (src/xlsx/PakoDeflate.cpp): pako, pinned in web/package-lock.json,
# whose raw deflate is a port of zlib 1.2 and so writes, level for level,
# the bytes the native build's zlib writes. The file is linked into the
# module with --extern-pre-js (outside the optimizer, which would rename
# its names), so the engine and the core's tests under Node.js
# both carry it; each package file keeps its own scope. Deflate and inflate
# are pako's public classes; its public API has no CRC-32, which comes from
# lib/zlib/crc32.js, a path its package.json exports.
# Run with -DPACKAGES=<web/node_modules> -DOUTPUT=<the file>.
set(pako ${PACKAGES}/pako)
foreach(file dist/pako.min.js lib/zlib/crc32.js)
  if(NOT EXISTS ${pako}/${file})
    message(FATAL_ERROR "${pako}/${file} is missing: run `npm ci --prefix web` before building the page")
  endif()
endforeach()
file(READ ${pako}/dist/pako.min.js library)
file(READ ${pako}/lib/zlib/crc32.js crc32)
file(WRITE ${OUTPUT}
  "// pako's deflate, inflate and CRC-32, for the workbook's zip entries.\n"
  "var vellicordPako = (function () {\n"
  "  var module = { exports: {} }, exports = module.exports;\n${library}\n  return module.exports;\n})();\n"
  "vellicordPako.crc32 = (function () {\n"
  "  var module = { exports: {} }, exports = module.exports;\n${crc32}\n  return module.exports;\n})();\n")
