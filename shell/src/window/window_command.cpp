/*
 * Turns a JSON call from the page into one operation on a WindowControl. performWindowCommand
 * decodes the arguments, checks the caller and then carries the action out; a failure at one step
 * returns at once and skips the rest. On success it hands back the action, not the reply, which
 * the host gets later from frameStateReply. No window state is kept here: whether the window is
 * maximized is asked of the control each time it matters.
 */
#include "window/window_command.h"

#include <array>
#include <utility>

#include "lib/arguments.h"

namespace kelvo {
namespace {

// The names the page sends, matched exactly and with case. A new WindowAction needs a row here, or
// no call can reach it, and the array size has to grow with it.
constexpr std::array<std::pair<std::string_view, WindowAction>, 14> actionNames{{
    {"state", WindowAction::state},
    {"minimize", WindowAction::minimize},
    {"toggle-maximize", WindowAction::toggleMaximize},
    {"close", WindowAction::close},
    {"reload", WindowAction::reload},
    {"drag", WindowAction::drag},
    {"resize-north", WindowAction::resizeNorth},
    {"resize-south", WindowAction::resizeSouth},
    {"resize-east", WindowAction::resizeEast},
    {"resize-west", WindowAction::resizeWest},
    {"resize-north-east", WindowAction::resizeNorthEast},
    {"resize-north-west", WindowAction::resizeNorthWest},
    {"resize-south-east", WindowAction::resizeSouthEast},
    {"resize-south-west", WindowAction::resizeSouthWest},
}};

// Gives an edge for the eight resize actions and nothing for the others. A new resize action must
// be added here, because carryOut dereferences the result unchecked.
std::optional<FrameEdge> edgeOf(WindowAction action) {
  switch (action) {
    case WindowAction::resizeNorth: return FrameEdge::north;
    case WindowAction::resizeSouth: return FrameEdge::south;
    case WindowAction::resizeEast: return FrameEdge::east;
    case WindowAction::resizeWest: return FrameEdge::west;
    case WindowAction::resizeNorthEast: return FrameEdge::northEast;
    case WindowAction::resizeNorthWest: return FrameEdge::northWest;
    case WindowAction::resizeSouthEast: return FrameEdge::southEast;
    case WindowAction::resizeSouthWest: return FrameEdge::southWest;
    default: return std::nullopt;
  }
}

// The default branch takes whatever has no case of its own for a resize. An action of another kind
// therefore needs its own case, or edgeOf would give an empty optional to dereference.
Status carryOut(WindowAction action, WindowControl& control) {
  switch (action) {
    // Nothing to do: the caller wants only the state, which frameStateReply reads afterwards.
    case WindowAction::state: return Status::success({});
    case WindowAction::minimize: return control.minimize();
    case WindowAction::toggleMaximize: {
      // The direction depends on the state at this moment. If that cannot be read, the failure is
      // passed on and the window is left alone.
      const auto maximized = control.isMaximized();
      if (!maximized.ok()) return Status::failure(maximized.error());
      return maximized.value() ? control.unmaximize() : control.maximize();
    }
    case WindowAction::close: return control.close();
    case WindowAction::reload: return control.reload();
    case WindowAction::drag: return control.beginMove();
    default: return control.beginResize(*edgeOf(action));
  }
}

}  // namespace

std::optional<WindowAction> windowActionFromName(std::string_view name) {
  for (const auto& [text, action] : actionNames) {
    if (text == name) return action;
  }
  return std::nullopt;
}

Result<WindowAction> decodeWindowArguments(const JsonText& args) {
  using R = Result<WindowAction>;
  const auto fail = [](std::string_view detail) { return R::failure(argumentFailure(windowCommandName, detail)); };
  const auto member = soleArgument(args, windowCommandName, "action");
  if (!member.ok()) return R::failure(member.error());
  const nlohmann::json& name = *member.value();
  // get_ref throws when the JSON type does not match, so this test has to come before it.
  if (!name.is_string()) return fail("action must be a string");
  const auto action = windowActionFromName(name.get_ref<const std::string&>());
  if (!action) return fail("unknown action");
  return R::success(*action);
}

Result<WindowAction> performWindowCommand(const Caller& caller, const JsonText& args, WindowControl& control) {
  using R = Result<WindowAction>;
  // Decoding comes before the caller check, so a malformed call gets an argument error whoever
  // sent it. The window is not touched until both have passed.
  auto action = decodeWindowArguments(args);
  if (!action.ok()) return action;
  if (!capabilityAllows(caller, windowCommandName)) return R::failure(ErrorCode::caller, std::string(frameCallerError));
  const Status done = carryOut(action.value(), control);
  if (!done.ok()) return R::failure(done.error());
  return action;
}

// Asks the control again rather than deriving the state from the action, and gives text such as
// {"maximized":true}.
Result<std::string> frameStateReply(WindowControl& control) {
  const auto maximized = control.isMaximized();
  if (!maximized.ok()) return Result<std::string>::failure(maximized.error());
  return Result<std::string>::success(nlohmann::json{{"maximized", maximized.value()}}.dump());
}

}  // namespace kelvo
