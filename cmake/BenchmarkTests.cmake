# Read by ctest before it runs (the bench folder's TEST_INCLUDE_FILES): one test per
# benchmark family, running the family once at its smallest size, so a benchmark that
# throws, crashes or reports an error fails the suite instead of waiting for someone to
# run scripts/bench. Instances named by a number ("BM_Crowd/80", "BM_Crowd/500") are
# sizes and only the smallest runs; instances named otherwise ("BM_Sound/AK47Shot",
# "BM_Frame/shadows:1") are different work and all of them run.
#
# Expects LW_BENCH (the benchmark binary), LW_BENCH_ENV (the tests' environment) and
# LW_BENCH_WINDOWED (the families that open a window, run without the leak check), and the
# policy for if(... IN_LIST ...) set by the includer (ctest's script mode has old ones).

if(NOT EXISTS "${LW_BENCH}")
  add_test(Bench.NotBuilt "${LW_BENCH}")
  return()
endif()
execute_process(COMMAND "${LW_BENCH}" --benchmark_list_tests=true
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  # Listing runs the benchmarks' static set-up: failing there is a broken benchmark too.
  add_test(Bench.ListBenchmarks "${LW_BENCH}" --benchmark_list_tests=true)
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(families "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "")
    continue()
  endif()
  string(FIND "${name}" "/" slash)
  if(slash EQUAL -1)
    set(family "${name}")
    set(rest "")
  else()
    string(SUBSTRING "${name}" 0 ${slash} family)
    math(EXPR after "${slash} + 1")
    string(SUBSTRING "${name}" ${after} -1 rest)
  endif()
  string(MAKE_C_IDENTIFIER "${family}" key)
  if(NOT key IN_LIST families)
    list(APPEND families ${key})
    set(family_${key} "${family}")
    set(runs_${key} "")
    set(size_${key} "")
  endif()
  if(rest MATCHES "^([0-9]+)(/[0-9]+)*$")
    # A size: keep the smallest first number.
    set(n "${CMAKE_MATCH_1}")
    if(size_${key} STREQUAL "" OR n LESS size_${key})
      set(size_${key} "${n}")
      set(sized_${key} "${name}")
    endif()
  else()
    list(APPEND runs_${key} "${name}")
  endif()
endforeach()

foreach(key IN LISTS families)
  set(runs ${runs_${key}})
  if(NOT size_${key} STREQUAL "")
    list(APPEND runs "${sized_${key}}")
  endif()
  set(pattern "")
  foreach(run IN LISTS runs)
    # Benchmark names are words, numbers, '/' and ':', none of which a filter reads as
    # anything but itself.
    set(escaped "${run}")
    if(pattern STREQUAL "")
      set(pattern "${escaped}")
    else()
      set(pattern "${pattern}|${escaped}")
    endif()
  endforeach()
  set(test "Bench.${family_${key}}")
  set(env "${LW_BENCH_ENV}")
  if(family_${key} IN_LIST LW_BENCH_WINDOWED)
    string(REPLACE "detect_leaks=1" "detect_leaks=0" env "${env}")
  endif()
  # A minimum time of zero: one iteration of each, after the benchmark's own set-up.
  add_test("${test}" "${LW_BENCH}" "--benchmark_filter=^(${pattern})$" --benchmark_min_time=0)
  set_tests_properties("${test}" PROPERTIES
    FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
    SKIP_REGULAR_EXPRESSION "no DISPLAY for a window"
    ENVIRONMENT "${env}"
    TIMEOUT 600
    LABELS bench)
endforeach()
