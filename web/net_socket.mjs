// The browser side of the room service connection, for the game's WebSocketTransport.
//
// The page calls installNetSocket() once, before the game module starts. It puts a small object
// at globalThis.pilorinNetSocket that the game's WebAssembly calls (see
// src/platform/net/client/web_socket_transport_web.cpp):
//   open(url) -> handle         a binary WebSocket; "/rooms" is taken on the page's own host
//   send(handle, Uint8Array)    one binary message
//   close(handle)               closes and forgets the socket; nothing more is reported
//   buffered(handle) -> bytes   what the socket still holds unsent (its bufferedAmount)
//   peek(handle) -> event|null  the oldest unread event, left in place
//   take(handle) -> event|null  the oldest unread event, removed
// An event is { type, code, bytes }: type is one of NetEvent; bytes holds a message, or the
// UTF-8 reason of a close. Nothing here calls into the game: the game pulls events once per
// frame, so messages reach it only between frames and in order. `beforeEvent(type)` hears of
// each event just before it is queued (the page wakes for it there).

export const NetEvent = Object.freeze({ Open: 1, Message: 2, Closed: 3, Failure: 4 });

export function resolveSocketUrl(url, location = globalThis.location) {
  if (!url.startsWith('/') || !location) return url;
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${scheme}//${location.host}${url}`;
}

export function installNetSocket({ WebSocketImpl = globalThis.WebSocket, target = globalThis,
                                   location = globalThis.location, beforeEvent = () => {} } = {}) {
  const sockets = new Map();
  const encoder = new TextEncoder();
  let nextHandle = 1;

  const bridge = {
    open(url) {
      const handle = nextHandle++;
      const entry = { ws: null, events: [], ended: false };
      sockets.set(handle, entry);
      const end = (event) => {
        if (entry.ended) return;
        entry.ended = true;
        entry.events.push(event);
      };
      try {
        entry.ws = new WebSocketImpl(resolveSocketUrl(url, location));
      } catch (error) {
        end({ type: NetEvent.Failure, code: 0, bytes: encoder.encode(String(error && error.message)) });
        return handle;
      }
      const ws = entry.ws;
      ws.binaryType = 'arraybuffer';
      ws.onopen = () => {
        beforeEvent(NetEvent.Open);
        entry.events.push({ type: NetEvent.Open, code: 0, bytes: null });
      };
      ws.onmessage = (ev) => {
        if (entry.ended) return;
        beforeEvent(typeof ev.data === 'string' ? NetEvent.Failure : NetEvent.Message);
        if (typeof ev.data === 'string') {
          end({ type: NetEvent.Failure, code: 0, bytes: encoder.encode('text message from the service') });
          try { ws.close(1003); } catch { /* already closing */ }
          return;
        }
        entry.events.push({ type: NetEvent.Message, code: 0, bytes: new Uint8Array(ev.data) });
      };
      // A close frame from the service is clean; a lost link closes with 1006 and no reason.
      ws.onclose = (ev) => {
        const clean = ev.wasClean && ev.code !== 1006;
        if (!entry.ended) beforeEvent(clean ? NetEvent.Closed : NetEvent.Failure);
        end({ type: clean ? NetEvent.Closed : NetEvent.Failure, code: ev.code | 0,
              bytes: encoder.encode(clean ? ev.reason || '' : 'connection lost') });
      };
      ws.onerror = () => {};  // onclose follows with the details
      return handle;
    },
    send(handle, bytes) {
      const entry = sockets.get(handle);
      if (entry && entry.ws && !entry.ended && entry.ws.readyState === 1) entry.ws.send(bytes);
    },
    buffered(handle) {
      const entry = sockets.get(handle);
      if (!entry || !entry.ws || entry.ended) return 0;
      return entry.ws.bufferedAmount | 0;
    },
    close(handle) {
      const entry = sockets.get(handle);
      if (!entry) return;
      sockets.delete(handle);
      if (!entry.ws) return;
      entry.ws.onopen = entry.ws.onmessage = entry.ws.onclose = entry.ws.onerror = null;
      try { entry.ws.close(1000); } catch { /* already closed */ }
    },
    peek(handle) {
      const entry = sockets.get(handle);
      return entry && entry.events.length ? entry.events[0] : null;
    },
    take(handle) {
      const entry = sockets.get(handle);
      return entry && entry.events.length ? entry.events.shift() : null;
    },
  };
  target.pilorinNetSocket = bridge;
  return bridge;
}
