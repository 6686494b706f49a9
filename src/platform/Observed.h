#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <utility>

namespace quarnix::platform {

// Something a front end draws: whoever holds it (a widget set, a screen's sprites) installs a hook
// that hears every change, so a window can redraw exactly what changed instead of polling.
class ChangeSource {
  public:
    ChangeSource() = default;
    ChangeSource(const ChangeSource&) = delete;
    ChangeSource& operator=(const ChangeSource&) = delete;

    void notifyChanged() const {
        if (hook_) hook_();
    }
    void setChangeHook(std::function<void()> hook) { hook_ = std::move(hook); }

  private:
    std::function<void()> hook_;
};

// A field of a drawn object that reads like a plain value and reports every real change to its
// owner. Controllers keep writing `label->text = ...`; the notification comes with it.
template <class T> class Observed {
  public:
    Observed(const ChangeSource* owner, T value = T{}) : owner_(owner), value_(std::move(value)) {}
    Observed(const Observed&) = delete;

    Observed& operator=(T value) {
        if (!(value == value_)) {
            value_ = std::move(value);
            owner_->notifyChanged();
        }
        return *this;
    }
    Observed& operator=(const Observed& other) { return *this = other.value_; }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }
    // Read access for strings and lists, so reading code stays as it was.
    auto size() const requires requires(const T& v) { v.size(); }
    { return value_.size(); }
    bool empty() const requires requires(const T& v) { v.empty(); }
    { return value_.empty(); }
    auto begin() const requires requires(const T& v) { v.begin(); }
    { return value_.begin(); }
    auto end() const requires requires(const T& v) { v.end(); }
    { return value_.end(); }
    const auto& operator[](std::size_t i) const requires requires(const T& v) { v[i]; }
    { return value_[i]; }

    template <class U> friend bool operator==(const Observed& a, const U& b) { return a.value_ == b; }
    friend bool operator==(const Observed& a, const Observed& b) { return a.value_ == b.value_; }
    friend std::ostream& operator<<(std::ostream& out, const Observed& o) { return out << o.value_; }

  private:
    const ChangeSource* owner_;
    T value_;
};

} // namespace quarnix::platform
