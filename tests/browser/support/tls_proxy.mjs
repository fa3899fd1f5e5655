// What the tests behind a TLS proxy share: a throwaway certificate authority and a certificate it
// signs for the loopback addresses, made with openssl at test time; nginx run in the foreground
// on a configuration from deploy/ with the test's ports, certificate and upstreams put in; the
// key's SPKI hash that Chromium is told to accept (for that browser only); free ports.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createConnection, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo } from './harness.mjs';

export function freePort(host = '127.0.0.1') {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, host, () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

function openssl(args, cwd) {
  execFileSync('openssl', args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
}

// A CA and a server certificate for 127.0.0.1, ::1 and localhost, in a fresh directory.
export function makeCertificates() {
  const dir = mkdtempSync(join(tmpdir(), 'pilorin-tls-'));
  writeFileSync(join(dir, 'server.ext'),
    'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' +
    'subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n');
  openssl(['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-keyout', 'ca.key',
    '-out', 'ca.crt', '-days', '2', '-subj', '/CN=Pilorin test CA'], dir);
  openssl(['req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-keyout', 'server.key',
    '-out', 'server.csr', '-subj', '/CN=localhost'], dir);
  openssl(['x509', '-req', '-in', 'server.csr', '-CA', 'ca.crt', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2',
    '-extfile', 'server.ext', '-out', 'server.crt'], dir);
  // Chromium accepts a certificate whose key has this SHA-256 SPKI hash.
  const pub = execFileSync('openssl', ['x509', '-pubkey', '-noout', '-in', join(dir, 'server.crt')]);
  const der = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'der'], { input: pub });
  const spki = execFileSync('openssl', ['dgst', '-sha256', '-binary'], { input: der }).toString('base64');
  return {
    dir,
    ca: readFileSync(join(dir, 'ca.crt')),
    cert: join(dir, 'server.crt'),
    key: join(dir, 'server.key'),
    chromiumArgs: [`--ignore-certificate-errors-spki-list=${spki}`],
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// A deploy/ configuration with the test's values put in: `replace` maps each text of the file
// to its stand-in, and every one must be found.
export function deployConfig(file, replace) {
  let text = readFileSync(join(repo, 'deploy', file), 'utf8');
  for (const [from, to] of replace) {
    if (!text.includes(from)) throw new Error(`deploy/${file} no longer holds ${JSON.stringify(from)}`);
    text = text.split(from).join(to);
  }
  return text;
}

function answers(port, host = '127.0.0.1') {
  return new Promise((ok) => {
    const c = createConnection({ host, port });
    c.once('connect', () => {
      c.end();
      ok(true);
    });
    c.once('error', () => ok(false));
  });
}

// nginx in the foreground (one process, as the test's user) with `site` in its http block;
// `httpExtra` goes there too. Resolves once it takes connections on `port`.
export async function startNginx({ site, httpExtra = '', port, files = {} }) {
  const dir = mkdtempSync(join(tmpdir(), 'pilorin-nginx-'));
  mkdirSync(join(dir, 'tmp'));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  writeFileSync(join(dir, 'site.conf'), site);
  const t = join(dir, 'tmp');
  writeFileSync(join(dir, 'nginx.conf'), `daemon off;
master_process off;
pid ${dir}/nginx.pid;
error_log ${dir}/error.log warn;
events { worker_connections 512; }
http {
  access_log off;
  client_body_temp_path ${t}/body;
  proxy_temp_path ${t}/proxy;
  fastcgi_temp_path ${t}/fastcgi;
  uwsgi_temp_path ${t}/uwsgi;
  scgi_temp_path ${t}/scgi;
  ${httpExtra}
  include ${dir}/site.conf;
}
`);
  execFileSync('nginx', ['-t', '-q', '-p', dir, '-c', join(dir, 'nginx.conf')], { stdio: ['ignore', 'pipe', 'pipe'] });
  const child = spawn('nginx', ['-p', dir, '-c', join(dir, 'nginx.conf')], { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (d) => (errors += d));
  const until = Date.now() + 5000;
  while (!(await answers(port))) {
    if (Date.now() > until || child.exitCode !== null) {
      let log = '';
      try { log = readFileSync(join(dir, 'error.log'), 'utf8'); } catch { /* none */ }
      throw new Error(`nginx did not start: ${errors} ${log}`);
    }
    await new Promise((r) => setTimeout(r, 25));
  }
  return {
    dir,
    errorLog: () => readFileSync(join(dir, 'error.log'), 'utf8'),
    stop: () => new Promise((ok) => {
      if (child.exitCode !== null) return ok();
      child.once('exit', () => {
        rmSync(dir, { recursive: true, force: true });
        ok();
      });
      child.kill('SIGQUIT');
    }),
  };
}
