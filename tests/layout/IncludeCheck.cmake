# Fails when a file of a layer of the source includes a header of a layer it must not depend on,
# or names a header of src/ without its layer. The layers stand on each other in one order,
# text < net < scan < ui and cli: the scan runs without a window, so neither src/scan nor the
# command-line scanner includes anything of src/ui; nothing includes src/cli; src/net includes
# neither scan nor the layers above it; src/text depends on Qt Core alone.
#   cmake -DSOURCE_DIR=<repository>/src -P IncludeCheck.cmake
cmake_minimum_required(VERSION 3.25)
set(Layers text net scan ui cli)
set(Allowed_text text)
set(Allowed_net text net)
set(Allowed_scan text net scan)
set(Allowed_ui text net scan ui)
set(Allowed_cli text net scan cli)
set(Failures "")
foreach(Layer ${Layers})
  file(GLOB Files "${SOURCE_DIR}/${Layer}/*.cpp" "${SOURCE_DIR}/${Layer}/*.h")
  foreach(File ${Files})
    file(STRINGS "${File}" Includes REGEX "^#include \"[^\"]+\"")
    foreach(Line ${Includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" Header "${Line}")
      if(Header MATCHES "^([^/]+)/")
        set(Other "${CMAKE_MATCH_1}")
        if(Other IN_LIST Layers AND NOT Other IN_LIST Allowed_${Layer})
          list(APPEND Failures "${File} includes ${Header}")
        endif()
      else()
        # Found beside the including file only by accident of where it stands.
        list(APPEND Failures "${File} includes ${Header} without its layer")
      endif()
    endforeach()
  endforeach()
endforeach()
if(Failures)
  list(JOIN Failures "\n" Message)
  message(FATAL_ERROR "${Message}")
endif()
