/*
 * Answers the page's requests for embedded files from memory. A request is checked for its host,
 * then its method, then its path, and the asset found is decompressed into a stream handed to the
 * engine. Refusals go back as ordinary responses with a status, while an asset that does not
 * decompress, or an answer that did not complete under the guard, fails the request itself.
 */
#include "host/gtk/scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "host/gtk/callback_guard.h"
#include "host/gtk/engine.h"
#include "host/gtk/gobject.h"
#include "lib/config.h"
#include "lib/url.h"

namespace kelvo::gtk {
namespace {

void fail(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

// An answer the page's fetches understand; a failed request would instead
// put the web view's own error page in a frame.
void respond(WebKitURISchemeRequest* request, int status, const char* reason) {
  // The reason doubles as the body: a 404 carries the nine bytes of "Not Found" and announces that
  // length.
  const std::string_view body(reason);
  g_autoptr(GBytes) bytes = g_bytes_new(body.data(), body.size());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer(WebKitURISchemeRequest* request, const AppContext* context) {
  const auto url = parseUrl(webkit_uri_scheme_request_get_uri(request));
  if (!url || url->host != config::localHost) {
    respond(request, 404, "Not Found");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request that names no method is let through like a GET.
  if (method && g_strcmp0(method, "GET") != 0 && g_strcmp0(method, "HEAD") != 0) {
    respond(request, 405, "Method Not Allowed");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  const EmbeddedAsset* asset = findAsset(*context->assets, path ? path : "");
  if (!asset) {
    respond(request, 404, "Not Found");
    return;
  }
  auto body = decompressAsset(*asset);
  if (!body) {
    fail(request, G_IO_ERROR_FAILED, "Damaged resource");
    return;
  }
  // Taken before the string is moved from, after which its size can no longer be relied on.
  const gsize length = body->size();
  // On the heap because the stream is read after this function has returned; the bytes own the
  // string and delete it with their last reference, which spares a copy.
  auto* text = new std::string(std::move(*body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); }, text);
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));

  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  const std::string type(contentTypeFor(asset->path));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  if (isHtmlPath(asset->path)) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", context->policyHeader.c_str());
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  }
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  // A request must be finished one way or another, or the page would keep waiting for it.
  if (!guarded("the page's files", [&] { answer(request, static_cast<const AppContext*>(data)); })) {
    fail(request, G_IO_ERROR_FAILED, "Internal error");
  }
}

}  // namespace

void registerApplicationScheme(WebKitWebContext* web_context, const AppContext& context) {
  const std::string scheme(config::applicationScheme);
  // The cast only fits the untyped data pointer; serve() turns it back into a const context.
  registerSecureScheme(web_context, scheme.c_str(), serve, const_cast<AppContext*>(&context));
}

}  // namespace kelvo::gtk
