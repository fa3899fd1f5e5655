/*
 * Turns the raw bytes of an HTTP/1.x answer into an HttpResponse, or reports that more bytes are
 * needed. The reader keeps no parse state: read() starts again from the first byte on each call,
 * so the caller must pass the whole answer so far, not just the newest piece. It looks for the end
 * of the headers, checks the status line, takes the body's framing from the headers and then cuts
 * the body out. With `closed` set each path gives a result, since no later call could add bytes.
 */
#include "platform/http/http_response_reader.h"

#include <string>

namespace platform {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number of at most 18 digits; nothing for anything else.
std::optional<std::size_t> decimal(std::string_view s) {
  // 18 digits reach at most 999999999999999999, which fits a 64-bit size_t, so the loop needs no
  // overflow check.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::size_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::size_t>(c - '0');
  }
  return v;
}

std::optional<std::size_t> hexadecimal(std::string_view s) {
  // 15 hex digits are 60 bits, so a 64-bit size_t cannot overflow. "1a" gives 1 * 16 + 10 = 26.
  if (s.empty() || s.size() > 15) return std::nullopt;
  std::size_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<std::size_t>(d);
  }
  return v;
}

// The status stays 0 for failures found before the status line has been read.
HttpResponse bad(std::string why, int status = 0) {
  return HttpResponse::failure(HttpResult::NetworkError, std::move(why), status);
}

HttpResponse tooLarge(int status) {
  return HttpResponse::failure(HttpResult::TooLarge, "the answer is longer than the limit", status);
}

// Only 2xx counts as success. A 404 becomes an HttpError that keeps the status but drops the body.
HttpResponse finished(int status, std::string body) {
  if (status >= 200 && status < 300) return HttpResponse::success(status, std::move(body));
  return HttpResponse::failure(HttpResult::HttpError, "the server answered " + std::to_string(status),
                               status);
}

}  // namespace

std::optional<HttpResponse> HttpResponseReader::read(std::string_view received, bool closed) const {
  const std::size_t headerEnd = received.find("\r\n\r\n");
  if (headerEnd == std::string_view::npos) {
    if (received.size() > MaxHeaderBytes) return bad("the answer's header block is too long");
    if (closed) return bad(received.empty() ? "the server closed without answering"
                                            : "the answer ended inside its header block");
    return std::nullopt;
  }
  // The end of the block may arrive together with the bytes that take it over the limit, so a
  // complete block is measured too.
  if (headerEnd > MaxHeaderBytes) return bad("the answer's header block is too long");

  std::string_view head = received.substr(0, headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  std::string_view statusLine = head.substr(0, lineEnd);
  // "HTTP/1.1 200 OK"
  if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ')
    return bad("the answer is not HTTP/1.x");
  std::optional<std::size_t> code = decimal(statusLine.substr(9, 3));
  // "099" parses to 99 and is refused; a fourth digit, as in "2000", fails the blank test at index
  // 12.
  if (!code || *code < 100 || *code > 999 || (statusLine.size() > 12 && statusLine[12] != ' '))
    return bad("the answer's status is not a number");
  const int status = static_cast<int>(*code);

  std::optional<std::size_t> contentLength;
  bool chunked = false;
  std::string_view headers = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
  while (!headers.empty()) {
    std::size_t end = headers.find("\r\n");
    std::string_view line = headers.substr(0, end);
    // head stops before the closing blank line, so the last header has no line end of its own and
    // empties the rest, which ends the loop.
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bad("the answer has a header line without a name", status);
    std::string_view name = trim(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    if (equalsNoCase(name, "content-length")) {
      std::optional<std::size_t> n = decimal(value);
      // A repeated Content-Length passes if both values agree; 5 and then 6 fails, since the end
      // of the body would be ambiguous.
      if (!n || (contentLength && *contentLength != *n))
        return bad("the answer's Content-Length is not one number", status);
      contentLength = n;
    } else if (equalsNoCase(name, "transfer-encoding")) {
      if (!equalsNoCase(value, "chunked")) return bad("the answer uses a transfer coding not read here", status);
      chunked = true;
    }
  }

  std::string_view body = received.substr(headerEnd + 4);
  // Chunked framing wins over a Content-Length. The loop is left only by returning, so the code
  // below it sees only bodies that are not chunked.
  if (chunked) {
    std::string out;
    std::string_view rest = body;
    for (;;) {
      std::size_t end = rest.find("\r\n");
      if (end == std::string_view::npos) {
        if (rest.size() > 64) return bad("an answer chunk's size line is too long", status);
        return closed ? std::optional<HttpResponse>(bad("the answer ended inside a chunk", status)) : std::nullopt;
      }
      std::string_view sizeText = rest.substr(0, end);
      if (std::size_t semi = sizeText.find(';'); semi != std::string_view::npos) sizeText = sizeText.substr(0, semi);
      std::optional<std::size_t> size = hexadecimal(trim(sizeText));
      if (!size) return bad("an answer chunk's size is not a number", status);
      // Testing the size alone first keeps a huge value from wrapping the sum. With a limit of 100
      // and 90 bytes held, a chunk of "14" (20 bytes) makes 110 and is refused before its data is
      // awaited.
      if (*size > bodyLimit_ || out.size() + *size > bodyLimit_) return tooLarge(status);
      rest = rest.substr(end + 2);
      if (*size == 0) {
        // Trailers (ignored) end with an empty line.
        if (rest.substr(0, 2) == "\r\n" || rest.find("\r\n\r\n") != std::string_view::npos)
          return finished(status, std::move(out));
        // The last chunk has been seen, so the body is whole even if the stream closes inside the
        // trailers.
        return closed ? std::optional<HttpResponse>(finished(status, std::move(out))) : std::nullopt;
      }
      // The chunk's data and the two bytes of its closing line end must both be there before
      // either is looked at.
      if (rest.size() < *size + 2)
        return closed ? std::optional<HttpResponse>(bad("the answer ended inside a chunk", status)) : std::nullopt;
      if (rest.substr(*size, 2) != "\r\n") return bad("an answer chunk does not end where its size says", status);
      out.append(rest.substr(0, *size));
      rest = rest.substr(*size + 2);
    }
  }
  if (contentLength) {
    // Tested before the wait for the body, so an answer that declares too much fails as soon as
    // its headers are in.
    if (*contentLength > bodyLimit_) return tooLarge(status);
    if (body.size() < *contentLength)
      return closed ? std::optional<HttpResponse>(bad("the answer ended before its Content-Length", status))
                    : std::nullopt;
    return finished(status, std::string(body.substr(0, *contentLength)));
  }
  // Without a length only the end of the stream marks the end of the body, but going over the
  // limit already settles the result.
  if (body.size() > bodyLimit_) return tooLarge(status);
  if (!closed) return std::nullopt;
  return finished(status, std::string(body));
}

}  // namespace platform
