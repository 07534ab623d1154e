# Tests that need a real display. Their GoogleTest cases skip without DISPLAY. Where Xvfb is
# installed (package xvfb), every case runs once, under a virtual X server of its own
# (run-under-xvfb.sh), where a missing display fails a case instead of skipping it; elsewhere they run with whatever
# display the caller has. A case may start the program, so they share the instance lock with
# the other tests that do.
find_program(TP_XVFB Xvfb)

function(tp_display_tests target)
  # The environment goes through the launcher: a list in the discovered tests' properties
  # would be split into stray properties.
  set(launcher env SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp)
  if(TP_XVFB)
    # Under an X server of its own a case always has a display: the cases fail rather than skip
    # without one (TP_DISPLAY_REQUIRED).
    list(APPEND launcher TP_DISPLAY_REQUIRED=1 ${PROJECT_SOURCE_DIR}/cmake/run-under-xvfb.sh)
  endif()
  # The case list is read through the launcher too.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES RESOURCE_LOCK game_instance)
endfunction()
