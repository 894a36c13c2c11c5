/*
 * Carries either a value or an error text in one variant, built through success or failure and
 * told apart by ok().
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kelvo {

// A command outcome: a value, or the finished error text the page receives.
template <class T>
class Result {
 public:
  // Choosing the alternative by index keeps the two distinct even when T is itself a string.
  static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result failure(std::string message) { return Result(std::in_place_index<1>, std::move(message)); }

  bool ok() const { return state_.index() == 0; }
  // Call ok() first: std::get throws when the other alternative is held.
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_); }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}
  std::variant<T, std::string> state_;
};

// The value of a command that succeeds with nothing to return.
struct Done {};
using Status = Result<Done>;

}  // namespace kelvo
