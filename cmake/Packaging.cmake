# Installation, the Windows version resource, and the packages: TGZ and DEB, or on Windows a ZIP
# and an installer (WindowsPackage.cmake).
#
# Included at the end of the top-level CMakeLists.txt, once every target exists: install(TARGETS)
# may name targets of other directories from here.

set(TEXTCLEAN_PACKAGE_NAME "rozi-dozoziv")
set(_textclean_linux_dir "${PROJECT_SOURCE_DIR}/packaging/linux")
set(_textclean_icons_dir "${PROJECT_SOURCE_DIR}/app/resources/icons")

# --- Windows: a GUI-subsystem program carrying its version record and icon -------------------------
if(WIN32)
  enable_language(RC)
  # The resource compiler reads the icon by this path; forward slashes suit both rc.exe and windres.
  set(TEXTCLEAN_ICO_PATH "${PROJECT_SOURCE_DIR}/packaging/windows/textclean.ico")
  set(TEXTCLEAN_RC_FILE "${PROJECT_BINARY_DIR}/packaging/textclean.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/textclean.rc.in" "${TEXTCLEAN_RC_FILE}" @ONLY)
  if(TARGET textclean)
    set_target_properties(textclean PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(textclean PRIVATE "${TEXTCLEAN_RC_FILE}")
  endif()
  include(WindowsPackage)
else()
  set(TEXTCLEAN_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
  set(TEXTCLEAN_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${TEXTCLEAN_PACKAGE_NAME}")
endif()

# --- Programs ----------------------------------------------------------------------------------------
if(TARGET textclean-cli)
  install(TARGETS textclean-cli RUNTIME DESTINATION "${TEXTCLEAN_INSTALL_BINDIR}")
endif()
if(TEXTCLEAN_BUILD_GUI AND TARGET textclean)
  install(TARGETS textclean RUNTIME DESTINATION "${TEXTCLEAN_INSTALL_BINDIR}")
endif()

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${TEXTCLEAN_INSTALL_DOCDIR}")

# --- Desktop integration on freedesktop systems ------------------------------------------------------
if(UNIX AND NOT APPLE)
  install(FILES "${_textclean_linux_dir}/textclean-cli.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

  if(TEXTCLEAN_BUILD_GUI)
    install(FILES "${_textclean_linux_dir}/${TEXTCLEAN_APP_ID}.desktop"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
    install(FILES "${_textclean_linux_dir}/${TEXTCLEAN_APP_ID}.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
    install(FILES "${_textclean_linux_dir}/textclean.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

    # The theme icons come from the same files the window itself shows, renamed to the application ID.
    foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
      install(FILES "${_textclean_icons_dir}/textclean-${size}.png"
              DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
              RENAME "${TEXTCLEAN_APP_ID}.png")
    endforeach()
    install(FILES "${_textclean_icons_dir}/textclean.svg"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps"
            RENAME "${TEXTCLEAN_APP_ID}.svg")
  endif()
endif()

# --- Packages ----------------------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "${TEXTCLEAN_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "Rozi Dozoziv developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pull the domain names out of any text")
set(CPACK_PACKAGE_DESCRIPTION
    "Rozi Dozoziv lists every distinct domain name found in a piece of text, once,\n\
in the order of first occurrence. The window program textclean takes pasted or\n\
typed text; the command-line tool textclean-cli reads files and pipes of any size.\n\
A word counts as a name when it has a dot, no two dots in a row and, after one\n\
leading and one trailing dot are dropped, only ASCII letters, digits, hyphens and\n\
dots: readme.md and a sentence-final word are listed, (example.com) and mail\n\
addresses are not.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ProviderUrl}")
set(CPACK_PACKAGE_CONTACT "Rozi Dozoziv developers <developers@quorvel.example>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_SOURCE_IGNORE_FILES "/build/;/out/;/\\\\.git/;/\\\\.cache/")

if(NOT WIN32)
  set(CPACK_GENERATOR "TGZ;DEB")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TEXTCLEAN_BUILD_GUI)
  # Plugins are loaded at run time, so the computed library dependencies miss them: the platform
  # plugins open the window, the SVG plugins draw the button pictures.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
endif()
if(TEXTCLEAN_WEB_NAMES)
  # Web names read the system's Public Suffix List when it is there (libpsl's own copy ages).
  if(CPACK_DEBIAN_PACKAGE_RECOMMENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", publicsuffix")
  else()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "publicsuffix")
  endif()
endif()

include(CPack)
