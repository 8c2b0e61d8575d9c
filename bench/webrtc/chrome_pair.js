// The same call with Chromium on both sides, for the whole-process
// comparison. Measures side A (the offerer): CPU seconds and peak RSS of all
// of its browser's processes, and the time from applying the answer to the
// first decoded audio. Prints one JSON line.
const { chromium } = require('../../tests/peers/webrtc/node_modules/playwright-core');
const fs = require('fs');
const os = require('os');
const path = require('path');

const seconds = Number(process.argv[2] || 60);
const executablePath = process.env.TELVOY_CHROMIUM || '/usr/bin/chromium';
const html = fs.readFileSync(path.join(__dirname, '../../tests/peers/webrtc/page.html'), 'utf8');
const args = ['--no-sandbox', '--allow-loopback-in-peer-connection', '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required',
  '--disable-features=WebRtcHideLocalIpsWithMdns', '--disable-gpu'];
const tick = os.constants ? 100 : 100; // USER_HZ on Linux

async function side(dir) {
  const ctx = await chromium.launchPersistentContext(dir, { executablePath, headless: true, args, permissions: ['microphone'] });
  const page = ctx.pages()[0] || await ctx.newPage();
  await page.route('https://peer.test/', (r) => r.fulfill({ contentType: 'text/html', body: html }));
  await page.goto('https://peer.test/');
  await page.evaluate(() => setup());
  return { ctx, page };
}

function procs() {
  const out = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
      // Proportional set size: shared pages counted once across the processes.
      let rss;
      try {
        rss = Number((fs.readFileSync(`/proc/${name}/smaps_rollup`, 'utf8').match(/Pss:\s+(\d+)/) || [0, 0])[1]);
      } catch {
        rss = Number((fs.readFileSync(`/proc/${name}/status`, 'utf8').match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
      }
      out.push({ pid: Number(name), ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick, cmd, rss });
    } catch { /* gone */ }
  }
  return out;
}

// The browser whose profile is `dir`, and every process below it.
function tree(dir) {
  const all = procs();
  const roots = all.filter((p) => p.cmd.includes(dir) && !p.cmd.includes('--type='));
  const ids = new Set(roots.map((p) => p.pid));
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of all) if (!ids.has(p.pid) && ids.has(p.ppid)) { ids.add(p.pid); grew = true; }
  }
  return all.filter((p) => ids.has(p.pid));
}

(async () => {
  const dirA = fs.mkdtempSync(path.join(os.tmpdir(), 'telvoy-bench-a-'));
  const dirB = fs.mkdtempSync(path.join(os.tmpdir(), 'telvoy-bench-b-'));
  const a = await side(dirA);
  const b = await side(dirB);
  const offer = await a.page.evaluate(() => makeOffer());
  const answer = await b.page.evaluate((s) => answerOffer(s), offer);
  const firstAudioMs = await a.page.evaluate(async (s) => {
    const t0 = performance.now();
    await acceptAnswer(s);
    for (;;) {
      const stats = await pc.getStats();
      let samples = 0;
      stats.forEach((r) => { if (r.type === 'inbound-rtp' && r.kind === 'audio') samples = r.totalSamplesReceived || 0; });
      if (samples > 0) return performance.now() - t0;
      if (performance.now() - t0 > 20000) return -1;
      await new Promise((r) => setTimeout(r, 5));
    }
  }, answer);
  let peakRss = 0;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    peakRss = Math.max(peakRss, tree(dirA).reduce((s, p) => s + p.rss, 0));
    await new Promise((r) => setTimeout(r, 500));
  }
  const cpu = tree(dirA).reduce((s, p) => s + p.cpu, 0);
  console.log(JSON.stringify({ side: 'chromium', seconds, cpuSeconds: cpu, peakRssMiB: peakRss / 1024, firstAudioMs }));
  await a.ctx.close();
  await b.ctx.close();
  fs.rmSync(dirA, { recursive: true, force: true });
  fs.rmSync(dirB, { recursive: true, force: true });
})().catch((e) => { console.error(e); process.exit(1); });
