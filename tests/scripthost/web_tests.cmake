# The web objects: transfer layer, browser and DOM, transfer object, XML objects.
set(web_dir ${CMAKE_CURRENT_LIST_DIR})
vodovev_test(test_web_http SOURCES ${web_dir}/test_web_http.cpp LIBS vodovev_scripthost Qt6::Network)
vodovev_test(test_web_document SOURCES ${web_dir}/test_web_document.cpp LIBS vodovev_scripthost)
vodovev_test(test_web_browser SOURCES ${web_dir}/test_web_browser.cpp LIBS vodovev_scripthost Qt6::Network)
vodovev_test(test_net_transfer SOURCES ${web_dir}/test_net_transfer.cpp LIBS vodovev_scripthost Qt6::Network)
vodovev_test(test_xml_objects SOURCES ${web_dir}/test_xml_objects.cpp LIBS vodovev_scripthost Qt6::Network)
# The view is one widget; it is built in here so the test does not need the whole window library.
vodovev_test(test_web_view SOURCES ${web_dir}/test_web_view.cpp ${PROJECT_SOURCE_DIR}/src/ui/ScriptWebView.cpp
             LIBS vodovev_scripthost Qt6::Widgets Qt6::Network)
vodovev_test(test_http_politeness SOURCES ${web_dir}/test_http_politeness.cpp LIBS vodovev_scripthost Qt6::Network)
# Every download path against a body without end and a gzip bomb, with the
# process's peak memory.
vodovev_test(test_transfer_bounds SOURCES ${web_dir}/test_transfer_bounds.cpp
             LIBS vodovev_lookup vodovev_scripthost Qt6::Network PkgConfig::ZLIB)
# HEAD through every transfer object, against answers that announce a body.
vodovev_test(test_head_requests SOURCES ${web_dir}/test_head_requests.cpp LIBS vodovev_scripthost Qt6::Network)
