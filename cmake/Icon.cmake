# The program's icon: drawn by tools/icon at build time into SENTAVI_ICON_DIR, as one PNG per
# size and a Windows icon file holding all of them.
# The sizes are listed here only: the drawing tool, the program, the tests and the install
# rules all read this list (the C++ through the generated IconSizes.h).
set(SENTAVI_ICON_SIZES 16 24 32 48 128 256)
set(SENTAVI_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
# Generated headers sit under generated/<layer>/, so they are included by their layer as well.
set(SENTAVI_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
list(LENGTH SENTAVI_ICON_SIZES _icon_size_count)
list(JOIN SENTAVI_ICON_SIZES ", " _icon_size_values)
file(CONFIGURE OUTPUT "${SENTAVI_GENERATED_DIR}/ui/IconSizes.h"
  CONTENT "#pragma once

#include <array>

// The program's icon images, in pixels square, smallest first (cmake/Icon.cmake).
inline constexpr std::array<int, ${_icon_size_count}> IconSizes{${_icon_size_values}};
")
set(SENTAVI_ICON_FILE "${SENTAVI_ICON_DIR}/sentavi.ico")
set(SENTAVI_ICON_PNGS "")
foreach(size ${SENTAVI_ICON_SIZES})
  list(APPEND SENTAVI_ICON_PNGS "${SENTAVI_ICON_DIR}/sentavi-${size}.png")
endforeach()

if(WIN32)
  # For the resource script that puts the icon and the manifest in the program file. Most
  # Windows toolchains enable it by themselves; saying so costs nothing where they do.
  enable_language(RC)
endif()

# Gives Target the icon: the PNGs as a Qt resource under :/icons/ for the window, and on
# Windows the icon file and the manifest in the program file. Called in the directory that
# defines Target, so that the drawing step belongs to the same directory as its users; a program
# elsewhere gets the window's icon by linking the object library sentavi_icon_resource.
function(sentavi_add_icon target)
  add_custom_command(
    OUTPUT ${SENTAVI_ICON_PNGS} "${SENTAVI_ICON_FILE}"
    COMMAND MakeIcon "${SENTAVI_ICON_DIR}"
    DEPENDS MakeIcon
    COMMENT "Drawing the program's icon"
    VERBATIM)

  set(qrc_files "")
  foreach(size ${SENTAVI_ICON_SIZES})
    string(APPEND qrc_files "    <file>sentavi-${size}.png</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT "${SENTAVI_ICON_DIR}/sentavi.qrc"
    CONTENT "<RCC>\n  <qresource prefix=\"/icons\">\n${qrc_files}  </qresource>\n</RCC>\n")
  # An object library, so that the resource's initialiser is linked in wherever it is used.
  add_library(sentavi_icon_resource OBJECT "${SENTAVI_ICON_DIR}/sentavi.qrc" ${SENTAVI_ICON_PNGS})
  set_target_properties(sentavi_icon_resource PROPERTIES AUTORCC ON)
  target_link_libraries(sentavi_icon_resource PRIVATE Qt6::Core)
  target_link_libraries(${target} PRIVATE sentavi_icon_resource)

  if(WIN32)
    set(SENTAVI_MANIFEST_FILE "${PROJECT_SOURCE_DIR}/packaging/windows/sentavi.manifest")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/sentavi.rc.in"
      "${CMAKE_CURRENT_BINARY_DIR}/sentavi.rc" @ONLY)
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/sentavi.rc")
    set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/sentavi.rc" APPEND PROPERTY OBJECT_DEPENDS
      "${SENTAVI_ICON_FILE}" "${SENTAVI_MANIFEST_FILE}")
    if(MSVC)
      # The manifest comes from the resource script; a second one from the linker would clash.
      target_link_options(${target} PRIVATE /MANIFEST:NO)
    endif()
  endif()
endfunction()
