// The same call with Chromium on both sides, for the whole-process
// comparison. Measures side A (the offerer): CPU seconds and peak RSS of all
// of its browser's processes over a call of `seconds` (and that memory at the
// end of every whole minute), then the time from
// applying the answer to the first decoded sound, over `trials` calls (the
// first is the long call's own). Prints one JSON line.
//   node chrome_pair.js [seconds] [trials]
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./chrome');

const seconds = Number(process.argv[2] || 60);
const trials = Math.max(1, Number(process.argv[3] || 1));
const tick = 100; // USER_HZ on Linux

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

async function oneCall(a, b) {
  const offer = await a.page.evaluate(() => makeOffer());
  const answer = await b.page.evaluate((s) => answerOffer(s), offer);
  return a.page.evaluate((s) => acceptAnswer(s), answer);
}

(async () => {
  const dirA = fs.mkdtempSync(path.join(os.tmpdir(), 'telvoy-bench-a-'));
  const dirB = fs.mkdtempSync(path.join(os.tmpdir(), 'telvoy-bench-b-'));
  const a = await launch(dirA);
  const b = await launch(dirB);
  // CPU over the call alone: the browser's launch and page set-up left out.
  const cpuStart = tree(dirA).reduce((s, p) => s + p.cpu, 0);
  const firstAudioMs = [await oneCall(a, b)];
  let peakRss = 0;
  // Memory at the end of every whole minute of the call, as on our side.
  const rssMiBByMinute = [];
  const start = Date.now();
  const end = start + seconds * 1000;
  while (Date.now() < end) {
    const rss = tree(dirA).reduce((s, p) => s + p.rss, 0);
    peakRss = Math.max(peakRss, rss);
    if (Date.now() >= start + (rssMiBByMinute.length + 1) * 60000) rssMiBByMinute.push(rss / 1024);
    await new Promise((r) => setTimeout(r, 500));
  }
  if (seconds >= (rssMiBByMinute.length + 1) * 60) rssMiBByMinute.push(tree(dirA).reduce((s, p) => s + p.rss, 0) / 1024);
  peakRss = Math.max(peakRss, tree(dirA).reduce((s, p) => s + p.rss, 0));
  const cpu = tree(dirA).reduce((s, p) => s + p.cpu, 0) - cpuStart;
  while (firstAudioMs.length < trials) {
    await new Promise((r) => setTimeout(r, 300));
    firstAudioMs.push(await oneCall(a, b));
  }
  console.log(JSON.stringify({ side: 'chromium', seconds, cpuSeconds: cpu, peakRssMiB: peakRss / 1024, rssMiBByMinute, firstAudioMs }));
  await a.ctx.close();
  await b.ctx.close();
  fs.rmSync(dirA, { recursive: true, force: true });
  fs.rmSync(dirB, { recursive: true, force: true });
})().catch((e) => { console.error(e); process.exit(1); });
