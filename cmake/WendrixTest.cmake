# The fonts the tests see: only the DejaVu family that scripts/ensure-deps installs, whatever
# else the machine has, so that text widths are the same everywhere.
configure_file(${CMAKE_CURRENT_LIST_DIR}/test-fonts.conf.in ${CMAKE_BINARY_DIR}/test-fonts.conf @ONLY)

# wendrix_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [BROWSER])
#
# One QtTest executable per unit, run by ctest in a fixed German locale and UTC, so that
# results never depend on the machine. Window tests draw offscreen; BROWSER tests need a
# real (virtual) display, which ./test provides with xvfb-run.
function(wendrix_add_test name)
    cmake_parse_arguments(ARG "BROWSER" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        WENDRIX_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
        WENDRIX_BINARY_DIR="${CMAKE_BINARY_DIR}"
        WENDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set(environment
        LANG=de_DE.UTF-8
        LC_ALL=de_DE.UTF-8
        LANGUAGE=de
        TZ=UTC
        WENDRIX_NO_SPLASH=1
        # Never the session bus of the desktop running the tests, and with it its keyring.
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/wendrix-tests
        QT_QPA_PLATFORMTHEME=
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        # A home of its own: neither the user's folders nor what the engine keeps there
        # (Chromium's certificate store) meet the tests, and the tests leave nothing there.
        HOME=${CMAKE_BINARY_DIR}/test-home/${name}
        XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name}
        XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache/${name}
        XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${name}
        FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/test-fonts.conf)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/${name})
    # Browser tests keep Chromium's sandbox; only as root, where it cannot start, do they
    # turn it off themselves (tests/site/webtesting.h).
    if(ARG_BROWSER)
        # Chromium, inside this process, is not built for AddressSanitizer: it frees with a
        # size of another type and leaves its own allocations at exit. Our code is still
        # checked for every other fault; leaks are checked by the tests without the engine,
        # whose full stacks at every allocation would slow Chromium to a standstill.
        list(APPEND environment ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0)
        # A test function stuck inside the engine ends with its stack printed, long before
        # ctest's limit would end the whole program without a word.
        list(APPEND environment QTEST_FUNCTION_TIMEOUT=120000)
    else()
        # Leaks are still looked for, with the fast unwinder: full stacks at every allocation
        # made the window tests eight times slower under the sanitizers than without them.
        # Drawn offscreen without the display's GL: they need none, and the machine's GL
        # library (its leaks, the driver there is) would otherwise decide whether they pass.
        list(APPEND environment
            QT_QPA_PLATFORM=offscreen
            QT_QPA_OFFSCREEN_NO_GLX=1
            LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# wendrix_add_keyring_runs(<name> [RUNS present absent] [FUNCTIONS <test functions...>])
#
# The test <name> once more on a private session bus with a keyring of its own
# (<name>_keyring_present) and once on one without any (<name>_keyring_absent), by
# scripts/keyring-session; FUNCTIONS narrows a run to the test functions that need it.
function(wendrix_add_keyring_runs name)
    cmake_parse_arguments(ARG "" "" "RUNS;FUNCTIONS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS present absent)
    endif()
    get_test_property(${name} ENVIRONMENT environment)
    foreach(run ${ARG_RUNS})
        set(test ${name}_keyring_${run})
        add_test(NAME ${test} COMMAND ${CMAKE_SOURCE_DIR}/scripts/keyring-session ${run}
                                      $<TARGET_FILE:${name}> ${ARG_FUNCTIONS})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()
