# corvane_gtest(NAME source... LIBS lib...): a GoogleTest executable registered with CTest.
# corvane_qtest(NAME source... LIBS lib...): the same for a QtTest executable.
# Every test runs offscreen with a fresh program folder of its own (see tests/support).
function(_corvane_test kind name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testsupport)
    if(kind STREQUAL "gtest")
        target_link_libraries(${name} PRIVATE testsupport_gtest_main GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE Qt6::Test)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    # A waiter destroyed under a wait leaves that coroutine frame unresumed on purpose: no leak report.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

function(corvane_gtest name)
    _corvane_test(gtest ${name} ${ARGN})
endfunction()

function(corvane_qtest name)
    _corvane_test(qtest ${name} ${ARGN})
endfunction()
