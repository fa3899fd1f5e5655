/*
 * Names the results and builds the two kinds of response: success() leaves the error empty, and
 * failure() leaves the body empty.
 */
#include "platform/http/http_response.h"

#include <utility>

namespace platform {

std::string_view resultName(HttpResult r) {
  switch (r) {
    case HttpResult::Ok: return "ok";
    case HttpResult::HttpError: return "http error";
    case HttpResult::NetworkError: return "network error";
    case HttpResult::TimedOut: return "timed out";
    case HttpResult::TooLarge: return "too large";
    case HttpResult::BadUrl: return "bad url";
  }
  // Reached only when r holds a value that is not one of the enumerators, such as one cast from an
  // integer.
  return "unknown";
}

HttpResponse HttpResponse::success(int status, std::string body) {
  HttpResponse r;
  r.result = HttpResult::Ok;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpResponse HttpResponse::failure(HttpResult result, std::string error, int status) {
  HttpResponse r;
  r.result = result;
  r.status = status;
  r.error = std::move(error);
  return r;
}

}  // namespace platform
