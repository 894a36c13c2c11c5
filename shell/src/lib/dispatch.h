#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/result.h"

namespace kelvo {

// How the host runs a command: the window command synchronously on the main
// thread, the clipboard command as a task off it.
enum class CommandKind { window, clipboard };

// Selects a command by its exact name.
std::optional<CommandKind> findCommand(std::string_view name);

// One call from the page: {"command": name, "args": {named arguments}}.
struct Invocation {
  std::string command;
  JsonText args;
};

// The largest command message, in bytes, that is decoded at all: far above a
// copy of the clipboard's longest value (64,000 bytes, escaped at worst six
// to one), far below what would hold up the main thread while it is parsed.
inline constexpr std::size_t maxCommandMessageBytes = 1024 * 1024;
inline constexpr std::string_view messageTooLargeError = "Command message too large";
inline constexpr std::string_view invalidMessageError = "Invalid command message";

Result<Invocation> decodeInvocation(std::string_view message);

Failure unknownCommandFailure(std::string_view command);

// A refusal as the page's bridge receives it: {"code": …, "message": …}.
std::string failureText(const Failure& failure);

}  // namespace kelvo
