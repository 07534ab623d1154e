# Tests that need a real display. Their GoogleTest cases skip without DISPLAY; CTest lists them
# as usual (with whatever display the caller has) and, where xvfb-run is installed, runs the whole
# binary once more under a virtual X server. Those runs are serial: xvfb-run picks its server
# number without a lock.
find_program(TP_XVFB_RUN xvfb-run)

function(tp_display_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp")
  if(TP_XVFB_RUN)
    add_test(NAME ${target}.under_xvfb
      COMMAND ${TP_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.under_xvfb PROPERTIES RUN_SERIAL ON
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp"
      FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endfunction()
