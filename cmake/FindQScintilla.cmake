# Finds QScintilla for Qt 6 (Debian: libqscintilla2-qt6-dev; for Windows, the static library of
# scripts/windows-qt), which ships no CMake or pkg-config files: its headers sit in Qt's include
# folder under Qsci/. On Windows it uses the input-method API (imm32).
# Defines the imported target QScintilla::QScintilla.
include(FindPackageHandleStandardArgs)

set(_qsci_hints)
if(TARGET Qt6::Core)
  get_target_property(_qsci_hints Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
endif()
find_path(
  QScintilla_INCLUDE_DIR Qsci/qsciscintilla.h
  HINTS ${_qsci_hints} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}
  PATH_SUFFIXES qt6)
find_library(QScintilla_LIBRARY NAMES qscintilla2_qt6)
find_package_handle_standard_args(QScintilla REQUIRED_VARS QScintilla_LIBRARY QScintilla_INCLUDE_DIR)

if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(
    QScintilla::QScintilla
    PROPERTIES IMPORTED_LOCATION "${QScintilla_LIBRARY}"
               INTERFACE_INCLUDE_DIRECTORIES "${QScintilla_INCLUDE_DIR}"
               INTERFACE_LINK_LIBRARIES "Qt6::Widgets;$<$<PLATFORM_ID:Windows>:imm32>")
endif()
mark_as_advanced(QScintilla_INCLUDE_DIR QScintilla_LIBRARY)
