# The phone build's CMake side, configured with a stand-in for the NDK's toolchain file and
# stand-ins for the pinned dependency sources (tests/fixtures/android): it must configure, make
# the game a shared libmain with the renderer on OpenGL ES alone and contraction off, leave out
# the desktop program, the tests and libepoxy, and refuse to download a dependency whose hash
# is not recorded. Run by ctest: cmake -DROOT=<source> -DWORK=<folder> -P AndroidConfigure.cmake
set(fx "${ROOT}/tests/fixtures/android")
file(REMOVE_RECURSE "${WORK}")
set(common -G Ninja -DCMAKE_TOOLCHAIN_FILE=${fx}/standin-toolchain.cmake)
set(deps "")
foreach(d sdl2 openal bullet recast json stb)
  string(TOUPPER "${d}" u)
  list(APPEND deps "-DFETCHCONTENT_SOURCE_DIR_${u}=${fx}/deps/${d}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${ROOT}" -B "${WORK}/phone" ${common} ${deps}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the phone build does not configure:\n${out}\n${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/phone" --target help OUTPUT_VARIABLE targets)
file(READ "${WORK}/phone/build.ninja" ninja)
set(failures "")
macro(expect what found wanted)  # wanted: TRUE when the text must be there
  if(${found} EQUAL -1)
    set(there FALSE)
  else()
    set(there TRUE)
  endif()
  if(NOT there STREQUAL "${wanted}")
    string(APPEND failures "\n  ${what}")
  endif()
endmacro()
string(FIND "${targets}" "main:" has_main)
string(FIND "${targets}" "lastwave:" has_desktop)
string(FIND "${targets}" "lw_tests_" has_tests)
string(FIND "${ninja}" "libmain.so" has_so)
string(FIND "${ninja}" "-DLW_GLES_ONLY" has_gles)
string(FIND "${ninja}" "-ffp-contract=off" has_contract)
string(FIND "${ninja}" "epoxy" has_epoxy)
string(FIND "${ninja}" "-fsanitize" has_sanitize)
expect("a target 'main'" ${has_main} TRUE)
expect("the shared library libmain.so" ${has_so} TRUE)
expect("no desktop program 'lastwave'" ${has_desktop} FALSE)
expect("no test binaries" ${has_tests} FALSE)
expect("the renderer on OpenGL ES alone (LW_GLES_ONLY)" ${has_gles} TRUE)
expect("contraction off" ${has_contract} TRUE)
expect("no libepoxy" ${has_epoxy} FALSE)
expect("no sanitizers" ${has_sanitize} FALSE)

# Without a recorded hash (and no checked tree), nothing is downloaded.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${ROOT}" -B "${WORK}/unpinned" ${common}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "no SHA-256 recorded" refused)
if(rc EQUAL 0 OR refused EQUAL -1)
  string(APPEND failures "\n  a dependency without a recorded hash stops the configure (exit ${rc}):\n${err}")
endif()

if(failures)
  message(FATAL_ERROR "the phone build's configuration lacks:${failures}")
endif()
message(STATUS "phone build: configured, libmain.so on OpenGL ES, unpinned downloads refused")
