#pragma once

// One GET to a node's admin endpoint, the way a scraper or a load balancer's health check asks.

#include "RawClient.h"

#include <string>

namespace quarnix::rooms::testing {

struct AdminAnswer {
    int status = 0; // 0: no HTTP answer
    std::string body;
};

inline AdminAnswer adminGet(unsigned short port, const std::string& path) {
    RawClient client(port);
    client.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The endpoint closes after each answer, so everything up to the end is the answer.
    const std::string raw = client.read(std::chrono::seconds(5));
    AdminAnswer a;
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || raw.size() < 12) return a;
    a.status = std::stoi(raw.substr(9, 3));
    if (auto end = raw.find("\r\n\r\n"); end != std::string::npos) a.body = raw.substr(end + 4);
    return a;
}

} // namespace quarnix::rooms::testing
