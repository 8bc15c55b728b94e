# Writes engine.js: the converter and the worker's script as the body of one
# function, vellicordWorkerScript. The page starts its worker from that
# function's source text, through a blob URL: a page opened from disk may
# load scripts beside it with <script>, but may neither start a worker from
# them nor fetch them.
# Run with -DENGINE=<converter's js> -DWORKER=<worker.js> -DOUTPUT=<engine.js>.
file(READ "${ENGINE}" engine)
file(READ "${WORKER}" worker)
file(WRITE "${OUTPUT}"
  "// Built from worker.js and the converter; the page runs it in a worker.\n"
  "function vellicordWorkerScript() {\n${engine}\n${worker}}\n")
