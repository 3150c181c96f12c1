# The win screen and the rate prompt's counting; built into the card table, which opens the win screen.
function(fc_win_sources)
  target_sources(fc_table PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WinningLayer.cpp
                                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/NimboRate.cpp)
endfunction()
cmake_language(DEFER CALL fc_win_sources)
