# The wiring tools: edit-mode components the bake runs to wire scene objects into run-time lists and to give
# the interface trees their screen-fit components.
target_sources(city_tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AddWordFitEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AttackAIInfoEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeToMenuSenceAtlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditDrivingLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditMinimapLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InitBulletPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InitPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetPlayerMeshPos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TempForInitMapStar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VexuFitScreenEdit.cpp)

city_add_test(wiring_tools_test LABEL authoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WiringToolsTest.cpp
  LIBS city_tools)

# The screen fit on a page drawn offscreen at two screen sizes; the shots go to build/test/screens/fit/.
city_add_test(fit_screens_test LABEL authoring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FitScreensTest.cpp ${PROJECT_SOURCE_DIR}/engine/render/tests/GlLeakHooks.cpp
  LIBS city_tools)
target_compile_definitions(fit_screens_test PRIVATE CITY_BUILD_DIR="${CMAKE_BINARY_DIR}")
if(TARGET bake_assets)
  add_dependencies(fit_screens_test bake_assets)
endif()
