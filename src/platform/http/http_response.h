#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class HttpResult {
  Ok,            // a 2xx answer, body complete
  HttpError,     // the server answered with another status
  NetworkError,  // no connection, reset, or an answer that is not HTTP
  TimedOut,
  TooLarge,      // the body went past the request's limit
  BadUrl,        // refused before anything was sent
};

std::string_view resultName(HttpResult r);

// What a GET came to. The body is kept only for a 2xx answer; every failure has an empty body
// and a one-line reason.
struct HttpResponse {
  HttpResult result = HttpResult::NetworkError;
  int status = 0;  // the HTTP status when one was read, else 0
  std::string body;
  std::string error;

  bool ok() const { return result == HttpResult::Ok; }

  static HttpResponse success(int status, std::string body);
  static HttpResponse failure(HttpResult result, std::string error, int status = 0);
};

}  // namespace platform
