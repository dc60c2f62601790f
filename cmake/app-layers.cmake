# The libraries of app/ are layers, each in a folder of its own, and code
# names a layer's header with its folder ("site/records.h"). A layer shows
# its folder only to the targets that link it: each gets an include root of
# its own in the build tree that holds nothing but a link to its folder, so
# a header of a layer that a target does not link does not compile there.
function(tideglass_layer_headers target)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME layer)
    set(root ${CMAKE_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
