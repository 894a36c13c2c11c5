/*
 * Turns the JSON arguments of a clipboard call into a ClipboardRequest and decides whether it may
 * be carried out. The decoder looks the action up in a table of shapes, which also says whether
 * further members are checked, and leaves limits alone. checkClipboardCall runs the decoder first,
 * then the caller's capability, then the size and interval limits, and stops at the first failure.
 */
#include "clipboard/clipboard_command.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "lib/arguments.h"

namespace kelvo {
namespace {

// Handed to memberFault apart from the shape's own list, so the table rows name just the members
// that differ by action.
constexpr std::string_view actionMember[] = {"action"};
constexpr std::string_view copyMembers[] = {"seconds", "value"};
constexpr std::string_view configureMembers[] = {"seconds"};

struct ActionShape {
  std::string_view name;
  ClipboardAction action;
  // Besides the action, all required.
  std::span<const std::string_view> members;
  // Whether members other than these are refused; status and clear ignore them.
  bool closed;
};

constexpr std::array<ActionShape, 5> actionShapes{{
    {"status", ClipboardAction::status, {}, false},
    {"copy", ClipboardAction::copy, copyMembers, true},
    {"clear", ClipboardAction::clear, {}, false},
    {"configure", ClipboardAction::configure, configureMembers, true},
    {"clear-selection", ClipboardAction::clearSelection, {}, false},
}};

std::optional<std::uint32_t> wholeSeconds(const nlohmann::json& value) {
  // Fractions (1.5, and 30.0 written as a fraction) arrive as floats and are refused.
  if (value.is_number_unsigned()) {
    // Read at 64 bits and compared before narrowing: 4294967296 would otherwise wrap to 0, which
    // means never clear. Negative numbers are held as signed and don't reach this point.
    const auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(number);
  }
  return std::nullopt;
}

bool acceptedInterval(std::uint32_t seconds) {
  return std::find(clipboardIntervals.begin(), clipboardIntervals.end(), seconds) != clipboardIntervals.end();
}

}  // namespace

Result<ClipboardRequest> decodeClipboardArguments(const JsonText& args) {
  using R = Result<ClipboardRequest>;
  const auto fail = [](std::string_view detail) { return R::failure(argumentFailure(clipboardCommandName, detail)); };
  const auto member = soleArgument(args, clipboardCommandName, "request");
  if (!member.ok()) return R::failure(member.error());
  const nlohmann::json& request = *member.value();
  if (!request.is_object()) return fail("request must be an object");

  const auto tag = request.find("action");
  if (tag == request.end() || !tag->is_string()) return fail("missing action");
  const auto shape = std::find_if(actionShapes.begin(), actionShapes.end(), [&](const ActionShape& s) {
    return s.name == tag->get_ref<const std::string&>();
  });
  if (shape == actionShapes.end()) return fail("unknown action");

  ClipboardRequest decoded;
  decoded.action = shape->action;
  // Open shapes stop here, so their request keeps an empty value and 0 seconds even if the call
  // carried a "value" or "seconds" of the wrong type.
  if (!shape->closed) return R::success(std::move(decoded));
  if (const auto fault = memberFault(request, shape->members, actionMember)) return fail(*fault);

  if (const auto value = request.find("value"); value != request.end()) {
    if (!value->is_string()) return fail("value must be text");
    decoded.value = value->get<std::string>();
  }
  // Any 32-bit number decodes; whether it is an offered interval is left to checkClipboardCall. So
  // 45 passes here and is refused there with a different error code than a malformed argument
  // gets.
  if (const auto seconds = request.find("seconds"); seconds != request.end()) {
    const auto whole = wholeSeconds(*seconds);
    if (!whole) return fail("seconds must be a whole number from 0 to 4294967295");
    decoded.seconds = *whole;
  }
  return R::success(std::move(decoded));
}

Result<ClipboardRequest> checkClipboardCall(const Caller& caller, const JsonText& args) {
  using R = Result<ClipboardRequest>;
  auto decoded = decodeClipboardArguments(args);
  if (!decoded.ok()) return decoded;
  // Comes after decoding, so a malformed call gets its argument failure whoever sent it.
  if (!capabilityAllows(caller, clipboardCommandName)) return R::failure(ErrorCode::caller, std::string(clipboardCallerError));

  const ClipboardRequest& request = decoded.value();
  switch (request.action) {
    case ClipboardAction::copy:
      // The size counts bytes, not characters: 64,000 passes and 64,001 fails, and a two-byte
      // letter counts twice. A copy with a bad interval gets the general refusal, while configure
      // has an interval error of its own.
      if (request.value.size() > maxClipboardValueBytes || !acceptedInterval(request.seconds)) {
        return R::failure(ErrorCode::unsupportedRequest, std::string(unsupportedRequestError));
      }
      break;
    case ClipboardAction::configure:
      if (!acceptedInterval(request.seconds)) return R::failure(ErrorCode::unsupportedInterval, std::string(unsupportedIntervalError));
      break;
    case ClipboardAction::status:
    case ClipboardAction::clear:
    case ClipboardAction::clearSelection:
      break;
  }
  return decoded;
}

std::string clipboardReply(bool cleared) {
  // The ordered type keeps the members as written: {"native":true,"cleared":false}.
  return nlohmann::ordered_json{{"native", true}, {"cleared", cleared}}.dump();
}

}  // namespace kelvo
