# Resources compiled into a binary and found by type and id (platform/include/MVResources.h).
#
#   mv_resource_library(name RESOURCES <TYPE> <id> <file> [<TYPE> <id> <file> ...])
#       A static library whose one object holds the files' bytes and registers them, at load,
#       in the resource table of the module it is linked into.
#   mv_link_resources(target name ...)
#       Links resource libraries whole into a target, so that no registrar is dropped.
# Each module (program or shared library) has its own table: a test binary can carry other
# bytes under the same ids than the deliverable does.

set(MV_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(mv_resource_library name)
  cmake_parse_arguments(A "" "" "RESOURCES" ${ARGN})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
  set(files "")
  set(entries "")
  list(LENGTH A_RESOURCES n)
  math(EXPR rem "${n} % 3")
  if(NOT rem EQUAL 0)
    message(FATAL_ERROR "mv_resource_library(${name}): RESOURCES takes triples TYPE id file")
  endif()
  set(i 0)
  while(i LESS n)
    list(GET A_RESOURCES ${i} type)
    math(EXPR j "${i} + 1")
    list(GET A_RESOURCES ${j} id)
    math(EXPR j "${i} + 2")
    list(GET A_RESOURCES ${j} file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
    string(APPEND entries "${type}|${id}|${file};")
    math(EXPR i "${i} + 3")
  endwhile()
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.txt)
  file(WRITE ${listfile}.in "${entries}")
  configure_file(${listfile}.in ${listfile} COPYONLY)
  add_custom_command(OUTPUT ${gen}
    COMMAND ${CMAKE_COMMAND} -DLIST=${listfile} -DOUT=${gen} -P ${MV_RESOURCE_SCRIPT}
    DEPENDS ${files} ${listfile} ${MV_RESOURCE_SCRIPT}
    COMMENT "Embedding resources of ${name}" VERBATIM)
  add_library(${name} STATIC ${gen})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PUBLIC MVPlatform)
endfunction()

function(mv_link_resources target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
