#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vexa::common {

// A failure carried as a value across module boundaries, so a caller must look at it before using the result.
struct Error {
  std::string message;
};

// Either a value or an Error. Kept deliberately small: the project builds as C++20, without std::expected.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

// For operations whose success carries nothing.
struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace vexa::common
