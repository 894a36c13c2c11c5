/*
 * Checks a command's argument object against a closed set of member names and words the refusal
 * when it does not fit.
 */
#include "lib/arguments.h"

#include <algorithm>

namespace kelvo {
namespace {

bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<std::string> memberFault(const nlohmann::json& object, std::span<const std::string_view> required,
                                       std::span<const std::string_view> alsoAllowed) {
  // Unknown names win over missing ones: with "text" required, {"txt": 1} gives "unknown member
  // txt", not "missing text".
  for (const auto& item : object.items()) {
    if (!listed(required, item.key()) && !listed(alsoAllowed, item.key())) return "unknown member " + item.key();
  }
  for (std::string_view member : required) {
    if (!object.contains(member)) return "missing " + std::string(member);
  }
  return std::nullopt;
}

Result<const nlohmann::json*> soleArgument(const JsonText& args, std::string_view command, std::string_view name) {
  using R = Result<const nlohmann::json*>;
  const auto fail = [&](std::string_view detail) { return R::failure(argumentFailure(command, detail)); };
  if (!args.value.is_object()) return fail("expected an object");
  // The flag covers nested objects too, so a repeat deep inside the value also refuses the call.
  if (args.repeatedMember) return fail("repeated member");
  const std::string_view only[] = {name};
  if (const auto fault = memberFault(args.value, only)) return fail(*fault);
  // memberFault() has shown the member exists, so find() cannot yield end(). The pointer leads
  // into args and must not outlive it.
  return R::success(&*args.value.find(name));
}

Failure argumentFailure(std::string_view command, std::string_view detail) {
  return {ErrorCode::argument, "Invalid arguments for command " + std::string(command) + ": " + std::string(detail)};
}

}  // namespace kelvo
