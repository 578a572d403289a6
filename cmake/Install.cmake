# What `cmake --install` puts where, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

install(TARGETS sentavi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/sentavi.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size ${SENTAVI_ICON_SIZES})
    install(FILES "${SENTAVI_ICON_DIR}/sentavi-${size}.png"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME sentavi.png)
  endforeach()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME sentavi)
  set(CPACK_PACKAGE_VENDOR "Sentavi")
  set(CPACK_PACKAGE_CONTACT "Sentavi <${SENTAVI_CONTACT_ADDRESS}>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds visitor trackers on a mini-homepage")
  set(CPACK_PACKAGE_DESCRIPTION
    "Sentavi looks at one member's mini-homepage on a Korean social-networking service\n\
and tells whether its owner runs a visitor tracker. It downloads the sections the user\n\
ticks, searches every post for the domains of known visitor-tracking services and for\n\
hidden or tiny embedded content, and ends with two counts and a one-line verdict.\n\
The window and its messages are in Korean.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  # The shared libraries (Qt, libcurl, the C++ runtime) are found by dpkg-shlibdeps; what the
  # program needs without linking it is named here: Korean glyphs for every text it shows.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum")
  include(CPack)
endif()
