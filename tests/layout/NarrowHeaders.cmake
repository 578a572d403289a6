# Fails when a header that others include for one small purpose pulls in more of our headers
# than it may: its own includes of src/, followed through every header of ours they include,
# each counted once (a generated header, such as net/BuildSettings.h, counts and is not
# followed). CrawlHost.h is what a section's crawl sees of the scan; the filter rules, the
# tracker hosts and the HTTP client are none of its business.
#   cmake -DSOURCE_DIR=<repository>/src -P NarrowHeaders.cmake
cmake_minimum_required(VERSION 3.25)
set(Layers text net scan ui cli)
# Each header with the most of our headers it may need.
set(NarrowHeaders "scan/CrawlHost.h=6")
set(Failures "")
foreach(Entry ${NarrowHeaders})
  string(REPLACE "=" ";" Parts "${Entry}")
  list(GET Parts 0 Start)
  list(GET Parts 1 Limit)
  set(Seen "")
  set(Queue "${Start}")
  while(Queue)
    list(POP_FRONT Queue Header)
    if(NOT EXISTS "${SOURCE_DIR}/${Header}")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${Header}" Includes REGEX "^#include \"[^\"]+\"")
    foreach(Line ${Includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" Included "${Line}")
      if(Included MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST Layers
         AND NOT Included IN_LIST Seen)
        list(APPEND Seen "${Included}")
        list(APPEND Queue "${Included}")
      endif()
    endforeach()
  endwhile()
  list(LENGTH Seen Count)
  if(Count GREATER Limit)
    list(JOIN Seen ", " Names)
    list(APPEND Failures "${Start} needs ${Count} of our headers, at most ${Limit}: ${Names}")
  endif()
endforeach()
if(Failures)
  list(JOIN Failures "\n" Message)
  message(FATAL_ERROR "${Message}")
endif()
