quarnix_bench(rule_opponent_bench ${CMAKE_CURRENT_LIST_DIR}/rule_opponent_bench.cpp)
