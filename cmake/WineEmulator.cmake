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
# No Mono or Gecko prompts: the tests are console programs.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${VESK_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${VESK_WINE})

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
