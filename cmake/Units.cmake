# Each folder lists its units by base name and adds them to one of the two libraries:
#   tp_units(toolkit DIR io UNITS OMediaFilePath OMediaStreamOperators)
# picks ${CMAKE_CURRENT_SOURCE_DIR}/<DIR>/<unit>.cpp (headers sit beside them).
function(tp_units lib)
  cmake_parse_arguments(M "" "DIR" "UNITS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR .)
  endif()
  set(srcs)
  foreach(u IN LISTS M_UNITS)
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/${u}.cpp)
  endforeach()
  target_sources(${lib} PRIVATE ${srcs})
endfunction()

# A folder's unit tests form one GoogleTest binary:
#   tp_tests(toolkit_io_tests DIR io UNITS OMediaStream_test LINKS toolkit)
function(tp_tests name)
  if(NOT TP_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "DIR;DEFAULTS;PREFIX" "UNITS;LINKS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR .)
  endif()
  set(srcs)
  foreach(u IN LISTS T_UNITS)
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/${u}.cpp)
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_DEFAULTS)
    tp_use_build_defaults(${name} ${T_DEFAULTS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${T_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# Capture tests on the demo data next to the programs, built once per program (the software one's
# tests carry the prefix "soft."); the PNGs they write stay in this build folder:
#   tp_capture_tests(game_scene_capture_tests UNITS SceneCapture_test)
function(tp_capture_tests name)
  if(NOT TP_TESTS)
    return()
  endif()
  cmake_parse_arguments(C "" "" "UNITS" ${ARGN})
  tp_tests(${name} UNITS ${C_UNITS} LINKS gamecode tp_test_support DEFAULTS hardware)
  string(REGEX REPLACE "_tests$" "_soft_tests" soft ${name})
  tp_tests(${soft} UNITS ${C_UNITS} LINKS gamecode tp_test_support DEFAULTS software PREFIX "soft.")
  foreach(t IN ITEMS ${name} ${soft})
    target_compile_definitions(${t} PRIVATE TP_RUNTIME_DIR="${TP_RUNTIME_DIR}" TP_CAPTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    add_dependencies(${t} demo_data)
  endforeach()
endfunction()

# The five display defaults, compiled into the program (or test) itself so that the only
# difference between `game` and `game_soft` is this one unit.
function(tp_use_build_defaults target kind)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/game/core/BuildDefaults.cpp)
  if(kind STREQUAL "software")
    target_compile_definitions(${target} PRIVATE TP_SOFTWARE_RENDERING=1 TP_SCREEN_DEPTH=32
      TP_SCREEN_HEIGHT=240 TP_SCREEN_WIDTH=320 TP_FAR_PLANE=8000.0f)
  else()
    target_compile_definitions(${target} PRIVATE TP_SOFTWARE_RENDERING=0 TP_SCREEN_DEPTH=16
      TP_SCREEN_HEIGHT=480 TP_SCREEN_WIDTH=640 TP_FAR_PLANE=15000.0f)
  endif()
endfunction()
