# The renderer on OpenGL ES 3.0 alone, as the phone build compiles it (LW_GLES_ONLY: GLES3/gl3.h
# instead of libepoxy): every source of engine/render must compile against that API only, so a
# desktop-only call or constant fails here rather than on the phone's build machine.
# cmake -DCXX=<compiler> -DROOT=<source> -DINCLUDES=<dir;dir> -P GlesOnlyCompile.cmake
file(GLOB sources "${ROOT}/engine/render/*.cpp")
set(flags -std=c++20 -fsyntax-only -DLW_GLES_ONLY -Wall -Wextra -Werror "-I${ROOT}")
foreach(dir ${INCLUDES})
  list(APPEND flags "-I${dir}")
endforeach()
set(failures "")
foreach(src ${sources})
  execute_process(COMMAND "${CXX}" ${flags} "${src}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n${src}:\n${err}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "not on OpenGL ES 3.0 alone:${failures}")
endif()
list(LENGTH sources n)
message(STATUS "${n} renderer sources compile on OpenGL ES 3.0 alone")
