# Shared compile settings: warnings as errors, optional sanitizers.
option(FREECELL_TSAN "Build with ThreadSanitizer (not together with FREECELL_SANITIZE)" OFF)
if(FREECELL_TSAN AND FREECELL_SANITIZE)
  message(FATAL_ERROR "FREECELL_TSAN and FREECELL_SANITIZE cannot be used together")
endif()

function(fc_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
  # GCC 12 at -O3 reports overlapping copies inside std::string that cannot happen (GCC bug 105329).
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  if(FREECELL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # Optimised, GCC takes the sanitizers' checks for reads of values that may be unset, in the standard
    # library's code too; the builds without sanitizers keep the warning.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(FREECELL_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# Every executable and library of the project links through this so sanitizer runtimes agree.
function(fc_link_defaults target)
  if(FREECELL_SANITIZE)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(FREECELL_TSAN)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()
