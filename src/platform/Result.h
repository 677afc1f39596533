#pragma once

#include <optional>

#include <QString>

// A value, or the message that says why there is none (ready to show to the user).
template <class T>
struct Result {
    std::optional<T> value;
    QString error;

    static Result success(T v) { return Result{std::move(v), QString()}; }
    static Result failure(QString message) { return Result{std::nullopt, std::move(message)}; }
    explicit operator bool() const { return value.has_value(); }
};
