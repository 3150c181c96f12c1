# The game's data layer: byte buffer and file form, utilities, strings, game codes, records, daily
# challenge and the saved-game layout.
add_library(fc_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BufferNimbo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyChallenge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MD5Utility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavedGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utility.cpp)
target_include_directories(fc_data PUBLIC ${CMAKE_SOURCE_DIR}/Classes)
target_link_libraries(fc_data PUBLIC engine)
fc_defaults(fc_data)
