# Runs the cross-built Windows programs under wine: ctest and gtest_discover_tests go through
# CMAKE_CROSSCOMPILING_EMULATOR. Every run uses a wine prefix of this build's own, so nothing of
# the user's ~/.wine is touched or needed; the target vesk_wineprefix creates it once, before
# the first test program runs (concurrent first runs would each try to create it).
find_program(VESK_WINE NAMES wine wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT VESK_WINE)
  message(STATUS "wine not found: the Windows tests can be built but not run here")
  return()
endif()

set(VESK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# No Mono or Gecko prompts: the tests are console programs. Wine maps file names through the
# Unix locale, so it runs in a UTF-8 one whatever the caller's (C.UTF-8 is always there).
set(VESK_WINE_ENV LC_ALL=C.UTF-8 WINEPREFIX=${VESK_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
# No X display either: the window tests are offscreen, and a crash must not open a dialog.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env --unset=DISPLAY ${VESK_WINE_ENV} ${VESK_WINE})

get_filename_component(_vesk_wine_dir ${VESK_WINE} DIRECTORY)
find_program(VESK_WINESERVER NAMES wineserver wineserver64 HINTS ${_vesk_wine_dir}
             PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
add_custom_command(
  OUTPUT ${VESK_WINEPREFIX}/system.reg
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${VESK_WINEPREFIX} ${VESK_WINESERVER} --wait
  COMMENT "Creating the wine prefix of this build"
  VERBATIM)
# The window tests measure text offscreen with the fonts of the system's fonts folder only (see
# UiTestMain.cpp), and a new prefix's is empty: wine itself draws with its own fonts (fonts-wine,
# Tahoma among them) from where it is installed. The folder gets wine's TrueType fonts.
file(GLOB _vesk_wine_fonts ${_vesk_wine_dir}/../../share/wine/fonts/*.ttf
     /usr/share/wine/fonts/*.ttf)
set(_vesk_prefix_parts ${VESK_WINEPREFIX}/system.reg)
if(_vesk_wine_fonts)
  set(_vesk_wine_font_dir ${VESK_WINEPREFIX}/drive_c/windows/Fonts)
  add_custom_command(
    OUTPUT ${VESK_WINEPREFIX}/fonts.copied
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_vesk_wine_font_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${_vesk_wine_fonts} ${_vesk_wine_font_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${VESK_WINEPREFIX}/fonts.copied
    DEPENDS ${VESK_WINEPREFIX}/system.reg ${_vesk_wine_fonts}
    COMMENT "Giving the wine prefix wine's fonts"
    VERBATIM)
  list(APPEND _vesk_prefix_parts ${VESK_WINEPREFIX}/fonts.copied)
else()
  message(WARNING "wine's fonts not found (tools/setup.sh installs fonts-wine): under wine the "
                  "window tests measure every character as a box and their layout tests fail")
endif()
add_custom_target(vesk_wineprefix DEPENDS ${_vesk_prefix_parts})

# A GoogleTest program under wine: one run for all its cases (the test "PROGRAM under wine"),
# and one ctest test per case that reports that case from the run (see WineTestRun.sh).
function(vesk_wine_discover_tests target)
  set(results ${CMAKE_CURRENT_BINARY_DIR}/${target}.results)
  set(runner bash ${PROJECT_SOURCE_DIR}/cmake/WineTestRun.sh)
  add_test(NAME "${target} under wine"
           COMMAND ${runner} run ${results} ${CMAKE_CROSSCOMPILING_EMULATOR} --
                   $<TARGET_FILE:${target}>)
  set_tests_properties("${target} under wine" PROPERTIES FIXTURES_SETUP ${target}.run
                       TIMEOUT 1800)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${runner} case ${results} ${CMAKE_CROSSCOMPILING_EMULATOR} --)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
                       PROPERTIES FIXTURES_REQUIRED ${target}.run)
endfunction()
