/*
 * Builds the two scripts that carry command calls between the page and the shell's message handler
 * over a pair of window events. The page's invoke sends a numbered call event, the relay posts its
 * message to the handler, and a reply event with the same number settles the promise. The event
 * names come from the channel, so both scripts need the same one.
 */
#include "host/gtk/bridge_script.h"

#include <nlohmann/json.hpp>

#include "lib/dispatch.h"

namespace kelvo::gtk {
namespace {

// The page's half. A call is encoded twice: first as the command text the shell decodes, then with
// its id as the event's detail. An entry leaves `pending` before its promise settles, so a second
// reply with that id is ignored. Refusal text that isn't an object with a text code and message is
// passed on under the internal code.
constexpr std::string_view pageScript = R"JS((() => {
  'use strict';
  if (window.top !== window) return;
  const callEvent = CHANNEL + ':call';
  const replyEvent = CHANNEL + ':reply';
  const { parse, stringify } = JSON;
  const pending = new Map();
  let nextId = 0;
  // The shell refuses with {"code", "message"} as JSON text; the page gets the plain object.
  const refusal = (text) => {
    let failure;
    try { failure = parse(text); } catch { failure = null; }
    return failure && typeof failure.code === 'string' && typeof failure.message === 'string'
      ? { code: failure.code, message: failure.message }
      : { code: INTERNAL_CODE, message: String(text) };
  };
  window.addEventListener(replyEvent, (event) => {
    if (typeof event.detail !== 'string') return;
    let reply;
    try { reply = parse(event.detail); } catch { return; }
    const entry = pending.get(reply.id);
    if (!entry) return;
    pending.delete(reply.id);
    if (!reply.ok) { entry.reject(refusal(reply.error)); return; }
    try { entry.resolve(parse(reply.value)); } catch { entry.reject({ code: INTERNAL_CODE, message: 'Invalid reply' }); }
  });
  const invoke = (command, args) => new Promise((resolve, reject) => {
    let message;
    try {
      message = stringify({ command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      reject({ code: ARGUMENT_CODE, message: error && typeof error.message === 'string' ? error.message : String(error) });
      return;
    }
    if (message.length > LIMIT) {
      reject({ code: ARGUMENT_CODE, message: TOO_LARGE });
      return;
    }
    const id = ++nextId;
    pending.set(id, { resolve, reject });
    window.dispatchEvent(new CustomEvent(callEvent, { detail: stringify({ id, message }) }));
  });
  Object.defineProperty(window, '__KELVO_BRIDGE__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

// The relay's half. The 64 spare characters hold the wrapping, which takes 21 with a one-digit id.
// Detail beyond that bound is dropped unanswered, while a decoded message over LIMIT gets a
// refusal. A reply that isn't text becomes 'null', which the page parses to null.
constexpr std::string_view relayScript = R"JS((() => {
  'use strict';
  if (window.top !== window) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[HANDLER];
  if (!handler) return;
  const callEvent = CHANNEL + ':call';
  const replyEvent = CHANNEL + ':reply';
  const answer = (reply) =>
    window.dispatchEvent(new CustomEvent(replyEvent, { detail: JSON.stringify(reply) }));
  // The shell's refusal is its JSON text, which the page's bridge decodes.
  const failure = (error) =>
    error && typeof error.message === 'string' ? error.message : String(error);
  const tooLarge = JSON.stringify({ code: ARGUMENT_CODE, message: TOO_LARGE });
  window.addEventListener(callEvent, (event) => {
    // The page's bridge refuses these itself; one sent past it is not decoded.
    // Escaping the message again for the event at most doubles it.
    if (typeof event.detail !== 'string' || event.detail.length > 2 * LIMIT + 64) return;
    let call;
    try { call = JSON.parse(event.detail); } catch { return; }
    if (!call || typeof call.id !== 'number' || typeof call.message !== 'string') return;
    const id = call.id;
    if (call.message.length > LIMIT) { answer({ id, ok: false, error: tooLarge }); return; }
    let sent;
    try { sent = handler.postMessage(call.message); } catch (error) { answer({ id, ok: false, error: failure(error) }); return; }
    Promise.resolve(sent).then(
      (value) => answer({ id, ok: true, value: typeof value === 'string' ? value : 'null' }),
      (error) => answer({ id, ok: false, error: failure(error) }));
  });
})();
)JS";

// Replaces plain text wherever it occurs, so a placeholder's name must not appear in a script for
// another purpose, not even inside a longer word or a comment.
std::string fill(std::string_view script, std::string_view channel) {
  std::string text(script);
  // Texts go in as JSON literals, quotes included: channel abc makes the first constant "abc" +
  // ':call'. Names are replaced in this order, so an inserted value must not contain a later name.
  // A name that one script lacks, such as HANDLER in the page's, is simply not found.
  const std::string replacements[][2] = {
      {"CHANNEL", nlohmann::json(std::string(channel)).dump()},
      {"HANDLER", nlohmann::json(std::string(bridgeHandlerName)).dump()},
      {"TOO_LARGE", nlohmann::json(std::string(messageTooLargeError)).dump()},
      {"LIMIT", std::to_string(maxCommandMessageBytes)},
      {"INTERNAL_CODE", nlohmann::json(std::string(errorCodeName(ErrorCode::internal))).dump()},
      {"ARGUMENT_CODE", nlohmann::json(std::string(errorCodeName(ErrorCode::argument))).dump()},
  };
  for (const auto& [name, value] : replacements) {
    // The search resumes behind the inserted value, so a value containing its own name can't be
    // replaced again without end.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

}  // namespace

std::string bridgePageScript(std::string_view channel) {
  return fill(pageScript, channel);
}

std::string bridgeRelayScript(std::string_view channel) {
  return fill(relayScript, channel);
}

}  // namespace kelvo::gtk
