# wendrix_add_fuzz_target(<name> <source> <seed folder>)
#
# A libFuzzer target (clang, -DWENDRIX_FUZZ=ON) over one reader of user files, and a
# ctest entry that runs it for a bounded time from its seeds. What it finds stays in
# fuzz-findings/ of the build folder.
set(WENDRIX_FUZZ_SECONDS 20 CACHE STRING "How long ctest runs each fuzz target")

function(wendrix_add_fuzz_target name source seeds)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE wendrix_core)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    set(findings ${CMAKE_BINARY_DIR}/fuzz-findings/${name})
    file(MAKE_DIRECTORY ${corpus} ${findings})
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${WENDRIX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -artifact_prefix=${findings}/ ${corpus} ${seeds})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TZ=UTC;ASAN_OPTIONS=detect_leaks=1")
endfunction()
