# Test aids: small components for checking the city data in test scenes; never placed in the shipped ones.
target_sources(city_tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EnableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeLoadingBlocker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintCollectingInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestBuildingLoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestCollectingData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestRacingMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestStringToInt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testNum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testProfb.cpp)
target_link_libraries(city_tools PUBLIC eng_ui)

city_add_test(test_aids_test LABEL authoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TestAidsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/TestRacingModeTest.cpp
  LIBS city_tools)
