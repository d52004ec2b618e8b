# Warnings are errors for every target of ours.
add_library(sonvale_warnings INTERFACE)
target_compile_options(sonvale_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Wold-style-cast -Woverloaded-virtual -Werror)
