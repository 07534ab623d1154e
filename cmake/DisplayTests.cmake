# Tests that need a real display. Their GoogleTest cases skip without DISPLAY; CTest lists them
# as usual (with whatever display the caller has) and, where Xvfb is installed (package xvfb),
# runs the whole binary once more under a virtual X server of its own (run-under-xvfb.sh), where
# a skipped case counts as a failure.
find_program(TP_XVFB Xvfb)

function(tp_display_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp")
  if(TP_XVFB)
    add_test(NAME ${target}.under_xvfb
      COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-under-xvfb.sh $<TARGET_FILE:${target}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.under_xvfb PROPERTIES
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp"
      FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endfunction()
