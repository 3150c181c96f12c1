# The text panel, the game-number entry and the records browser; built into the app shell, whose Global
# opens the records browser and which links everything these screens use.
function(fc_screens_sources)
  file(GLOB fc_screens_list CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Controls/TextLayer.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Controls/ScrollContentLayer.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InputLayer.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RecordLayer.cpp)
  target_sources(fc_app PRIVATE ${fc_screens_list})
endfunction()
cmake_language(DEFER CALL fc_screens_sources)
