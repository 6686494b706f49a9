#pragma once

#include "storage/nrbf/Json.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quarnix::tools {

// A small JSON value for the tools' output. Objects keep their keys in insertion order, so answers
// read the same every time.
class Json {
  public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : value_(nullptr) {}
    Json(std::nullptr_t) : value_(nullptr) {}
    Json(bool b) : value_(b) {}
    Json(int i) : value_(static_cast<std::int64_t>(i)) {}
    Json(long i) : value_(static_cast<std::int64_t>(i)) {}
    Json(long long i) : value_(static_cast<std::int64_t>(i)) {}
    Json(unsigned i) : value_(static_cast<std::int64_t>(i)) {}
    Json(unsigned long i) : value_(static_cast<std::int64_t>(i)) {}
    Json(unsigned long long i) : value_(static_cast<std::int64_t>(i)) {}
    Json(double d) : value_(d) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    static Json object() { return Json(Object{}); }
    static Json array() { return Json(Array{}); }

    // Appends (or replaces) a key of an object.
    Json& set(const std::string& key, Json value) {
        auto& members = std::get<Object>(value_);
        for (auto& [k, v] : members)
            if (k == key) {
                v = std::move(value);
                return *this;
            }
        members.emplace_back(key, std::move(value));
        return *this;
    }
    Json& push(Json value) {
        std::get<Array>(value_).push_back(std::move(value));
        return *this;
    }
    bool isObject() const { return std::holds_alternative<Object>(value_); }
    const Object& members() const { return std::get<Object>(value_); }

    std::string dump() const {
        std::string out;
        write(out);
        return out;
    }

  private:
    void write(std::string& out) const {
        if (std::holds_alternative<std::nullptr_t>(value_))
            out += "null";
        else if (auto* b = std::get_if<bool>(&value_))
            out += *b ? "true" : "false";
        else if (auto* i = std::get_if<std::int64_t>(&value_))
            out += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&value_)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.6g", *d);
            out += buffer;
        } else if (auto* s = std::get_if<std::string>(&value_))
            nrbf::appendJsonString(out, *s);
        else if (auto* a = std::get_if<Array>(&value_)) {
            out += '[';
            for (std::size_t k = 0; k < a->size(); ++k) {
                if (k) out += ',';
                (*a)[k].write(out);
            }
            out += ']';
        } else {
            const auto& o = std::get<Object>(value_);
            out += '{';
            for (std::size_t k = 0; k < o.size(); ++k) {
                if (k) out += ',';
                nrbf::appendJsonString(out, o[k].first);
                out += ':';
                o[k].second.write(out);
            }
            out += '}';
        }
    }

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_;
};

} // namespace quarnix::tools
