# The UI controls (buttons, menus, action sheet, toast) and the sound wrappers of Utility.
add_library(fc_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Controls/MenuAdvance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls/MenuItemSpritePro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls/BottomMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls/Toast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls/ModalListeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UtilitySound.cpp)
target_include_directories(fc_controls PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fc_controls PUBLIC engine)
# Utility's text helpers live in fc_data, whose fragment may be read after this one.
function(fc_controls_link_data)
  if(TARGET fc_data)
    target_link_libraries(fc_controls PUBLIC fc_data)
  endif()
endfunction()
cmake_language(DEFER CALL fc_controls_link_data)
fc_defaults(fc_controls)
