# The platform's floors: one static library each, made from the ground up.
#
# korvex_floor(<target> [ON <floor>...] [LINK <library>...] SOURCES <file>...)
#
# Makes the floor of the current folder. ON names the floors it stands on
# directly; each must have been made before, so no floor can name one above
# it. LINK names outside libraries (SDL2, FreeType, ...). The floor's sources
# see platform/ (the other floors' internals); what links a floor sees only the
# API, platform/include. The folder's tests link this floor (korvex_platform_test).
#
# korvex_platform_tests()
#
# Enters the folder's tests/CMakeLists.txt when tests are built: the one way a
# platform folder registers its tests. Each tests/*.cpp must be a source of a
# program made there, so a test file left out of the lists stops the build.
#
# korvex_platform_test(<name> <source>...)
#
# A GoogleTest program of the folder's floor: it links that floor (and with it
# the floors below) and nothing else unless the folder adds more; outside the
# platform (a tool's test) it links the whole platform. It may include the
# floors' internals and runs with KORVEX_PRESENTER=headless.

set_property(GLOBAL PROPERTY KORVEX_FLOORS "")

function(korvex_floor name)
  cmake_parse_arguments(ARG "" "" "ON;LINK;SOURCES" ${ARGN})
  get_property(made GLOBAL PROPERTY KORVEX_FLOORS)
  foreach(lower ${ARG_ON})
    if(NOT lower IN_LIST made)
      message(FATAL_ERROR "floor ${name} stands on ${lower}, which is not a floor made before it")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform/include
                                     PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${ARG_ON} PRIVATE ${ARG_LINK})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR}/platform ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES KORVEX_FLOOR_DIR ${dir} KORVEX_FLOOR_ON "${ARG_ON}")
  set_property(GLOBAL APPEND PROPERTY KORVEX_FLOORS ${name})
  set(KORVEX_FLOOR ${name} PARENT_SCOPE)
endfunction()

macro(korvex_platform_tests)
  if(KORVEX_BUILD_TESTS)
    add_subdirectory(tests)
    korvex_check_test_sources(${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endmacro()

# Every tests/*.cpp of DIR is a source of a program made there, or of one of
# the TARGETS named.
function(korvex_check_test_sources dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(targets ${ARGN})
  if(NOT targets)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  endif()
  set(built "")
  foreach(t ${targets})
    get_target_property(sources ${t} SOURCES)
    foreach(f ${sources})
      get_filename_component(f ${f} ABSOLUTE BASE_DIR ${dir})
      list(APPEND built ${f})
    endforeach()
  endforeach()
  foreach(f ${files})
    if(NOT f IN_LIST built)
      message(FATAL_ERROR "${f} is in no test program of ${dir}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()

function(korvex_platform_test name)
  set(floor ${KORVEX_FLOOR})
  if(NOT floor)
    set(floor os2platform)
  endif()
  add_executable(${name} ${KORVEX_TEST_EXCLUDE} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PRIVATE ${floor} GTest::gtest GTest::gtest_main)
  if(KORVEX_BUILD_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "KORVEX_PRESENTER=headless")
  endif()
endfunction()

# After every floor is made: no floor links one that is not below it, and
# each floor links alone, with only the floors it stands on (every object of
# the floor is linked, so a call to a floor above is an undefined symbol).
# The include check (tests/layering/check_includes.sh) reads the same order
# from floors.txt.
function(korvex_check_floors)
  get_property(floors GLOBAL PROPERTY KORVEX_FLOORS)
  set(below "")
  set(table "")
  foreach(floor ${floors})
    get_target_property(links ${floor} LINK_LIBRARIES)
    get_target_property(interface ${floor} INTERFACE_LINK_LIBRARIES)
    foreach(item ${links} ${interface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST floors AND NOT item IN_LIST below)
        message(FATAL_ERROR "floor ${floor} links ${item}, which does not stand below it")
      endif()
    endforeach()
    list(APPEND below ${floor})
    get_target_property(dir ${floor} KORVEX_FLOOR_DIR)
    get_target_property(on ${floor} KORVEX_FLOOR_ON)
    set(ondirs "")
    foreach(lower ${on})
      get_target_property(lowerdir ${lower} KORVEX_FLOOR_DIR)
      list(APPEND ondirs ${lowerdir})
    endforeach()
    list(JOIN ondirs " " ondirs)
    string(APPEND table "${dir}: ${ondirs}\n")
    if(KORVEX_BUILD_TESTS)
      add_executable(${floor}_links_alone ${PROJECT_SOURCE_DIR}/tests/layering/links_alone.cpp)
      target_link_libraries(${floor}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${floor}>")
      set_target_properties(${floor}_links_alone PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/layering)
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/floors.txt
       "# floor: the floors it stands on (from cmake/floors.cmake)\n${table}")
endfunction()
