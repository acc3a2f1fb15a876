# The program: every source of the program's folders goes into one static
# library; korvex and korvex_nod add main, the page table and the resources.

set(KORVEX_PROGRAM_DIRS base shell sysquery explain bench/common bench/cpu bench/disk bench/gfx)

set(korvex_program_sources)
foreach(dir ${KORVEX_PROGRAM_DIRS})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND korvex_program_sources ${dir_sources})
endforeach()

set(KORVEX_MAIN ${PROJECT_SOURCE_DIR}/shell/main.cpp)
set(KORVEX_PAGE_TABLE ${PROJECT_SOURCE_DIR}/shell/nbpage.cpp)
list(REMOVE_ITEM korvex_program_sources ${KORVEX_MAIN} ${KORVEX_PAGE_TABLE})

# The DIVE page and its module: the full build's only, with the platform's DIVE.
set(korvex_dive_sources ${korvex_program_sources})
list(FILTER korvex_dive_sources INCLUDE REGEX "/bench/gfx/(dive[^/]*|page17)\\.cpp$")
list(REMOVE_ITEM korvex_program_sources ${korvex_dive_sources})

add_library(korvex_program STATIC ${korvex_program_sources})
target_include_directories(korvex_program PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korvex_program PUBLIC os2platform)

add_library(korvex_dive STATIC ${korvex_dive_sources})
target_link_libraries(korvex_dive PUBLIC korvex_program os2dive)

function(korvex_program_executable name rclist)
  add_executable(${name} ${KORVEX_MAIN} ${KORVEX_PAGE_TABLE})
  target_link_libraries(${name} PRIVATE korvex_program)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(COMMAND korvex_add_resources)
    korvex_add_resources(TARGET ${name} LIST ${PROJECT_SOURCE_DIR}/resources/${rclist})
  endif()
endfunction()

korvex_program_executable(korvex korvex.rc)
target_link_libraries(korvex PRIVATE korvex_dive)
korvex_program_executable(korvex_nod korvex_nod.rc)
target_compile_definitions(korvex_nod PRIVATE KORVEX_NO_DIVE)
# korvex_nod links no DIVE code: its symbol table shows none.
add_test(NAME Builds.NoDiveCodeInKorvexNod
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/builds/no_dive_symbols.sh
                 $<TARGET_FILE:korvex_nod> $<TARGET_FILE:korvex>)
if(TARGET korvex-rmview)
  # The resource report the Hardware page runs lies beside the program.
  add_dependencies(korvex korvex-rmview)
  add_dependencies(korvex_nod korvex-rmview)
endif()

# Program tests: one program, the library with the full page table, headless.
# Each program folder names its tests in its tests/CMakeLists.txt
# (korvex_program_test), as the platform's folders do theirs.
function(korvex_program_test)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  target_sources(korvex_program_tests PRIVATE ${ARGN})
endfunction()

if(KORVEX_BUILD_TESTS)
  add_executable(korvex_program_tests ${KORVEX_PAGE_TABLE})
  foreach(dir ${KORVEX_PROGRAM_DIRS})
    add_subdirectory(${dir}/tests ${CMAKE_BINARY_DIR}/program-tests/${dir})
    korvex_check_test_sources(${PROJECT_SOURCE_DIR}/${dir}/tests korvex_program_tests)
  endforeach()
  target_link_libraries(korvex_program_tests PRIVATE korvex_program korvex_dive GTest::gtest
                                                     GTest::gtest_main)
  if(TARGET korvex-traceview)
    target_compile_definitions(korvex_program_tests PRIVATE
      KORVEX_TRACEVIEW="$<TARGET_FILE:korvex-traceview>")
    add_dependencies(korvex_program_tests korvex-traceview)
  endif()
  if(TARGET korvex-rmview)
    # The Hardware page runs the resource report found beside the executable.
    add_dependencies(korvex_program_tests korvex-rmview)
  endif()
  if(COMMAND korvex_add_resources)
    korvex_add_resources(TARGET korvex_program_tests LIST ${PROJECT_SOURCE_DIR}/resources/korvex.rc)
  endif()
  gtest_discover_tests(korvex_program_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KORVEX_PRESENTER=headless")
endif()
