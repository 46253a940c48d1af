# CScript, its text helpers, the similarity score, the file helpers, the
# waits, and the script tool.
vodovev_test(test_cscript_text SOURCES test_cscript_text.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_simil SOURCES test_cscript_simil.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_files SOURCES test_cscript_files.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_waits SOURCES test_cscript_waits.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_object SOURCES test_cscript_object.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_json SOURCES test_cscript_json.cpp LIBS vodovev_scripthost)
vodovev_test(test_cscript_tool SOURCES test_cscript_tool.cpp LIBS Qt6::Network vodovev_filetable)
target_compile_definitions(test_cscript_tool PRIVATE
  VODOVEV_SCRIPT_TOOL="$<TARGET_FILE:vodovev-script>"
  CSCRIPT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/cscript_data")
add_dependencies(test_cscript_tool vodovev-script)
