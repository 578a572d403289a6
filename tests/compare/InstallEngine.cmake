# Installs the independent engine the rule comparison needs into ORACLE_DIR with `npm ci`, at
# the versions package-lock.json pins; again only when the lock changed. Fails, saying why,
# when npm is missing or cannot reach the registry: the comparison must not pass unrun.
#
#   cmake -DSOURCE_DIR=tests/compare -DORACLE_DIR=<build>/node-oracle -P InstallEngine.cmake
cmake_minimum_required(VERSION 3.25)

find_program(NPM npm)
find_program(NODE node)
if(NOT NPM OR NOT NODE)
  message(FATAL_ERROR "The rule comparison needs Node.js and npm (Debian: nodejs, npm); "
    "./dev.sh test installs them.")
endif()

file(MAKE_DIRECTORY "${ORACLE_DIR}")
set(installed_lock "${ORACLE_DIR}/node_modules/.package-lock.json")
if(EXISTS "${installed_lock}" AND EXISTS "${ORACLE_DIR}/package-lock.json")
  file(SHA256 "${SOURCE_DIR}/package-lock.json" wanted)
  file(SHA256 "${ORACLE_DIR}/package-lock.json" have)
  if(wanted STREQUAL have)
    message("The independent engine is installed in ${ORACLE_DIR}.")
    return()
  endif()
endif()

file(COPY "${SOURCE_DIR}/package.json" "${SOURCE_DIR}/package-lock.json"
  DESTINATION "${ORACLE_DIR}")
execute_process(
  COMMAND "${NPM}" ci --no-audit --no-fund --prefix "${ORACLE_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE "${ORACLE_DIR}/package-lock.json")
  message(FATAL_ERROR "npm could not install @ghostery/adblocker from the npm registry "
    "(no network to it?), so the rule comparison cannot run:\n${output}")
endif()
message("Installed the independent engine in ${ORACLE_DIR}.")
