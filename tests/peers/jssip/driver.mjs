// Drives one JsSIP user agent in headless Chromium for the SIP peer tests.
//   node driver.mjs WS_URL USER PASSWORD
// Prints one JSON event per line on stdout ({"ev": ...}); reads commands, one
// per line, on stdin: "call NUMBER", "answer", "hangup", "cancel", "hold",
// "unhold", "message NUMBER TEXT", "info TEXT", "quit".
import { chromium } from 'playwright-core';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [, , wsUrl, user, password] = process.argv;
const emit = (ev) => process.stdout.write(JSON.stringify(ev) + '\n');

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--headless=new',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--allow-loopback-in-peer-connection',
    '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    // The intercepted page has no address of its own; let it reach the
    // proxy on loopback.
    '--disable-features=LocalNetworkAccessChecks,BlockInsecurePrivateNetworkRequests,PrivateNetworkAccessSendPreflights',
  ],
});
const page = await browser.newPage();
page.on('console', (m) => process.stderr.write(`[page] ${m.text()}\n`));
page.on('pageerror', (e) => process.stderr.write(`[page error] ${e}\n`));
await page.exposeFunction('report', emit);
// A page of localhost: a secure context, so getUserMedia exists. It is
// answered here, never fetched.
await page.route('http://localhost/peer.html', (route) =>
  route.fulfill({ contentType: 'text/html', body: '<!doctype html><html><body>JsSIP peer</body></html>' }));
await page.goto('http://localhost/peer.html');
await page.addScriptTag({ path: path.join(here, 'build', 'jssip.js') });

if (process.env.MEASURE_REGISTER) {
  // Start-to-registered time of fresh JsSIP agents, measured in the page.
  const runs = Number(process.env.MEASURE_REGISTER);
  const times = await page.evaluate(async ({ wsUrl, user, password, runs }) => {
    const out = [];
    for (let i = 0; i < runs; ++i) {
      const ua = new JsSIP.UA({ sockets: [new JsSIP.WebSocketInterface(wsUrl)],
        uri: `sip:${user}@127.0.0.1:5071`, password, register: true });
      const t0 = performance.now();
      await new Promise((resolve, reject) => {
        ua.on('registered', resolve);
        ua.on('registrationFailed', reject);
        ua.start();
      });
      out.push(performance.now() - t0);
      ua.stop();
      await new Promise((r) => setTimeout(r, 50));
    }
    return out;
  }, { wsUrl, user, password, runs });
  times.sort((a, b) => a - b);
  console.log(`JsSIP ${wsUrl}: median ${times[Math.floor(times.length / 2)].toFixed(1)} ms, ` +
    `min ${times[0].toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms over ${runs} runs`);
  await browser.close();
  process.exit(0);
}

if (process.env.SIP_TRACE) await page.evaluate(() => JsSIP.debug.enable('JsSIP:*'));

await page.evaluate(({ wsUrl, user, password }) => {
  const socket = new JsSIP.WebSocketInterface(wsUrl);
  const ua = new JsSIP.UA({
    sockets: [socket],
    uri: `sip:${user}@127.0.0.1:5071`,
    password,
    register: true,
    session_timers: true,
  });
  const media = { mediaConstraints: { audio: true, video: false } };
  let session = null;
  const cause = (e) => ({ originator: e && e.originator, cause: e && e.cause,
    code: e && e.message && e.message.status_code });
  ua.on('registered', () => window.report({ ev: 'registered' }));
  ua.on('registrationFailed', (e) => window.report({ ev: 'registrationFailed', cause: e.cause }));
  ua.on('newRTCSession', ({ session: s, originator, request }) => {
    session = s;
    window.report({ ev: 'newSession', originator,
      xUniqueid: originator === 'remote' ? request.getHeader('X-Uniqueid') || null : null });
    for (const name of ['progress', 'accepted', 'confirmed', 'ended', 'failed']) {
      s.on(name, (e) => window.report({ ev: name, ...cause(e) }));
    }
    s.on('hold', (e) => window.report({ ev: 'hold', originator: e.originator }));
    s.on('unhold', (e) => window.report({ ev: 'unhold', originator: e.originator }));
    s.on('newInfo', (e) => {
      if (e.originator === 'remote') window.report({ ev: 'info', body: e.request.body });
    });
  });
  ua.on('newMessage', (e) => {
    if (e.originator === 'remote') window.report({ ev: 'message', body: e.request.body });
  });
  window.command = (line) => {
    const [cmd, ...rest] = line.trim().split(' ');
    const target = (n) => `sip:${n}@127.0.0.1:5071`;
    switch (cmd) {
      case 'call': ua.call(target(rest[0]), media); break;
      case 'answer': session && session.answer(media); break;
      case 'hangup': case 'cancel': session && session.terminate(); break;
      case 'hold': session && session.hold(); break;
      case 'unhold': session && session.unhold(); break;
      case 'message': ua.sendMessage(target(rest[0]), rest.slice(1).join(' ')); break;
      case 'info': session && session.sendInfo('text/plain', rest.join(' ')); break;
      default: break;
    }
  };
  ua.start();
}, { wsUrl, user, password });

const rl = readline.createInterface({ input: process.stdin });
for await (const line of rl) {
  if (line.trim() === 'quit') break;
  await page.evaluate((l) => window.command(l), line).catch((e) => process.stderr.write(`${e}\n`));
}
await browser.close();
