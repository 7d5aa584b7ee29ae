# The tuning-table importers: edit-mode components the bake runs to copy the text tables into the scenes.
target_sources(city_tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReadTXT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuSenceReadCarData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadAchievementData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadAICarInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadAIInfoData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadBlockData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadDailyTask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadGunInfoData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadGunPriseData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadNPCRate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadPoliceLevelData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadPoliceLevelDate2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadStarScores.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadSurvialInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadTaskRewardInfo.cpp)

city_add_test(table_import_test LABEL authoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TableImportTest.cpp
  LIBS city_tools)

city_add_test(shipped_tables_test LABEL authoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ShippedTablesTest.cpp
  LIBS city_tools)
target_compile_definitions(shipped_tables_test PRIVATE CITY_ASSETS="${PROJECT_SOURCE_DIR}/assets"
  CITY_BAKED="${CMAKE_BINARY_DIR}/baked")
