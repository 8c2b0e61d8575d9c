// Debian's Chromium driven by playwright-core (from the test peer's npm
// install; no browser download), showing the bench page. Loopback only.
const { chromium } = require('../../tests/peers/webrtc/node_modules/playwright-core');
const fs = require('fs');
const path = require('path');

const executablePath = process.env.TELVOY_CHROMIUM || '/usr/bin/chromium';
const html = fs.readFileSync(path.join(__dirname, 'bench_page.html'), 'utf8');
const args = ['--no-sandbox', '--allow-loopback-in-peer-connection', '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required',
  '--disable-features=WebRtcHideLocalIpsWithMdns', '--disable-gpu'];
// The page sends its microphone (so the browser's audio processing runs, on
// by default as ours is): a fake capture playing a steady tone from a file.
if (process.env.TELVOY_BENCH_TONE) args.push(`--use-file-for-fake-audio-capture=${process.env.TELVOY_BENCH_TONE}`);

// A browser with its own profile folder `dir` (so its processes can be found).
async function launch(dir) {
  const ctx = await chromium.launchPersistentContext(dir, { executablePath, headless: true, args, permissions: ['microphone'] });
  const page = ctx.pages()[0] || await ctx.newPage();
  const tag = path.basename(dir);
  page.on('console', (m) => { if (process.env.TELVOY_BENCH_TRACE) process.stderr.write(`page ${tag}: ${m.text()}\n`); });
  await page.route('https://peer.test/', (r) => r.fulfill({ contentType: 'text/html', body: html }));
  await page.goto('https://peer.test/');
  await page.evaluate((t) => { tracing = t; return setup(); }, !!process.env.TELVOY_BENCH_TRACE);
  return { ctx, page };
}

module.exports = { launch };
