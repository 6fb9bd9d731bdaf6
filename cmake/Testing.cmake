# kit_add_test(<name> SOURCES ... [LIBS ...] [SMOKE [SMOKE_CASES gtest-filter]]
#              [RESOURCE_LOCK lock] [ENVIRONMENT VAR=value ...] [TIMEOUT seconds])
#
# One GoogleTest program. Natively every test case becomes its own ctest entry;
# under Wine one entry per program, because every Wine start is costly.
#
# Windows tests run under Wine in both Windows presets. Where the kernel refuses
# 32-bit programs, 32-bit Wine runs through qemu-user (about 45 CPU-seconds per
# start, and faults that Wine must handle kill the program), so there the win32
# preset registers only the programs marked SMOKE, unless KIT_EMULATED_TESTS says
# "all". Which case holds is found out at every configure, not fixed by a preset.
# SMOKE_CASES narrows a smoke program to the cases named there when only smoke
# programs run, for programs that start many Wine processes of their own.
enable_testing()
include(GoogleTest)

set(KIT_EMULATED_TESTS "smoke" CACHE STRING
    "Where 32-bit Wine runs emulated: register all Windows tests or only the SMOKE ones")
set_property(CACHE KIT_EMULATED_TESTS PROPERTY STRINGS smoke all)

# True where only SMOKE programs run; tests registered by hand check it too.
set(KIT_SMOKE_ONLY FALSE)
if(CMAKE_CROSSCOMPILING)
  set(kit_wine_cpu "native")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/i386-mode.sh
                    OUTPUT_VARIABLE kit_wine_cpu OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(kit_wine_cpu STREQUAL "emulated" AND KIT_EMULATED_TESTS STREQUAL "smoke")
    set(KIT_SMOKE_ONLY TRUE)
    set(kit_test_mode "smoke programs only: 32-bit Wine runs through the qemu-i386 emulator here")
  elseif(kit_wine_cpu STREQUAL "emulated")
    set(kit_test_mode "every Windows test program, under the qemu-i386 emulator (KIT_EMULATED_TESTS=all)")
  else()
    set(kit_test_mode "every Windows test program: Wine runs on this kernel without emulation")
  endif()
  message(STATUS "Windows tests: ${kit_test_mode}")
  # scripts/test.sh prints it beside the test results.
  file(WRITE ${CMAKE_BINARY_DIR}/windows-test-mode.txt "${kit_test_mode}\n")
endif()

function(kit_add_test name)
  cmake_parse_arguments(T "SMOKE" "SMOKE_CASES;RESOURCE_LOCK;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(KIT_SMOKE_ONLY AND NOT T_SMOKE)
    # Built on request only: nothing would run it.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)

  set(props TIMEOUT ${T_TIMEOUT})
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()

  if(CMAKE_CROSSCOMPILING)
    set(args --gtest_brief=1)
    if(KIT_SMOKE_ONLY AND T_SMOKE_CASES)
      list(APPEND args --gtest_filter=${T_SMOKE_CASES})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args})
    if(KIT_SMOKE_ONLY AND NOT T_SMOKE)
      list(APPEND props DISABLED TRUE)  # listed, so that callers may still set properties on it
    endif()
    set_tests_properties(${name} PROPERTIES ${props})
    if(T_ENVIRONMENT)
      # Set apart: inside the property list several variables would read as property names.
      set_property(TEST ${name} PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
    endif()
  else()
    if(T_ENVIRONMENT)
      list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()
