# Warnings and sanitizers every Corvane target builds with: link corvane_warnings.
add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-qual -Wold-style-cast -Wimplicit-fallthrough
    # Aggregates with default member values are meant to be partly initialised.
    -Wno-missing-field-initializers
    $<$<BOOL:${CORVANE_WERROR}>:-Werror>)

if(CORVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Coverage feedback for libFuzzer has to come from the code under test, not just the target.
if(CORVANE_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Fails the configure step when `target` reaches a Qt library through any of its links.
function(corvane_forbid_qt target)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(interfaceLinks ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interfaceLinks)
            if(link MATCHES "^(Qt[0-9]*::|Qt[0-9]*[A-Z])")
                message(FATAL_ERROR "${target} must not depend on Qt, but ${current} links ${link}")
            endif()
            list(APPEND pending ${link})
        endforeach()
    endwhile()
endfunction()
