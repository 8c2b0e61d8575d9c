// Drives Chromium as a WebRTC peer for the media tests. Reads one JSON
// command per line on stdin and answers one JSON line on stdout:
//   {"cmd":"offer"} -> {"sdp"}   {"cmd":"answer","sdp"} -> {"sdp"}
//   {"cmd":"setAnswer","sdp"} -> {"ok"}   {"cmd":"heard"} -> {"hz","db"}
//   {"cmd":"quit"}
// Chromium is Debian's (no browser download); only loopback is used.
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const executablePath = process.env.TELVOY_CHROMIUM || '/usr/bin/chromium';

async function main() {
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: [
      '--no-sandbox',
      '--allow-loopback-in-peer-connection',
      '--use-fake-device-for-media-stream',
      '--use-fake-ui-for-media-stream',
      '--autoplay-policy=no-user-gesture-required',
      '--disable-features=WebRtcHideLocalIpsWithMdns',
      '--disable-gpu',
    ],
  });
  const context = await browser.newContext({ permissions: ['microphone'] });
  const page = await context.newPage();
  const html = fs.readFileSync(path.join(__dirname, 'page.html'), 'utf8');
  // A secure origin without any network: the page is served from memory.
  await page.route('https://peer.test/', (route) => route.fulfill({ contentType: 'text/html', body: html }));
  await page.goto('https://peer.test/');
  await page.evaluate(() => setup());
  const reply = (o) => process.stdout.write(JSON.stringify(o) + '\n');
  reply({ ready: true, pid: browser.process ? browser.process().pid : 0 });
  const rl = readline.createInterface({ input: process.stdin });
  for await (const line of rl) {
    let msg;
    try { msg = JSON.parse(line); } catch { continue; }
    try {
      if (msg.cmd === 'offer') reply({ sdp: await page.evaluate(() => makeOffer()) });
      else if (msg.cmd === 'answer') reply({ sdp: await page.evaluate((s) => answerOffer(s), msg.sdp) });
      else if (msg.cmd === 'setAnswer') reply({ ok: await page.evaluate((s) => acceptAnswer(s), msg.sdp) });
      else if (msg.cmd === 'heard') reply(await page.evaluate(() => heard()));
      else if (msg.cmd === 'quit') break;
      else reply({ error: 'unknown command' });
    } catch (e) {
      reply({ error: String(e) });
    }
  }
  await browser.close();
}

main().catch((e) => {
  process.stdout.write(JSON.stringify({ error: String(e) }) + '\n');
  process.exit(1);
});
