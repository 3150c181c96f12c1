# The game's rules as plain C++: card codes, the deal, the table's piles, moves, records and undo.
add_library(fc_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CardCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeCellDealer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableMoves.cpp)
target_include_directories(fc_rules PUBLIC ${CMAKE_SOURCE_DIR}/Classes)
fc_defaults(fc_rules)
