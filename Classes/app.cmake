# The application shell: the delegate, the splash scene, Global and Utility's host calls.
set(FREECELL_ATLAS_KEY "0x00000000 0x00000000 0x00000000 0x00000000" CACHE STRING
    "The atlas key as four 32-bit parts (plain atlases ignore it)")
separate_arguments(fc_atlas_key_parts UNIX_COMMAND "${FREECELL_ATLAS_KEY}")
add_library(fc_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IntroScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Global.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UtilityHost.cpp)
list(GET fc_atlas_key_parts 0 fc_k0)
list(GET fc_atlas_key_parts 1 fc_k1)
list(GET fc_atlas_key_parts 2 fc_k2)
list(GET fc_atlas_key_parts 3 fc_k3)
target_compile_definitions(fc_app PRIVATE FREECELL_ATLAS_KEY0=${fc_k0}u FREECELL_ATLAS_KEY1=${fc_k1}u
                                          FREECELL_ATLAS_KEY2=${fc_k2}u FREECELL_ATLAS_KEY3=${fc_k3}u)
target_include_directories(fc_app PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fc_app PUBLIC engine host)
function(fc_app_link_deps)
  foreach(dep fc_table fc_controls fc_data fc_rules)
    if(TARGET ${dep})
      target_link_libraries(fc_app PUBLIC ${dep})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL fc_app_link_deps)
fc_defaults(fc_app)
