# The Windows program on a real console, under Wine: a program started on a
# terminal (here script's pseudo-terminal) gets a Wine console, which passes
# what it shows on to the terminal in UTF-8. The names must come out as they
# are; UTF-8 bytes written to a console as bytes would come out in its code
# page instead (Cyrillic as box-drawing characters in code page 437).
#
#   cmake -DSCRIPT=<script> -DEMULATOR=<wine> -DPROGRAM=<vellicord.exe> -DFOLDER=<scratch folder> -P console_names.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/日本語")
file(WRITE "${FOLDER}/日本語/перевод.cvs" "Do not remove first line\r\n          42;Привет\r\n           7;こんにちは 😀\r\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8
          ${SCRIPT} -qec "'${EMULATOR}' '${PROGRAM}' -packtxt перевод.cvs 翻訳.huf" /dev/null
  WORKING_DIRECTORY "${FOLDER}/日本語"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE shown
  RESULT_VARIABLE exitCode)
if(NOT exitCode EQUAL 0 OR NOT EXISTS "${FOLDER}/日本語/翻訳.huf")
  message(FATAL_ERROR "The run failed (${exitCode}):\n${shown}")
endif()
string(FIND "${shown}" "Packing перевод.cvs..." at)
if(at EQUAL -1)
  message(FATAL_ERROR "The console did not show \"Packing перевод.cvs...\":\n${shown}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
