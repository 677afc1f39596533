# corvane_gtest(NAME source... LIBS lib... [TIMEOUT seconds]): a GoogleTest executable of an engine,
#   on a QCoreApplication: it links no widget, so an engine that reaches for one fails to link here.
# corvane_window_gtest / corvane_window_qtest: the same for a window's GoogleTest or QtTest executable,
#   on an offscreen QApplication.
# Every test runs with a program folder of its own (see tests/support) and is killed after TIMEOUT
# seconds (60 unless given), so a hung wait fails fast.
function(_corvane_test kind name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # Each main brings its support library and GoogleTest; testsupport_core brings Qt6::Test.
    if(kind STREQUAL "gtest")
        target_link_libraries(${name} PRIVATE testsupport_core_main GTest::gmock)
    elseif(kind STREQUAL "window_gtest")
        target_link_libraries(${name} PRIVATE testsupport_window_main GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE testsupport_window)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    # A waiter destroyed under a wait leaves that coroutine frame unresumed on purpose: no leak report.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

function(corvane_gtest name)
    _corvane_test(gtest ${name} ${ARGN})
endfunction()

function(corvane_window_gtest name)
    _corvane_test(window_gtest ${name} ${ARGN})
endfunction()

function(corvane_window_qtest name)
    _corvane_test(window_qtest ${name} ${ARGN})
endfunction()
