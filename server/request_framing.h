#pragma once
#include "server_beast.h"

namespace server {

// Whether a request's framing is one that every reader takes the same way (RFC 9112, 6.1 and
// 6.3): no transfer coding but one final "chunked" (the only one this server decodes), never a
// Transfer-Encoding beside a Content-Length or in HTTP/1.0, and exactly one Host in HTTP/1.1.
// Anything else could let a body pass for a second request.
bool framingIsSound(const http::request<http::string_body>& req);

}  // namespace server
