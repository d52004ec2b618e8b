if(SONVALE_SANITIZE)
    add_compile_options(-fsanitize=${SONVALE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${SONVALE_SANITIZE})
endif()
