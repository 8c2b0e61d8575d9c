// The Chromium side of our bench call. One JSON command per line on stdin,
// one JSON line back on stdout:
//   {"cmd":"answer","sdp"} -> {"sdp"} (a fresh peer connection each time)
//   {"cmd":"quit"}
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { launch } = require('./chrome');

(async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'telvoy-bench-peer-'));
  const { ctx, page } = await launch(dir);
  const reply = (o) => process.stdout.write(JSON.stringify(o) + '\n');
  reply({ ready: true });
  const rl = readline.createInterface({ input: process.stdin });
  for await (const line of rl) {
    let msg;
    try { msg = JSON.parse(line); } catch { continue; }
    try {
      if (msg.cmd === 'answer') reply({ sdp: await page.evaluate((s) => answerOffer(s), msg.sdp) });
      else if (msg.cmd === 'quit') break;
      else reply({ error: 'unknown command' });
    } catch (e) {
      reply({ error: String(e) });
    }
  }
  await ctx.close();
  fs.rmSync(dir, { recursive: true, force: true });
})().catch((e) => {
  process.stdout.write(JSON.stringify({ error: String(e) }) + '\n');
  process.exit(1);
});
