# The Windows download: `cpack -G ZIP` in a Windows build makes a zip with VeskDfmConvert.exe
# (when the windows are built) and veskdfm.exe, the READMEs and the licence texts of the
# project and of the libraries and runtimes linked into the programs or shipped beside them.
# Only Windows builds include this, so other packagers' settings stay their own.
set(VESK_LICENCE_DIR licences)
foreach(name LICENSE LICENSE.txt COPYING)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
    install(FILES ${PROJECT_SOURCE_DIR}/${name} DESTINATION ${VESK_LICENCE_DIR})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# A short readme for Windows users first, with Windows line ends so that every editor shows it.
configure_file(${PROJECT_SOURCE_DIR}/doc/README-Windows.txt ${CMAKE_BINARY_DIR}/README-Windows.txt
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README-Windows.txt DESTINATION .)

# MinGW links the C and C++ runtime and winpthreads into the program; Debian's copyright files
# carry their licences (GCC's with its runtime library exception).
if(MINGW)
  set(_vesk_runtime_licences
      /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt
      /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-runtime.txt
      /usr/share/common-licenses/GPL-3 GPL-3.txt)
  while(_vesk_runtime_licences)
    list(POP_FRONT _vesk_runtime_licences source target)
    if(EXISTS ${source})
      install(FILES ${source} DESTINATION ${VESK_LICENCE_DIR} RENAME ${target})
    endif()
  endwhile()
endif()

# With the windows: the Qt and QScintilla DLLs, the platform and style plugins and the
# compiler's runtime DLLs they need, stripped, so the program starts on a Windows that has none
# of them; and their licences. The SDK was built from Debian's own source packages of the
# versions installed here, whose copyright files carry the notices; Qt is under the LGPL 3 (or
# the GPL 2 or 3), QScintilla under the GPL 3.
if(VESK_BUILD_GUI AND VESK_WINDOWS_ZIP_RUNTIME)
  set(_vesk_runtime ${VESK_WINDOWS_ZIP_RUNTIME})
  while(_vesk_runtime)
    list(POP_FRONT _vesk_runtime file folder)
    install(FILES ${file} DESTINATION ${folder})
  endwhile()
  set(_vesk_window_licences
      /usr/share/doc/libqt6core6/copyright qt6-base.txt
      /usr/share/doc/libqscintilla2-qt6-15/copyright qscintilla2.txt
      /usr/share/common-licenses/LGPL-3 LGPL-3.txt
      /usr/share/common-licenses/GPL-2 GPL-2.txt)
  while(_vesk_window_licences)
    list(POP_FRONT _vesk_window_licences source target)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: the zip would lack a licence of the windows' "
                          "libraries (tools/setup.sh installs the packages that hold it)")
    endif()
    install(FILES ${source} DESTINATION ${VESK_LICENCE_DIR} RENAME ${target})
  endwhile()
endif()

set(CPACK_PACKAGE_NAME VeskDfmConvert)
set(CPACK_PACKAGE_VENDOR Zarnet)
set(CPACK_PACKAGE_FILE_NAME VeskDfmConvert-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
# The programs go without their symbols: a smaller download, nothing a user needs lost.
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
