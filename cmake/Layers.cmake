# One static library per folder. Its headers are reached as "folder/Header.h"
# through an include root of its own that links exactly the headers listed, so
# only targets that link the library can include them: a lower layer that
# includes a higher one fails to compile.
#
#   sonvale_layer(TARGET [PREFIX path] HEADERS ... SOURCES ... [DEPENDS ...])
#
# PREFIX is the include path of the folder, by default its path in the tree.
function(sonvale_layer target)
    cmake_parse_arguments(ARG "" "PREFIX" "HEADERS;SOURCES;PUBLIC;PRIVATE" ${ARGN})
    if(NOT ARG_PREFIX)
        file(RELATIVE_PATH ARG_PREFIX ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    sonvale_include_root(${target} ${ARG_PREFIX} root ${ARG_HEADERS})
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_HEADERS})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} sonvale_warnings)
    set_target_properties(${target} PROPERTIES SONVALE_INCLUDE_ROOT ${root})
endfunction()

# Makes ${CMAKE_BINARY_DIR}/include/NAME with PREFIX/HEADER linked to each
# header of the current folder, afresh at every configure; its path in OUT.
function(sonvale_include_root name prefix out)
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${prefix})
    foreach(header ${ARGN})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${prefix}/${header} SYMBOLIC)
    endforeach()
    set(${out} ${root} PARENT_SCOPE)
endfunction()
