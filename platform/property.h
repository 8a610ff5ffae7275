// A value with a setter hook, so that `Timer1->Enabled = true;` can start a
// timer and `MusicBox->Checked = false;` can fire the click handler.
#pragma once
#include <functional>
#include <utility>

template <class T>
class Property {
public:
    explicit Property(T initial = T{}) : value_(std::move(initial)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    operator const T&() const { return value_; }
    const T& get() const { return value_; }

    Property& operator=(const T& v) {
        if (setter_) setter_(v);
        else value_ = v;
        return *this;
    }
    // Installed by the owning object; it decides what a write does (store,
    // clamp, fire a handler). It calls store() to keep the value.
    void onSet(std::function<void(const T&)> s) { setter_ = std::move(s); }
    void store(const T& v) { value_ = v; }

private:
    T value_;
    std::function<void(const T&)> setter_;
};
