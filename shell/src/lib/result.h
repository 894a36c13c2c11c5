#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kelvo {

// What kind of failure a command met; the page decides by this, never by
// the text. Closed: the page holds the same list.
enum class ErrorCode {
  // The host could not decode the call or its arguments.
  argument,
  unknownCommand,
  // Not the local main window, or not the bundled page.
  caller,
  unsupportedRequest,
  unsupportedInterval,
  // What the command needs is gone (the window's clipboard owner).
  unavailable,
  // A window-system, file-system or other host operation failed.
  host,
  internal,
};

// The codes as they cross to the page.
inline constexpr std::array<std::pair<ErrorCode, std::string_view>, 8> errorCodeNames{{
    {ErrorCode::argument, "argument"},
    {ErrorCode::unknownCommand, "unknown-command"},
    {ErrorCode::caller, "caller"},
    {ErrorCode::unsupportedRequest, "unsupported-request"},
    {ErrorCode::unsupportedInterval, "unsupported-interval"},
    {ErrorCode::unavailable, "unavailable"},
    {ErrorCode::host, "host"},
    {ErrorCode::internal, "internal"},
}};

constexpr std::string_view errorCodeName(ErrorCode code) {
  for (const auto& [known, name] : errorCodeNames) {
    if (known == code) return name;
  }
  return "internal";
}

// A failure: its code and the finished text the page receives.
struct Failure {
  ErrorCode code = ErrorCode::internal;
  std::string message;

  bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
  return out << errorCodeName(failure.code) << ": " << failure.message;
}

// A command outcome: a value, or a failure.
template <class T>
class Result {
 public:
  static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result failure(ErrorCode code, std::string message) {
    return Result(std::in_place_index<1>, Failure{code, std::move(message)});
  }
  static Result failure(Failure failure) { return Result(std::in_place_index<1>, std::move(failure)); }

  bool ok() const { return state_.index() == 0; }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const Failure& error() const { return std::get<1>(state_); }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}
  std::variant<T, Failure> state_;
};

// The value of a command that succeeds with nothing to return.
struct Done {};
using Status = Result<Done>;

}  // namespace kelvo
