# The paged view and the cross-promotion screen; built into the app shell, whose win screen opens it.
function(fc_promote_sources)
  file(GLOB fc_promote_list CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Controls/ScrollNode.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Controls/ScreenLayer.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PromoteLayer.cpp)
  target_sources(fc_app PRIVATE ${fc_promote_list})
endfunction()
cmake_language(DEFER CALL fc_promote_sources)
