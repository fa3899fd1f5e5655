// The socket bridge with a stand-in WebSocket: what the game pulls, in which order, and how the
// ends of a connection are told apart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installNetSocket, NetEvent, resolveSocketUrl } from '../../web/net_socket.mjs';

class FakeSocket {
  static last = null;
  constructor(url) {
    this.url = url;
    this.readyState = 0;
    this.sent = [];
    this.closedWith = null;
    FakeSocket.last = this;
  }
  send(bytes) { this.sent.push(bytes); }
  close(code) { this.closedWith = code; }
  // What the browser would do:
  opened() { this.readyState = 1; this.onopen?.(); }
  message(data) { this.onmessage?.({ data }); }
  closed(code, reason, wasClean) { this.readyState = 3; this.onclose?.({ code, reason, wasClean }); }
}

const page = { protocol: 'https:', host: 'game.example:8443' };
const decode = (bytes) => new TextDecoder().decode(bytes);

test('relative addresses are taken on the page host, secure on secure pages', () => {
  assert.equal(resolveSocketUrl('/rooms', page), 'wss://game.example:8443/rooms');
  assert.equal(resolveSocketUrl('/rooms', { protocol: 'http:', host: '127.0.0.1:8080' }), 'ws://127.0.0.1:8080/rooms');
  assert.equal(resolveSocketUrl('ws://127.0.0.1:9/rooms', page), 'ws://127.0.0.1:9/rooms');
});

test('events wait, in order, until the game takes them', () => {
  const target = {};
  const bridge = installNetSocket({ WebSocketImpl: FakeSocket, target, location: page });
  assert.equal(target.pilorinNetSocket, bridge);
  const h = bridge.open('/rooms');
  const ws = FakeSocket.last;
  assert.equal(ws.url, 'wss://game.example:8443/rooms');
  assert.equal(ws.binaryType, 'arraybuffer');
  assert.equal(bridge.peek(h), null);

  bridge.send(h, new Uint8Array([9]));
  assert.equal(ws.sent.length, 0, 'nothing is sent before the socket opens');
  ws.opened();
  ws.message(new Uint8Array([0x50, 1, 2]).buffer);
  ws.message(new Uint8Array([0x50, 1, 3]).buffer);
  assert.equal(bridge.peek(h).type, NetEvent.Open);
  assert.equal(bridge.peek(h).type, NetEvent.Open, 'peek leaves the event in place');
  assert.equal(bridge.take(h).type, NetEvent.Open);
  assert.deepEqual([...bridge.take(h).bytes], [0x50, 1, 2]);
  assert.deepEqual([...bridge.take(h).bytes], [0x50, 1, 3]);
  assert.equal(bridge.take(h), null);

  bridge.send(h, new Uint8Array([7, 8]));
  assert.deepEqual([...ws.sent[0]], [7, 8]);
});

test('a close by the service carries its code and reason; a lost link is a failure', () => {
  const bridge = installNetSocket({ WebSocketImpl: FakeSocket, target: {}, location: page });
  const a = bridge.open('/rooms');
  FakeSocket.last.opened();
  FakeSocket.last.closed(1008, 'rate limit exceeded', true);
  bridge.take(a);
  const closed = bridge.take(a);
  assert.equal(closed.type, NetEvent.Closed);
  assert.equal(closed.code, 1008);
  assert.equal(decode(closed.bytes), 'rate limit exceeded');

  const b = bridge.open('/rooms');
  FakeSocket.last.closed(1006, '', false);
  const lost = bridge.take(b);
  assert.equal(lost.type, NetEvent.Failure);
  assert.equal(decode(lost.bytes), 'connection lost');
});

test('text messages end the connection; nothing is reported after close', () => {
  const bridge = installNetSocket({ WebSocketImpl: FakeSocket, target: {}, location: page });
  const h = bridge.open('/rooms');
  const ws = FakeSocket.last;
  ws.opened();
  bridge.take(h);
  ws.message('hello');
  assert.equal(bridge.take(h).type, NetEvent.Failure);
  assert.equal(ws.closedWith, 1003);
  ws.message(new Uint8Array([1]).buffer);
  assert.equal(bridge.take(h), null, 'nothing after the end');

  const g = bridge.open('/rooms');
  const ws2 = FakeSocket.last;
  bridge.close(g);
  assert.equal(ws2.closedWith, 1000);
  assert.equal(ws2.onmessage, null);
  assert.equal(bridge.peek(g), null);
});

test('a socket that cannot be made is a failure event, not an exception', () => {
  class Refusing { constructor() { throw new Error('blocked'); } }
  const bridge = installNetSocket({ WebSocketImpl: Refusing, target: {}, location: page });
  const h = bridge.open('/rooms');
  const e = bridge.take(h);
  assert.equal(e.type, NetEvent.Failure);
  assert.equal(decode(e.bytes), 'blocked');
});

test('a room on another node: the old socket goes quiet, the new one opens that origin as given', () => {
  const bridge = installNetSocket({ WebSocketImpl: FakeSocket, target: {}, location: page });
  const home = bridge.open('/rooms');
  const first = FakeSocket.last;
  first.opened();
  bridge.close(home);
  assert.equal(first.closedWith, 1000);
  first.message(new Uint8Array([0x50, 1, 9]).buffer);  // late traffic of the node left behind
  first.closed(1000, '', true);
  assert.equal(bridge.peek(home), null, 'nothing more of the closed socket reaches the game');

  const there = bridge.open('wss://node-2.game.example/rooms');
  const second = FakeSocket.last;
  assert.notEqual(there, home);
  assert.equal(second.url, 'wss://node-2.game.example/rooms');
  second.opened();
  assert.equal(bridge.take(there).type, NetEvent.Open);
});

test('buffered tells what the socket still holds unsent, and nothing once it has ended', () => {
  const bridge = installNetSocket({ WebSocketImpl: FakeSocket, target: {}, location: page });
  const h = bridge.open('/rooms');
  const ws = FakeSocket.last;
  ws.bufferedAmount = 0;
  ws.opened();
  assert.equal(bridge.buffered(h), 0);
  ws.bufferedAmount = 1234;
  assert.equal(bridge.buffered(h), 1234);
  ws.closed(1006, '', false);
  assert.equal(bridge.buffered(h), 0);
  assert.equal(bridge.buffered(999), 0, 'an unknown handle holds nothing');
});

test('the page hears of each event just before it is queued, with its type', () => {
  const heard = [];
  let bridge = null;
  let h = 0;
  bridge = installNetSocket({ WebSocketImpl: FakeSocket, target: {}, location: page,
                              beforeEvent: (type) => heard.push([type, bridge.peek(h)?.type ?? null]) });
  h = bridge.open('/rooms');
  const ws = FakeSocket.last;
  ws.opened();
  bridge.take(h);
  ws.message(new Uint8Array([1, 2]).buffer);
  bridge.take(h);
  ws.closed(1006, '', false);
  ws.message(new Uint8Array([3]).buffer);  // after the end: nothing more
  assert.deepEqual(heard, [[NetEvent.Open, null], [NetEvent.Message, null], [NetEvent.Failure, null]]);
  const h2 = bridge.open('/rooms');
  FakeSocket.last.opened();
  FakeSocket.last.closed(1000, 'bye', true);
  assert.deepEqual(heard.slice(3).map(([type]) => type), [NetEvent.Open, NetEvent.Closed]);
  assert.equal(bridge.take(h2).type, NetEvent.Open);
});
