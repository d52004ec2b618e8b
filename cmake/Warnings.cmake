# The warnings every target of ours is built with; errors with SONVALE_WERROR.
add_library(sonvale_warnings INTERFACE)
target_compile_options(sonvale_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Wold-style-cast -Woverloaded-virtual $<$<BOOL:${SONVALE_WERROR}>:-Werror>)
