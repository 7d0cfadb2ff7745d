# With VESK_DEBIAN_BUILD_FLAGS the programs are built with the flags Debian builds its packages
# with (dpkg-buildflags, all hardening on: stack protector, _FORTIFY_SOURCE, format checks,
# RELRO and immediate binding), as the package preset does.
option(VESK_DEBIAN_BUILD_FLAGS "Build with dpkg-buildflags' hardened compiler and linker flags" OFF)
if(NOT VESK_DEBIAN_BUILD_FLAGS)
  return()
endif()
find_program(VESK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${VESK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _vesk_${kind}
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${_vesk_CPPFLAGS} ${_vesk_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_vesk_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_vesk_LDFLAGS}")
