# Runs the build's check of the tracker lists on small folders of one list each, one of them
# sound and each other broken in one way, and fails unless the sound one passes and each broken
# one stops the check with the list's name and what is wrong.
#   cmake -DMODULE=<cmake/BundledLists.cmake> -DWORK_DIR=<dir> -P ListBuildCheck.cmake
cmake_minimum_required(VERSION 3.25)

# The child: the check itself on one case's folder.
if(DEFINED MANIFEST)
  include("${MODULE}")
  sentavi_bundled_lists("${MANIFEST}" "${COPYRIGHT}")
  message("network rules: ${SENTAVI_NETWORK_RULE_LISTS}")
  return()
endif()

set(sound_list "! Title: Sound\n||tracker.example^\n")
string(SHA256 sound_digest "${sound_list}")
set(sound_stanza "Files: src/scan/tracker-list/sound.txt\nCopyright: us\nLicense: GPL-3+\n")

# A case: its name, the manifest's row, the list's text (NONE: no file), the copyright file,
# and what the check must say (a regular expression; "network rules: .*sound.txt" where it
# must pass).
function(check_case name row text copyright expected)
  set(folder "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${folder}/lists.json" "{\"lists\": [${row}]}\n")
  if(NOT text STREQUAL "NONE")
    file(WRITE "${folder}/sound.txt" "${text}")
  endif()
  file(WRITE "${folder}/copyright" "${copyright}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DMODULE=${MODULE}" "-DMANIFEST=${folder}/lists.json"
            "-DCOPYRIGHT=${folder}/copyright" -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(passes FALSE)
  if(expected MATCHES "^network rules")
    set(passes TRUE)
  endif()
  set(passed FALSE)
  if(result EQUAL 0)
    set(passed TRUE)
  endif()
  if(passed STREQUAL passes AND output MATCHES "${expected}")
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY failures
    "${name}: exit ${result}, wanted \"${expected}\", said: ${output}")
endfunction()

set(row [[{"file": "sound.txt", "title": "Sound", "roles": ["network_rules"],
  "licence": "GPL-3+", "source": {"from": "own", "version": "1", "taken": "2026-12-26",
  "sha256": "@digest@"}}]])
string(REPLACE "@digest@" "${sound_digest}" sound_row "${row}")
string(REPLACE ",\n  \"sha256\": \"@digest@\"" "" undigested_row "${row}")
string(REPLACE "@digest@" "0000000000000000000000000000000000000000000000000000000000000000"
  wrong_digest_row "${row}")

set(named "Sound \\(sound.txt\\)")
check_case(sound "${sound_row}" "${sound_list}" "${sound_stanza}" "network rules: .*/sound.txt")
check_case(missing "${sound_row}" NONE "${sound_stanza}" "${named}: .*sound.txt is missing")
check_case(empty "${undigested_row}" "" "${sound_stanza}" "${named}: .*sound.txt is empty")
check_case(blank "${undigested_row}" "\n  \n" "${sound_stanza}" "${named}: .*sound.txt is empty")
check_case(cut "${undigested_row}" "! Title: Sound\n||tracker.exam" "${sound_stanza}"
  "${named}: .*sound.txt ends in the middle of a line")
check_case(altered "${wrong_digest_row}" "${sound_list}" "${sound_stanza}"
  "${named}: .*sound.txt is not the snapshot the manifest names")
check_case(no_stanza "${sound_row}" "${sound_list}" "Files: *\nLicense: Expat\n"
  "${named}: .*copyright has no stanza")
string(REPLACE "GPL-3+" "CC0" other_licence "${sound_stanza}")
check_case(other_licence "${sound_row}" "${sound_list}" "${other_licence}"
  "${named}: .*copyright gives it the licence \"CC0\"")
string(REPLACE "network_rules" "cosmetic" unknown_role "${sound_row}")
check_case(unknown_role "${unknown_role}" "${sound_list}" "${sound_stanza}"
  "${named}: no part of the program reads a list as \"cosmetic\"")
string(REPLACE "\"title\": \"Sound\", " "" untitled "${sound_row}")
check_case(untitled "${untitled}" "${sound_list}" "${sound_stanza}"
  "\"sound.txt\": the manifest gives no \"title\"")
string(REPLACE "\"sound.txt\"" "\"../sound.txt\"" outside "${sound_row}")
check_case(outside "${outside}" "${sound_list}" "${sound_stanza}"
  "\"../sound.txt\": its file is to be named without a folder")

get_property(failures GLOBAL PROPERTY failures)
if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
message("The check stopped each broken list by its name and passed the sound one.")
