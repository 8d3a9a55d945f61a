# Project-wide compile settings and the small functions every folder uses.

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Relative paths in the cache key let a fresh clone in another folder reuse earlier builds.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${CCACHE_PROGRAM})
endif()

if(SOLVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every library gets libFuzzer's coverage counters and the sanitizers; only the fuzz targets link
# the fuzzer's own main. UBSan aborts, so that each of its reports is a finding.
if(SOLVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SOLVANE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A GoogleTest binary for one library, registered with CTest.
#   solvane_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(solvane_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# A QtTest binary for windows, run under the offscreen platform.
#   solvane_add_qtest(NAME SOURCES a.cpp LIBS lib1)
function(solvane_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  # Fontconfig and the offscreen plugin keep caches alive until exit; leak reports there are noise.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# A compiled help file made by chmcmd from an HTML Help project, at build time.
#   solvane_add_chm(<target> PROJECT <path/to/project.hhp> OUTPUT <file name>)
# Writes ${CMAKE_BINARY_DIR}/bin/<file name>. The project's folder is compiled from a copy in the
# build tree, so chmcmd never writes beside the sources; the copy's "Compiled file" names OUTPUT.
# Every file under the project's folder is a dependency.
find_program(CHMCMD_PROGRAM chmcmd)
set(SOLVANE_COMPILE_CHM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CompileChm.cmake)
function(solvane_add_chm target)
  cmake_parse_arguments(ARG "" "PROJECT;OUTPUT" "" ${ARGN})
  if(NOT ARG_PROJECT OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "solvane_add_chm: PROJECT and OUTPUT are required")
  endif()
  if(NOT CHMCMD_PROGRAM)
    message(FATAL_ERROR "solvane_add_chm: chmcmd (Debian fp-utils) not found")
  endif()
  get_filename_component(project "${ARG_PROJECT}" ABSOLUTE)
  get_filename_component(folder "${project}" DIRECTORY)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*")
  set(output "${CMAKE_BINARY_DIR}/bin/${ARG_OUTPUT}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DCHMCMD=${CHMCMD_PROGRAM} -DPROJECT=${project}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/chm/${target} -DOUTPUT=${output}
            -P ${SOLVANE_COMPILE_CHM_SCRIPT}
    DEPENDS ${sources} ${SOLVANE_COMPILE_CHM_SCRIPT}
    COMMENT "Compiling help ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
