# Helpers that give every deliverable the same shape.
#
#   mv_static_library(name SOURCES ... [LIBS ...] [INCLUDES ...])
#       Shared code carried by several deliverables: a -fPIC static library.
#   mv_shared_library(name SOURCES ... [LIBS ...] [EXPORTS sym ...])
#       A deliverable library "name.so" (no lib prefix), hidden visibility, exporting
#       MVDBLIBCreateInstance plus EXPORTS through a generated version script.
#   mv_program(name SOURCES ... [LIBS ...])
#   mv_test(name SOURCES ... [LIBS ...] [LABELS ...])
#       A GoogleTest program run through CTest; LABELS default to "unit".

function(mv_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

function(mv_shared_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set(syms MVDBLIBCreateInstance ${A_EXPORTS})
  list(TRANSFORM syms APPEND ";")
  string(JOIN "\n    " symtext ${syms})
  set(vs ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${vs} "{\n  global:\n    ${symtext}\n  local: *;\n};\n")
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${vs})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${vs}" "LINKER:--no-undefined"
    "LINKER:--exclude-libs,ALL")
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

function(mv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

function(mv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;DEPENDS" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    MV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MV_BIN_DIR="${MV_BIN_DIR}"
    MV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${A_LABELS}" TIMEOUT 600)
endfunction()
