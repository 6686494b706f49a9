#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace quarnix::nrbf {

// Why a file could not be read or written, in one line.
struct Error {
    std::string message;
};

// A value or the reason there is none. Broken files are ordinary events for the game (a file cut short
// by a full disk, one left by an old version), so the codec reports them as values, not exceptions.
template <class T> class Expected {
  public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(Error error) : state_(std::move(error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

// Thrown inside the codec and the record mappings only; their entry points turn it into an Error.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace quarnix::nrbf
