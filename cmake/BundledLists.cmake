# The tracker lists built into the programs, as src/scan/tracker-list/lists.json names them: one
# row a list (its file, title, roles, licence and source). The build's resources, the rule
# comparison and this check read the rows from here; the C++ reads the same file, built in.
#
#   sentavi_bundled_lists(<manifest> <copyright file>)
#
# sets SENTAVI_LIST_FILES (every list's path, in the manifest's order) and
# SENTAVI_NETWORK_RULE_LISTS (those matched as network rules) in the caller's scope. It fails,
# naming the list, when a row lacks a field or says what the program cannot read, when a list's
# file is missing, empty, cut in a rule's middle (no line break at its end) or not the snapshot
# whose digest its row gives, or when the copyright file has no stanza for it under the row's
# licence. In a project the manifest, the lists and the copyright file are configure
# dependencies, so a change to any of them runs the check again.

set(SENTAVI_LIST_ROLES network_rules whole_hosts)

# The value at the JSON path of the row, or a failure that names the row and the field.
function(_sentavi_list_field out json what)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error OR value STREQUAL "")
    list(JOIN ARGN "." field)
    message(FATAL_ERROR "Tracker list ${what}: the manifest gives no \"${field}\".")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Fails unless the list's file is there, holds a rule or a comment, ends in a line break, and is
# the snapshot of its row's digest when the row gives one.
function(_sentavi_check_list_file path what row)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "Tracker list ${what}: ${path} is missing.")
  endif()
  file(SIZE "${path}" size)
  if(size GREATER 0)
    file(STRINGS "${path}" written REGEX "[^ \t\r]" LIMIT_COUNT 1)
  endif()
  if(size EQUAL 0 OR NOT written)
    message(FATAL_ERROR "Tracker list ${what}: ${path} is empty.")
  endif()
  math(EXPR last "${size} - 1")
  file(READ "${path}" ending OFFSET ${last} LIMIT 1 HEX)
  if(NOT ending STREQUAL "0a")
    message(FATAL_ERROR "Tracker list ${what}: ${path} ends in the middle of a line (no line "
      "break after its last rule), as a copy cut short does.")
  endif()
  string(JSON wanted ERROR_VARIABLE no_digest GET "${row}" source sha256)
  if(NOT no_digest)
    file(SHA256 "${path}" digest)
    if(NOT digest STREQUAL wanted)
      message(FATAL_ERROR "Tracker list ${what}: ${path} is not the snapshot the manifest "
        "names (SHA-256 ${digest}, not ${wanted}). Take it again with "
        "tools/update-tracker-list.")
    endif()
  endif()
endfunction()

# Fails unless the copyright file has a stanza of the list's file under the row's licence.
function(_sentavi_check_list_stanza copyright file licence what)
  file(STRINGS "${copyright}" lines)
  set(in_stanza FALSE)
  foreach(line IN LISTS lines)
    if(line STREQUAL "Files: src/scan/tracker-list/${file}")
      set(in_stanza TRUE)
    elseif(in_stanza AND line MATCHES "^License: (.*)$")
      if(CMAKE_MATCH_1 STREQUAL licence)
        return()
      endif()
      message(FATAL_ERROR "Tracker list ${what}: ${copyright} gives it the licence "
        "\"${CMAKE_MATCH_1}\", the manifest \"${licence}\".")
    elseif(line STREQUAL "")
      set(in_stanza FALSE)
    endif()
  endforeach()
  message(FATAL_ERROR "Tracker list ${what}: ${copyright} has no stanza "
    "\"Files: src/scan/tracker-list/${file}\" with its licence.")
endfunction()

function(sentavi_bundled_lists manifest copyright)
  if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "The manifest of the tracker lists, ${manifest}, is missing.")
  endif()
  get_filename_component(folder "${manifest}" DIRECTORY)
  file(READ "${manifest}" json)
  string(JSON count ERROR_VARIABLE error LENGTH "${json}" lists)
  if(error OR count EQUAL 0)
    message(FATAL_ERROR "${manifest} names no tracker list: ${error}")
  endif()

  set(files "")
  set(role_network_rules "")
  set(role_whole_hosts "")
  set(depends "${manifest}" "${copyright}")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON row GET "${json}" lists ${index})
    math(EXPR number "${index} + 1")
    _sentavi_list_field(file "${row}" "number ${number} of ${manifest}" file)
    set(what "\"${file}\"")
    # A plain name: it becomes a path of the source tree and of the program's resources.
    if(NOT file MATCHES "^[A-Za-z0-9_][A-Za-z0-9._-]*$")
      message(FATAL_ERROR "Tracker list ${what}: its file is to be named without a folder, as "
        "one of the manifest's own.")
    endif()
    if(file IN_LIST files)
      message(FATAL_ERROR "Tracker list ${what} stands twice in ${manifest}.")
    endif()
    _sentavi_list_field(title "${row}" "${what}" title)
    set(what "${title} (${file})")
    _sentavi_list_field(licence "${row}" "${what}" licence)
    _sentavi_list_field(from "${row}" "${what}" source from)
    # What stands in for a version or a date that the list's own header does not give.
    _sentavi_list_field(version "${row}" "${what}" source version)
    _sentavi_list_field(taken "${row}" "${what}" source taken)
    if(from STREQUAL "debian")
      # What tools/update-tracker-list takes it from.
      _sentavi_list_field(package "${row}" "${what}" source package)
      _sentavi_list_field(package_path "${row}" "${what}" source path)
    endif()

    string(JSON role_count ERROR_VARIABLE error LENGTH "${row}" roles)
    if(error OR role_count EQUAL 0)
      message(FATAL_ERROR "Tracker list ${what}: the manifest gives it no roles.")
    endif()
    math(EXPR last_role "${role_count} - 1")
    foreach(role_index RANGE ${last_role})
      string(JSON role GET "${row}" roles ${role_index})
      if(NOT role IN_LIST SENTAVI_LIST_ROLES)
        list(JOIN SENTAVI_LIST_ROLES ", " roles)
        message(FATAL_ERROR "Tracker list ${what}: no part of the program reads a list as "
          "\"${role}\" (the roles are ${roles}).")
      endif()
      list(APPEND role_${role} "${file}")
    endforeach()

    set(path "${folder}/${file}")
    _sentavi_check_list_file("${path}" "${what}" "${row}")
    _sentavi_check_list_stanza("${copyright}" "${file}" "${licence}" "${what}")
    list(APPEND files "${file}")
    list(APPEND depends "${path}")
  endforeach()

  list(LENGTH role_whole_hosts whole_host_count)
  if(whole_host_count GREATER 1)
    message(FATAL_ERROR "The whole-host lookup reads one list; ${manifest} gives it "
      "${role_whole_hosts}.")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  endif()
  list(TRANSFORM files PREPEND "${folder}/" OUTPUT_VARIABLE list_paths)
  list(TRANSFORM role_network_rules PREPEND "${folder}/")
  set(SENTAVI_LIST_FILES "${list_paths}" PARENT_SCOPE)
  set(SENTAVI_NETWORK_RULE_LISTS "${role_network_rules}" PARENT_SCOPE)
endfunction()
