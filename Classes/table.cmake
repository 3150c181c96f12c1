# The card table scene HelloWorld: layout, deal, flights, touch, undo and the status bar.
file(GLOB fc_table_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/HelloWorld*.cpp)
add_library(fc_table STATIC ${fc_table_sources})
target_include_directories(fc_table PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fc_table PUBLIC engine)
# The libraries the table builds on come from fragments that may be read after this one; Global lives
# in fc_app, which itself links the table (CMake repeats the pair of static libraries for the linker).
function(fc_table_link_deps)
  foreach(dep fc_rules fc_data fc_controls fc_app)
    if(TARGET ${dep})
      target_link_libraries(fc_table PUBLIC ${dep})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL fc_table_link_deps)
fc_defaults(fc_table)
