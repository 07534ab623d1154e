# Tests that need a real display. Their GoogleTest cases skip without DISPLAY. Where Xvfb is
# installed (package xvfb), every case runs once, under a virtual X server of its own
# (run-under-xvfb.sh), where a skipped case counts as a failure; elsewhere they run with whatever
# display the caller has. A case may start the program, so they share the instance lock with
# the other tests that do.
find_program(TP_XVFB Xvfb)

function(tp_display_tests target)
  set(env "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp")
  if(TP_XVFB)
    # The launcher the test discovery and every discovered case run through.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/run-under-xvfb.sh)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${env}" FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]" RESOURCE_LOCK game_instance)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${env}" RESOURCE_LOCK game_instance)
  endif()
endfunction()
