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
add_custom_target(vesk_wineprefix DEPENDS ${VESK_WINEPREFIX}/system.reg)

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
