# Qt for the Windows cross build. Qt for Windows is no Debian binary package: the SDK beside the
# project (qt6-mingw.tar.xz, Qt 6 and QScintilla cross-built with Debian's MinGW-w64 from
# Debian's own sources) is unpacked into this build folder and used from there. moc, rcc and uic
# run on the build machine: Debian's qt6-base-dev-tools, the same Qt version.
#
# Without the SDK the windows are left out and the build says why. With it, VESK_WINDOWS_QT_DIR
# is the unpacked Qt, and VESK_WINDOWS_RUNTIME names the DLLs and plugins the windows need beside
# them, relative to that folder or absolute (the MinGW runtime): the build copies them next to
# its programs and the zip carries them (see WindowsPackage.cmake).
set(VESK_WINDOWS_QT_SDK "${PROJECT_SOURCE_DIR}/../shared/winsdk/qt6-mingw.tar.xz"
    CACHE FILEPATH "Qt for Windows (MinGW): the SDK archive, or the folder it unpacks to")

if(NOT VESK_BUILD_GUI)
  return()
endif()

get_filename_component(_vesk_sdk "${VESK_WINDOWS_QT_SDK}" ABSOLUTE)
if(IS_DIRECTORY "${_vesk_sdk}")
  set(VESK_WINDOWS_QT_DIR "${_vesk_sdk}")
elseif(EXISTS "${_vesk_sdk}")
  # Unpacked again only when the archive changed.
  set(VESK_WINDOWS_QT_DIR "${CMAKE_BINARY_DIR}/qt6-mingw")
  file(SHA256 "${_vesk_sdk}" _vesk_sdk_hash)
  set(_vesk_stamp "${CMAKE_BINARY_DIR}/qt6-mingw.unpacked")
  set(_vesk_unpacked "")
  if(EXISTS "${_vesk_stamp}")
    file(READ "${_vesk_stamp}" _vesk_unpacked)
  endif()
  if(NOT _vesk_unpacked STREQUAL _vesk_sdk_hash OR NOT IS_DIRECTORY "${VESK_WINDOWS_QT_DIR}")
    message(STATUS "Unpacking Qt for Windows from ${_vesk_sdk}")
    file(REMOVE_RECURSE "${VESK_WINDOWS_QT_DIR}" "${_vesk_stamp}")
    file(ARCHIVE_EXTRACT INPUT "${_vesk_sdk}" DESTINATION "${CMAKE_BINARY_DIR}")
    if(NOT IS_DIRECTORY "${VESK_WINDOWS_QT_DIR}")
      message(FATAL_ERROR "${_vesk_sdk} holds no qt6-mingw folder")
    endif()
    file(WRITE "${_vesk_stamp}" "${_vesk_sdk_hash}")
  endif()
else()
  message(WARNING "Qt for Windows not found (VESK_WINDOWS_QT_SDK: ${_vesk_sdk}): the windows "
                  "and their tests are left out of this build; veskdfm.exe and the libraries "
                  "are built.")
  set(VESK_BUILD_GUI OFF)
  return()
endif()

# The host's Qt tools, found outside the find root.
file(GLOB _vesk_host_cmake LIST_DIRECTORIES true /usr/lib/*/cmake/Qt6CoreTools)
if(NOT _vesk_host_cmake)
  message(FATAL_ERROR "moc and rcc for the build machine are missing (install qt6-base-dev-tools)")
endif()
list(GET _vesk_host_cmake 0 _vesk_host_cmake)
get_filename_component(_vesk_host_cmake "${_vesk_host_cmake}" DIRECTORY)
set(QT_HOST_PATH /usr CACHE PATH "Qt's tools for the build machine")
set(QT_HOST_PATH_CMAKE_DIR "${_vesk_host_cmake}" CACHE PATH "Their CMake packages")
list(APPEND CMAKE_PREFIX_PATH "${VESK_WINDOWS_QT_DIR}")
list(APPEND CMAKE_FIND_ROOT_PATH "${VESK_WINDOWS_QT_DIR}")

# The Qt DLLs need the compiler's shared runtime; its DLLs come from the compiler's own folders.
# The offscreen platform lets the program run without a desktop (the zip's own test does).
set(VESK_WINDOWS_RUNTIME
    bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/libqscintilla2_qt6.dll
    plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll
    plugins/styles/qwindowsvistastyle.dll)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _vesk_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_vesk_dll}" OR NOT EXISTS "${_vesk_dll}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  list(APPEND VESK_WINDOWS_RUNTIME "${_vesk_dll}")
endforeach()
# Only the tests use QTest.
set(VESK_WINDOWS_TEST_RUNTIME bin/Qt6Test.dll)

# Copies the runtime beside the build's programs, laid out as in the zip, so they run in place;
# the zip gets stripped copies (VESK_WINDOWS_ZIP_RUNTIME: file, then its folder in the zip).
set(_vesk_copied "")
set(VESK_WINDOWS_ZIP_RUNTIME "")
foreach(item IN LISTS VESK_WINDOWS_RUNTIME VESK_WINDOWS_TEST_RUNTIME)
  if(IS_ABSOLUTE "${item}")
    set(source "${item}")
    get_filename_component(name "${item}" NAME)
  else()
    set(source "${VESK_WINDOWS_QT_DIR}/${item}")
    string(REGEX REPLACE "^(bin|plugins)/" "" name "${item}")
  endif()
  set(copy "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}")
  add_custom_command(OUTPUT "${copy}" COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
                     DEPENDS "${source}" VERBATIM)
  list(APPEND _vesk_copied "${copy}")
  if(item IN_LIST VESK_WINDOWS_RUNTIME)
    set(stripped "${CMAKE_BINARY_DIR}/zip-runtime/${name}")
    get_filename_component(folder "${stripped}" DIRECTORY)
    add_custom_command(OUTPUT "${stripped}" COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
                       COMMAND ${CMAKE_STRIP} -o "${stripped}" "${source}"
                       DEPENDS "${source}" VERBATIM)
    list(APPEND _vesk_copied "${stripped}")
    get_filename_component(destination "${name}" DIRECTORY)
    if(NOT destination)
      set(destination .)
    endif()
    list(APPEND VESK_WINDOWS_ZIP_RUNTIME "${stripped}" "${destination}")
  endif()
endforeach()
add_custom_target(vesk_windows_runtime ALL DEPENDS ${_vesk_copied})
