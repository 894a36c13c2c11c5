/*
 * Lets a test program watch and steer a web view through standard input and output, one JSON value
 * per line. Events come from the view's load signal and from a script injected into the page,
 * which posts to the kelvoProbe handler. Requests are read one line at a time; a script request is
 * evaluated in the page and answered later with the same id. attach sets this up and starts the
 * reading, after which the work happens in main loop callbacks that share the global probe.
 */
#include "probe.h"

#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "host/gtk/callback_guard.h"

namespace kelvo::probe {
namespace {

// detail falls back to null because JSON.stringify would leave out an undefined member. In the
// observer, splice(0) empties the waiting list and selectors not found yet are pushed back, so
// each painted event is reported once per document and the observer stops when the list is empty.
// It watches the document itself, as no body exists yet when the script starts.
constexpr const char* reporterScript = R"JS((() => {
  if (window.top !== window) return;
  const handler = window.webkit.messageHandlers.kelvoProbe;
  const report = (kind, detail) =>
    handler.postMessage(JSON.stringify({ kind, detail: detail ?? null, url: location.href }));
  document.addEventListener('securitypolicyviolation', (event) =>
    report('csp-violation', `${event.violatedDirective} ${event.blockedURI}`));
  document.addEventListener('DOMContentLoaded', () =>
    report('dom-content-loaded', { bridge: typeof window.__KELVO_BRIDGE__ }));
  window.addEventListener('load', () => report('load'));
  // First frames of the welcome screen and of its form: a timer queued from
  // the frame callback runs once that frame has been drawn.
  const awaited = [['welcome-painted', '.welcome'], ['form-painted', '.welcome form']];
  new MutationObserver((_, observer) => {
    for (const [kind, selector] of awaited.splice(0)) {
      if (!document.querySelector(selector)) {
        awaited.push([kind, selector]);
        continue;
      }
      requestAnimationFrame(() => setTimeout(() => report(kind, { at: performance.now() })));
    }
    if (awaited.length === 0) observer.disconnect();
  }).observe(document, { childList: true, subtree: true });
  for (const name of ['kelvo-close-request', 'kelvo-focus-lost', 'kelvo-titlebar-ready']) {
    window.addEventListener(name, (event) => {
      report(name);
      // Registered before the page's own listeners, so a test can play a page that ignores the request.
      if (name === 'kelvo-close-request' && window.__kelvoProbeHoldClose) event.stopImmediatePropagation();
    });
  }
})();)JS";

// Both are null until attach runs. The view is borrowed, without a reference of its own, so it has
// to live as long as requests are answered.
struct Probe {
  WebKitWebView* view = nullptr;
  GDataInputStream* input = nullptr;
};

Probe probe;

// dump without indentation escapes line breaks inside strings, which keeps each message on one
// line. The flush matters because stdout is block buffered when it is a pipe, and a reader would
// otherwise wait for lines already written.
void emit(const nlohmann::json& line) {
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

void onReport(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  g_autofree gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  gtk::guarded("the probe's report", [&] {
    emit({{"type", "event"}, {"event", nlohmann::json::parse(text ? text : "null", nullptr, false)}});
  });
}

void onEvaluated(GObject* view, GAsyncResult* result, gpointer data) {
  // The id travels inside the pointer value itself, so there is nothing to allocate or free.
  const auto id = GPOINTER_TO_INT(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  gtk::guarded("the probe's result", [&] {
    if (!value) {
      emit({{"type", "result"}, {"id", id}, {"ok", false}, {"error", error ? error->message : "failed"}});
      return;
    }
    // JSON has no undefined, so a body that returns nothing is reported as ok with the value null.
    nlohmann::json decoded = nullptr;
    if (!jsc_value_is_undefined(value)) {
      g_autofree gchar* json = jsc_value_to_json(value, 0);
      if (json) decoded = nlohmann::json::parse(json, nullptr, false);
    }
    emit({{"type", "result"}, {"id", id}, {"ok", true}, {"value", decoded}});
  });
}

void readNextLine();
void answer(const nlohmann::json& request);

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  static constexpr const char* names[] = {"load-started", "load-redirected", "load-committed", "load-finished"};
  // The names are indexed by WebKitLoadEvent, whose values run from 0 for started to 3 for
  // finished, so their order must follow the enum. The object has the same three members as a
  // report from the page.
  emit({{"type", "event"}, {"event", {{"kind", names[event]}, {"detail", nullptr}, {"url", nullptr}}}});
}

void onLine(GObject* source, GAsyncResult* result, gpointer) {
  gsize length = 0;
  g_autofree gchar* line =
      g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  if (!line) return;  // end of input
  // A request the probe cannot read is dropped; the next line is still read.
  gtk::guarded("the probe's request", [&] { answer(nlohmann::json::parse(line, nullptr, false)); });
  // Asked for after the current line is handled, because an input stream allows one pending read
  // at a time. A script may still be running by then, so results can arrive in another order than
  // the requests, and the id is what matches them.
  readNextLine();
}

void answer(const nlohmann::json& request) {
  // This form is checked first and gets no result line of its own; its effect shows through the
  // load events. A request that fits neither form is ignored.
  if (request.is_object() && request.contains("alternate")) {
    // What the web view itself shows when a load fails: content that never
    // passes the navigation filter.
    const std::string uri = request["alternate"].get<std::string>();
    webkit_web_view_load_alternate_html(probe.view, "<p>probe error page</p>", uri.c_str(), nullptr);
  } else if (request.is_object() && request.contains("id") && request.contains("body")) {
    const int id = request["id"].get<int>();
    const std::string body = request["body"].get<std::string>();
    // The text is run as the body of an async function, so it needs a return to deliver a value,
    // and a returned promise is awaited before onEvaluated is called. The -1 means the text ends
    // at its null byte.
    webkit_web_view_call_async_javascript_function(probe.view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   onEvaluated, GINT_TO_POINTER(id));
  }
}

void readNextLine() {
  g_data_input_stream_read_line_async(probe.input, G_PRIORITY_DEFAULT, nullptr, onLine, nullptr);
}

}  // namespace

void attach(WebKitWebView* view, WebKitUserContentManager* content) {
  probe.view = view;
  emit({{"type", "event"}, {"event", {{"kind", "view-created"}, {"detail", nullptr}, {"url", nullptr}}}});
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  // Connected before the handler is registered, so no message can arrive without a listener.
  g_signal_connect(content, "script-message-received::kelvoProbe", G_CALLBACK(onReport), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "kelvoProbe");
  // Injected at document start so that its listeners are in place before the page's own scripts
  // run.
  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      reporterScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);

  // FALSE leaves descriptor 0 open when the stream is closed. The data stream keeps its own
  // reference to this one, so releasing the local reference at the end of attach does not stop the
  // reading.
  g_autoptr(GInputStream) stdinStream = g_unix_input_stream_new(0, FALSE);
  probe.input = g_data_input_stream_new(stdinStream);
  readNextLine();
}

}  // namespace kelvo::probe
