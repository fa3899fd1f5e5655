// A phone's own way to the game's server, that a test can cut as a lift or a tunnel cuts a
// phone's network: a TCP proxy on a free loopback port in front of the server. While cut,
// nothing moves on the connections it carries (they stay open, as a phone's do until some time
// out) and new connections are refused; once back, what was held moves on and new ones pass.
// Chromium's own offline mode leaves an open WebSocket alone, so a test needs this instead.
import net from 'node:net';

export async function startCutProxy(target) {
  const { hostname, port } = new URL(target);
  const pairs = new Set();
  let cut = false;
  const server = net.createServer((client) => {
    if (cut) {
      client.destroy();
      return;
    }
    const upstream = net.connect({ host: hostname, port: Number(port) });
    const pair = { client, upstream };
    pairs.add(pair);
    const drop = () => {
      pairs.delete(pair);
      client.destroy();
      upstream.destroy();
    };
    client.on('error', drop);
    upstream.on('error', drop);
    client.on('close', drop);
    upstream.on('close', drop);
    client.pipe(upstream);
    upstream.pipe(client);
    if (cut) hold(pair);
  });
  const hold = ({ client, upstream }) => {
    client.pause();
    upstream.pause();
  };
  const release = ({ client, upstream }) => {
    client.resume();
    upstream.resume();
  };
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    cut() {
      cut = true;
      for (const p of pairs) hold(p);
    },
    restore() {
      cut = false;
      for (const p of pairs) release(p);
    },
    close: () =>
      new Promise((ok) => {
        for (const p of pairs) {
          p.client.destroy();
          p.upstream.destroy();
        }
        server.close(ok);
      }),
  };
}
