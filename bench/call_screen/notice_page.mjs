// A JsSIP page in headless Chromium that shows a notice for each incoming
// call, as a browser softphone does, and never answers.
//   node notice_page.mjs WS_URL USER PASSWORD
// Prints one JSON event per line: {"ev": "registered"}, and for each incoming
// call {"ev": "notice", "callId", "t"}: t is when the frame that first shows
// the notice was painted (the task after the frame's animation callbacks),
// in wall-clock seconds, as Kamailio stamps its INVITEs. "quit" on stdin ends it.
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const peer = path.join(root, 'tests/peers/jssip');
// playwright-core of the JsSIP test peer's npm install (no browser download).
const { chromium } = createRequire(path.join(peer, 'package.json'))('playwright-core');
const [, , wsUrl, user, password] = process.argv;
const emit = (ev) => process.stdout.write(JSON.stringify(ev) + '\n');

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    '--disable-features=LocalNetworkAccessChecks,BlockInsecurePrivateNetworkRequests,PrivateNetworkAccessSendPreflights'],
});
const page = await browser.newPage();
page.on('pageerror', (e) => process.stderr.write(`[page error] ${e}\n`));
await page.exposeFunction('report', emit);
await page.route('http://localhost/phone.html', (route) => route.fulfill({
  contentType: 'text/html',
  body: '<!doctype html><html><body style="font: 16px sans-serif"><div id="calls"></div></body></html>',
}));
await page.goto('http://localhost/phone.html');
await page.addScriptTag({ path: path.join(peer, 'build', 'jssip.js') });
await page.evaluate(({ wsUrl, user, password }) => {
  const ua = new JsSIP.UA({ sockets: [new JsSIP.WebSocketInterface(wsUrl)], uri: `sip:${user}@127.0.0.1:5071`,
    password, register: true });
  const wall = () => (performance.timeOrigin + performance.now()) / 1000;
  ua.on('registered', () => window.report({ ev: 'registered' }));
  ua.on('newRTCSession', ({ session, originator, request }) => {
    if (originator !== 'remote') return;
    const notice = document.createElement('div');
    notice.style.cssText = 'padding: 12px; background: #2f80ed; color: white';
    notice.textContent = `Incoming call from ${request.from.display_name || request.from.uri.user}`;
    document.getElementById('calls').appendChild(notice);
    // The frame with the notice is painted after its animation callbacks
    // ran; the first task after them sees it done.
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.report({ ev: 'notice', callId: request.call_id, t: wall() });
      channel.port2.postMessage(null);
    });
    for (const name of ['ended', 'failed']) session.on(name, () => notice.remove());
  });
  ua.start();
}, { wsUrl, user, password });

for await (const line of readline.createInterface({ input: process.stdin })) {
  if (line.trim() === 'quit') break;
}
await browser.close();
