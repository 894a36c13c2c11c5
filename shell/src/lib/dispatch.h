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

Result<Invocation> decodeInvocation(std::string_view message);

std::string unknownCommandError(std::string_view command);
std::string argumentError(std::string_view command, std::string_view detail);

}  // namespace kelvo
