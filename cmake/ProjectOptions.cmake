# One place for the flags every target of the project gets: warnings, and the
# sanitizer chosen with -DSANITIZE=address,undefined or -DSANITIZE=thread.
set(SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")

if(SANITIZE)
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SANITIZE})
  if(SANITIZE MATCHES "thread")
    add_compile_definitions(PROJECT_THREAD_SANITIZER=1)
  endif()
  if(SANITIZE MATCHES "address")
    add_compile_definitions(PROJECT_ADDRESS_SANITIZER=1)
  endif()
endif()

function(project_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
