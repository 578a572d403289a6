# Writes the comparison's requests with our decisions (sentavi_rule_triples), then has the
# independent engine decide them and compare (Compare.mjs, run beside the engine it imports).
#
#   cmake -DTRIPLES=<program> -DSOURCE_DIR=tests/compare -DORACLE_DIR=<dir> -DDATA_DIR=tests/data
#         -DMANIFEST=<lists.json> -P RunComparison.cmake
cmake_minimum_required(VERSION 3.25)

find_program(NODE node)
if(NOT NODE)
  message(FATAL_ERROR "The rule comparison needs Node.js (Debian: nodejs).")
endif()
if(NOT EXISTS "${ORACLE_DIR}/node_modules/@ghostery/adblocker/package.json")
  message(FATAL_ERROR "The independent engine is not installed in ${ORACLE_DIR}: "
    "run the whole test suite, whose fixture RuleComparison.InstallEngine installs it.")
endif()

set(triples "${ORACLE_DIR}/triples.jsonl")
execute_process(COMMAND "${TRIPLES}" "${triples}" "${DATA_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sentavi_rule_triples failed")
endif()

file(COPY "${SOURCE_DIR}/Compare.mjs" DESTINATION "${ORACLE_DIR}")
execute_process(
  COMMAND "${NODE}" "${ORACLE_DIR}/Compare.mjs" "${triples}"
          "${SOURCE_DIR}/known-differences.txt" "${MANIFEST}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The matcher and the independent engine disagree where no known "
    "difference explains it (the UNLISTED lines above).")
endif()
