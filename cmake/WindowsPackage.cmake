# The Windows package: one folder that runs where it is put, as a ZIP and as an NSIS installer.
#
# The folder holds the programs, the Qt DLLs and plugins the window loads, and the MinGW
# runtime. There is no windeployqt for a cross build, so the list is written out here; the
# Windows check (scripts/checks/windows-window) holds it against the DLLs each file imports and
# runs the installed program under Wine. Included by Packaging.cmake on Windows, before CPack.

set(TEXTCLEAN_INSTALL_BINDIR ".")
set(TEXTCLEAN_INSTALL_DOCDIR ".")

# Installs a DLL into the folder DESTINATION of the package. MinGW's DLLs carry their symbol
# tables (Debian's runtime, and Qt's own build: about 30% of their size), which the package
# leaves out: they go in through a stripped copy.
function(textclean_install_dll source destination)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source}, which the Windows package needs, does not exist")
  endif()
  if(NOT MINGW)
    install(FILES "${source}" DESTINATION "${destination}")
    return()
  endif()
  get_filename_component(name "${source}" NAME)
  set(copy "${PROJECT_BINARY_DIR}/package-dlls/${destination}/${name}")
  add_custom_command(
    OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/package-dlls/${destination}"
    COMMAND ${CMAKE_STRIP} --strip-unneeded -o "${copy}" "${source}"
    DEPENDS "${source}"
    COMMENT "Stripping ${destination}/${name} for the package")
  set_property(GLOBAL APPEND PROPERTY TEXTCLEAN_PACKAGE_DLLS "${copy}")
  install(FILES "${copy}" DESTINATION "${destination}")
endfunction()

if(TEXTCLEAN_BUILD_GUI)
  set(_qt_dlls Core Gui Widgets)
  # Plugin folder/file. The platform plugin opens windows at all; the style gives the native
  # look; the ICO reader serves the window's icon.
  set(_qt_plugins platforms/qwindows styles/qwindowsvistastyle imageformats/qico)
  # The SVG module, where this Qt has it, draws the buttons' pictures from their SVG files;
  # without it they show from PNG renderings of the same pictures (scripts/windows-qt builds
  # no SVG module). It is loaded at run time only, by its plugins.
  find_package(Qt6 QUIET COMPONENTS Svg)
  if(TARGET Qt6::Svg)
    list(APPEND _qt_dlls Svg)
    list(APPEND _qt_plugins iconengines/qsvgicon imageformats/qsvg)
  endif()
  foreach(_qt_dll IN LISTS _qt_dlls)
    textclean_install_dll("${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}/Qt6${_qt_dll}.dll" .)
  endforeach()
  foreach(_plugin IN LISTS _qt_plugins)
    get_filename_component(_plugin_folder "${_plugin}" DIRECTORY)
    textclean_install_dll("${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${_plugin}.dll" "${_plugin_folder}")
  endforeach()
endif()

# The MinGW runtime, unless the programs were linked with it statically: the C++ library, GCC's
# unwinder and the threads library.
if(MINGW AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-static")
  foreach(_dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
      OUTPUT_VARIABLE _dll_path
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    textclean_install_dll("${_dll_path}" .)
  endforeach()
endif()
get_property(_package_dlls GLOBAL PROPERTY TEXTCLEAN_PACKAGE_DLLS)
if(_package_dlls)
  add_custom_target(textclean_package_dlls ALL DEPENDS ${_package_dlls})
endif()
# The programs, stripped the same way when they are packed.
set(CPACK_STRIP_FILES ON)

# --- The installer (NSIS; Debian's makensis builds it on Linux) ----------------------------------
set(CPACK_GENERATOR "ZIP;NSIS")
if(NOT CMAKE_HOST_WIN32)
  set(CPACK_NSIS_EXECUTABLE "${PROJECT_SOURCE_DIR}/packaging/windows/makensis-x64")
endif()
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_FILE_NAME "${TEXTCLEAN_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Rozi Dozoziv")
# The key under which the installer notes itself (and the uninstaller looks).
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Rozi Dozoziv")
set(CPACK_NSIS_PACKAGE_NAME "Rozi Dozoziv")
set(CPACK_NSIS_DISPLAY_NAME "Rozi Dozoziv")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/packaging/windows/textclean.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/packaging/windows/textclean.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "textclean.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "${ProviderUrl}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# The Start-menu entry: the window program, by the product's name.
set(CPACK_PACKAGE_EXECUTABLES "textclean" "Rozi Dozoziv")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# "Open with" for text files: the program registers itself as an application that opens .txt,
# under the classes of the install's context (all users, or this user); the uninstaller takes
# the keys away again.
set(_classes "Software\\\\Classes")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "WriteRegStr SHCTX '${_classes}\\\\Applications\\\\textclean.exe' 'FriendlyAppName' 'Rozi Dozoziv'
  WriteRegStr SHCTX '${_classes}\\\\Applications\\\\textclean.exe\\\\SupportedTypes' '.txt' ''
  WriteRegStr SHCTX '${_classes}\\\\Applications\\\\textclean.exe\\\\shell\\\\open\\\\command' '' '\\\"$INSTDIR\\\\textclean.exe\\\" \\\"%1\\\"'
  WriteRegStr SHCTX '${_classes}\\\\.txt\\\\OpenWithList\\\\textclean.exe' '' ''")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX '${_classes}\\\\Applications\\\\textclean.exe'
  DeleteRegKey SHCTX '${_classes}\\\\.txt\\\\OpenWithList\\\\textclean.exe'")
