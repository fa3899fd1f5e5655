// Two pilorin-server nodes sharing one room directory in a real redis-server, each serving the
// page: a phone whose page came from node A creates a room, a phone whose page came from node B
// joins it by the number. Node B sends the second phone on to node A (another origin); both see
// each other in the waiting room.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createConnection, createServer } from 'node:net';
import { after, before, test } from 'node:test';
import { launchBrowser, startGameServer, waitForText } from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';
import { createRoomWhenAvailable, joinByNumber, openFriends, roomNumber } from './support/friends.mjs';

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

function answersPing(port) {
  return new Promise((ok) => {
    const c = createConnection({ host: '127.0.0.1', port });
    let reply = '';
    c.setTimeout(200, () => c.destroy());
    c.on('connect', () => c.write('PING\r\n'));
    c.on('data', (d) => {
      reply += d;
      if (reply.includes('+PONG')) {
        c.end();
        ok(true);
      }
    });
    c.on('error', () => ok(false));
    c.on('close', () => ok(reply.includes('+PONG')));
  });
}

// redis-server on a free loopback port, without persistence; stopped by its process.
async function startRedis() {
  const port = await freePort();
  const child = spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no',
    '--dir', '/tmp', '--loglevel', 'warning'], { stdio: 'ignore' });
  const until = Date.now() + 5000;
  while (!(await answersPing(port))) {
    if (Date.now() > until || child.exitCode !== null) throw new Error('redis-server did not start');
    await new Promise((r) => setTimeout(r, 50));
  }
  return { port, stop: () => new Promise((ok) => { child.once('exit', ok); child.kill('SIGKILL'); }) };
}

async function startNode(redisPort, id) {
  const port = await freePort();
  return startGameServer({ args: ['--port', String(port), '--threads', '2', '--redis', `127.0.0.1:${redisPort}`,
    '--node-url', `ws://127.0.0.1:${port}/rooms`, '--node-id', id, '--lease-ms', '300'] });
}

let redis;
let nodeA;
let nodeB;
let browser;
before(async () => {
  redis = await startRedis();
  nodeA = await startNode(redis.port, 'node-a');
  nodeB = await startNode(redis.port, 'node-b');
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await nodeA?.close();
  await nodeB?.close();
  await redis?.stop();
});

test('a phone from node A creates, a phone from node B joins by the number: both in the waiting room', async () => {
  assert.notEqual(nodeA.url, nodeB.url);
  const ann = await openFrontEnd(browser, nodeA, 'nodes-ann', { values: returningPlayer('Ann') });
  const bob = await openFrontEnd(browser, nodeB, 'nodes-bob', { values: returningPlayer('Bob') });
  const bobSockets = [];
  bob.page.on('websocket', (ws) => bobSockets.push(ws.url()));

  await openFriends(ann.page);
  await createRoomWhenAvailable(ann.page);
  const number = await roomNumber(ann.page);
  await waitForText(ann.page, '1.  Ann');

  await joinByNumber(bob.page, number);
  await waitForText(bob.page, 'Ann');
  await waitForText(bob.page, number);
  await waitForText(ann.page, '2.  Bob');
  const roomsOf = (node) => `${node.url.replace('http://', 'ws://')}rooms`;
  assert.deepEqual(bobSockets, [roomsOf(nodeB), roomsOf(nodeA)], 'on to the room\'s node, no other socket');

  assert.deepEqual(unexpectedProblems(ann), []);
  assert.deepEqual(unexpectedProblems(bob), []);
  await ann.ctx.close();
  await bob.ctx.close();
});
