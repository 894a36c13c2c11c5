/*
 * Turns a page's message into a command name with its arguments, maps names to the way they run,
 * and writes refusals as JSON.
 */
#include "lib/dispatch.h"

#include "lib/permissions.h"

namespace kelvo {

std::optional<CommandKind> findCommand(std::string_view name) {
  if (name == windowCommandName) return CommandKind::window;
  if (name == clipboardCommandName) return CommandKind::clipboard;
  return std::nullopt;
}

Result<Invocation> decodeInvocation(std::string_view message) {
  using R = Result<Invocation>;
  // The size is tested before parsing, so an oversized message costs no parse time.
  if (message.size() > maxCommandMessageBytes) return R::failure(ErrorCode::argument, std::string(messageTooLargeError));
  auto parsed = parseJson(message);
  if (!parsed.ok()) return R::failure(ErrorCode::argument, std::string(invalidMessageError));
  nlohmann::json& root = parsed.value().value;
  // Two members that include both names leave no room for a third: {"command": "x", "args": {},
  // "id": 1} has size 3 and is refused.
  if (!root.is_object() || root.size() != 2 || !root.contains("command") || !root.contains("args")) {
    return R::failure(ErrorCode::argument, std::string(invalidMessageError));
  }
  const nlohmann::json& command = root["command"];
  if (!command.is_string()) return R::failure(ErrorCode::argument, std::string(invalidMessageError));
  // The bridge serialises with JSON.stringify, which never repeats a member,
  // so a repeat can only sit in the arguments and is judged by the command.
  Invocation invocation{command.get<std::string>(), {std::move(root["args"]), parsed.value().repeatedMember}};
  return R::success(std::move(invocation));
}

Failure unknownCommandFailure(std::string_view command) {
  return {ErrorCode::unknownCommand, "Command " + std::string(command) + " not found"};
}

std::string failureText(const Failure& failure) {
  // The replace handler substitutes U+FFFD for invalid UTF-8, on which dump() would throw by
  // default; ordered_json keeps code ahead of message.
  return nlohmann::ordered_json{{"code", errorCodeName(failure.code)}, {"message", failure.message}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelvo
