#include "clipboard/clipboard_command.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "lib/dispatch.h"

namespace kelvo {
namespace {

struct ActionShape {
  std::string_view name;
  ClipboardAction action;
  std::set<std::string_view> members;
  // Whether members other than these are refused; status and clear ignore them.
  bool closed;
};

const std::array<ActionShape, 5>& actionShapes() {
  static const std::array<ActionShape, 5> shapes{{
      {"status", ClipboardAction::status, {}, false},
      {"copy", ClipboardAction::copy, {"value", "seconds"}, true},
      {"clear", ClipboardAction::clear, {}, false},
      {"configure", ClipboardAction::configure, {"seconds"}, true},
      {"clear-selection", ClipboardAction::clearSelection, {}, false},
  }};
  return shapes;
}

std::optional<std::uint32_t> wholeSeconds(const nlohmann::json& value) {
  // Fractions (1.5, and 30.0 written as a fraction) arrive as floats and are refused.
  if (value.is_number_unsigned()) {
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
  const auto fail = [](std::string_view detail) {
    return R::failure(argumentError(clipboardCommandName, detail));
  };
  if (!args.value.is_object()) return fail("expected an object");
  if (args.repeatedMember) return fail("repeated member");
  for (const auto& item : args.value.items()) {
    if (item.key() != "request") return fail("unknown member " + item.key());
  }
  const auto found = args.value.find("request");
  if (found == args.value.end()) return fail("missing request");
  const nlohmann::json& request = *found;
  if (!request.is_object()) return fail("request must be an object");

  const auto tag = request.find("action");
  if (tag == request.end() || !tag->is_string()) return fail("missing action");
  const auto& shapes = actionShapes();
  const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const ActionShape& s) {
    return s.name == tag->get_ref<const std::string&>();
  });
  if (shape == shapes.end()) return fail("unknown action");

  ClipboardRequest decoded;
  decoded.action = shape->action;
  if (!shape->closed) return R::success(std::move(decoded));

  for (const auto& item : request.items()) {
    if (item.key() != "action" && !shape->members.contains(item.key())) return fail("unknown member " + item.key());
  }
  for (std::string_view member : shape->members) {
    if (!request.contains(member)) return fail("missing " + std::string(member));
  }

  if (const auto value = request.find("value"); value != request.end()) {
    if (!value->is_string()) return fail("value must be text");
    decoded.value = value->get<std::string>();
  }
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
  if (!capabilityAllows(caller, clipboardCommandName)) return R::failure(std::string(clipboardCallerError));

  const ClipboardRequest& request = decoded.value();
  switch (request.action) {
    case ClipboardAction::copy:
      if (request.value.size() > maxClipboardValueBytes || !acceptedInterval(request.seconds)) {
        return R::failure(std::string(unsupportedRequestError));
      }
      break;
    case ClipboardAction::configure:
      if (!acceptedInterval(request.seconds)) return R::failure(std::string(unsupportedIntervalError));
      break;
    case ClipboardAction::status:
    case ClipboardAction::clear:
    case ClipboardAction::clearSelection:
      break;
  }
  return decoded;
}

std::string clipboardReply(bool cleared) {
  return nlohmann::ordered_json{{"native", true}, {"cleared", cleared}}.dump();
}

}  // namespace kelvo
