# Compiles SOURCE as a Windows build would, syntax only: the build's own command for it (from
# COMPILE_COMMANDS) with mingw-w64's compiler in place of the host's, so that _WIN32 and
# Q_OS_WIN hold and the Windows-only code is what gets compiled. Qt's headers are the host's
# (there is no Windows Qt to link here), libcurl's come from EXTRA_INCLUDE_DIR.
#
#   cmake -DSOURCE=<file> -DCOMPILE_COMMANDS=<file> -DEXTRA_INCLUDE_DIR=<dir> -P SyntaxCheck.cmake
cmake_minimum_required(VERSION 3.25)

find_program(cross_compiler NAMES x86_64-w64-mingw32-g++-posix)
if(NOT cross_compiler)
  # Shown as skipped by CTest; ./dev.sh test installs it (g++-mingw-w64-x86-64-posix).
  message("skipped: x86_64-w64-mingw32-g++-posix is not installed")
  return()
endif()

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${commands}" ${index} command)
    string(JSON directory GET "${commands}" ${index} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "The build has no compile command for ${SOURCE}; build it first.")
endif()

# The compiler, the source, the object file and the dependency file go; every flag stays.
separate_arguments(arguments UNIX_COMMAND "${command}")
list(POP_FRONT arguments)
set(flags "")
set(skip_next FALSE)
foreach(argument ${arguments})
  if(skip_next)
    set(skip_next FALSE)
  elseif(argument MATCHES "^-(o|MF|MT|MQ)$")
    set(skip_next TRUE)
  elseif(NOT argument MATCHES "^-(c|MD|MMD)$" AND NOT argument STREQUAL SOURCE)
    list(APPEND flags "${argument}")
  endif()
endforeach()

execute_process(
  COMMAND "${cross_compiler}" ${flags} -isystem "${EXTRA_INCLUDE_DIR}" -fsyntax-only "${SOURCE}"
  WORKING_DIRECTORY "${directory}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile for Windows (${cross_compiler})")
endif()
