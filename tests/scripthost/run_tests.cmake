# What lasts for one run of lookups: the answers kept from the web.
set(run_dir ${CMAKE_CURRENT_LIST_DIR})
vodovev_test(test_answer_cache SOURCES ${run_dir}/test_answer_cache.cpp LIBS vodovev_scripthost Qt6::Network)
