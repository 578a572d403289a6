# What `cmake --install` puts where, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

install(TARGETS sentavi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command-line scanner, where it is built (POSIX), with the JSON Schemas of its reports,
# comparisons and summaries, and the batch engines' job scripts that run it in shards.
if(TARGET sentavi-scan)
  install(TARGETS sentavi-scan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_SOURCE_DIR}/src/cli/scan-report.schema.json"
    "${PROJECT_SOURCE_DIR}/src/cli/compare-report.schema.json"
    "${PROJECT_SOURCE_DIR}/src/cli/summary-report.schema.json"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/sentavi)
  install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/batch/scan-shard.sh"
    "${PROJECT_SOURCE_DIR}/tools/batch/merge-reports.sh"
    "${PROJECT_SOURCE_DIR}/tools/batch/submit-slurm.sh"
    "${PROJECT_SOURCE_DIR}/tools/batch/survey.sbatch"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/sentavi/batch)
  install(FILES "${PROJECT_SOURCE_DIR}/tools/batch/survey-indexed-job.yaml"
    "${PROJECT_SOURCE_DIR}/tools/batch/survey-merge-job.yaml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/sentavi/batch)
  # Shell completion, where bash-completion and Debian's zsh look for it.
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/completion/sentavi-scan.bash"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sentavi-scan)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/completion/_sentavi-scan"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

if(UNIX AND NOT APPLE)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/sentavi.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size ${SENTAVI_ICON_SIZES})
    install(FILES "${SENTAVI_ICON_DIR}/sentavi-${size}.png"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME sentavi.png)
  endforeach()

  # The licence in the machine-readable form Debian reads, and the package's changelog,
  # compressed as Debian's policy asks (gzip -9, no name or time stamp inside).
  set(SENTAVI_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sentavi)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION ${SENTAVI_DOC_DIR})
  configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in"
    "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
  # A manual page for each program, with the project's version and release date.
  set(SENTAVI_MAN_PAGES sentavi.1 sentavi-scan.1)
  set(SENTAVI_DOCUMENTS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
  foreach(page ${SENTAVI_MAN_PAGES})
    configure_file("${PROJECT_SOURCE_DIR}/packaging/${page}" "${CMAKE_BINARY_DIR}/packaging/${page}"
      @ONLY)
    list(APPEND SENTAVI_DOCUMENTS "${CMAKE_BINARY_DIR}/packaging/${page}.gz")
  endforeach()
  add_custom_command(
    OUTPUT ${SENTAVI_DOCUMENTS}
    COMMAND gzip -9nkf changelog ${SENTAVI_MAN_PAGES}
    DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog"
      "${CMAKE_BINARY_DIR}/packaging/sentavi.1" "${CMAKE_BINARY_DIR}/packaging/sentavi-scan.1"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/packaging"
    COMMENT "Compressing the changelog and the manual pages"
    VERBATIM)
  add_custom_target(sentavi_documents ALL DEPENDS ${SENTAVI_DOCUMENTS})
  install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz" DESTINATION ${SENTAVI_DOC_DIR})
  install(FILES "${CMAKE_BINARY_DIR}/packaging/sentavi.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(TARGET sentavi-scan)
    install(FILES "${CMAKE_BINARY_DIR}/packaging/sentavi-scan.1.gz"
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME sentavi)
  set(CPACK_PACKAGE_VENDOR "Sentavi")
  set(CPACK_PACKAGE_CONTACT "Sentavi <${SENTAVI_CONTACT_ADDRESS}>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds visitor trackers on a mini-homepage")
  # Lines of at most 80 characters, as Debian's tools show them.
  set(CPACK_PACKAGE_DESCRIPTION
    "Sentavi looks at one member's mini-homepage on a Korean social-networking\n\
service and tells whether its owner runs a visitor tracker. It downloads the\n\
sections the user ticks, searches every post for the domains of known\n\
visitor-tracking services and for hidden or tiny embedded content, and ends\n\
with two counts and a one-line verdict. The window and its messages are in\n\
Korean. sentavi-scan runs the same scan from the command line over a list of\n\
members and writes a report per member, as text or as JSON lines.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  # The shared libraries (Qt, libcurl, the C++ runtime) are found by dpkg-shlibdeps; what the
  # program needs without linking it is named here: the fonts of every text it shows.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Latin letters, digits and punctuation come from DejaVu Sans Condensed, Hangul from Nanum
  # Gothic.
  # The toolkit's Korean texts are welcome, but the program runs without them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra, fonts-nanum")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  include(CPack)
endif()
