# textclean_set_warnings(<target>): the project's warning set, PRIVATE to the target.
function(textclean_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(TEXTCLEAN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(
      ${target}
      PRIVATE -Wall
              -Wextra
              -Wpedantic
              -Wshadow
              -Wconversion
              -Wsign-conversion
              -Wold-style-cast
              -Wnon-virtual-dtor
              -Woverloaded-virtual
              -Wcast-align
              -Wnull-dereference
              -Wdouble-promotion
              -Wimplicit-fallthrough
              # The feature macros (TEXTCLEAN_WEB_NAMES) are tested with #if: a misspelt one
              # would read as 0 and silently leave its feature out, in any build.
              -Werror=undef)
    if(TEXTCLEAN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
