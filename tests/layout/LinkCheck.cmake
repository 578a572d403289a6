# Fails when the command-line scanner needs a library of the window: it runs on servers, where
# no display, Qt Gui, Widgets or D-Bus is to be had. Reads the program's DT_NEEDED entries, the
# libraries the loader must find; Qt Core among them shows that the entries were read at all.
#   cmake -DPROGRAM=<sentavi-scan> -DREADELF=<readelf> -P LinkCheck.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${READELF}" --dynamic "${PROGRAM}"
  OUTPUT_VARIABLE Dynamic RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" Entries "${Dynamic}")
set(Needed "")
foreach(Entry ${Entries})
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" Library "${Entry}")
  list(APPEND Needed "${Library}")
endforeach()
if(NOT Needed MATCHES "libQt6Core")
  message(FATAL_ERROR "${PROGRAM} lists no Qt Core among its libraries: ${Needed}")
endif()
foreach(Library ${Needed})
  if(Library MATCHES "Qt6(Gui|Widgets|DBus|OpenGL)|libX11|libxcb|libGL")
    message(FATAL_ERROR "${PROGRAM} needs ${Library}")
  endif()
endforeach()
message("${PROGRAM} needs: ${Needed}")
