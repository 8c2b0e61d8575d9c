// Drives one JsSIP user agent in headless Chromium for the SIP peer tests.
//   node driver.mjs WS_URL USER PASSWORD
// Prints one JSON event per line on stdout ({"ev": ...}); reads commands, one
// per line, on stdin: "call NUMBER [UNIQUEID]" (UNIQUEID: the INVITE's
// X-Uniqueid, as the PBX marks the calls it reports), "answer", "hangup", "cancel", "hold",
// "unhold", "message NUMBER TEXT", "info TEXT", "progress CODE" (a
// provisional answer without SDP), "reject CODE", "dtmf DIGITS", "heard"
// (reports the strongest frequency of the far side's audio), "refer NUMBER",
// "rejectRefers on|off", "codecs NAME|all" (offers carry only that audio
// codec, with telephone-event at its rate), "dtmf2833 DIGITS" (RFC 4733
// events on the media), "stopSending" (the call's audio sender goes on
// without a track: no more RTP from this side), "reinviteMid MID" (a re-INVITE
// whose SDP is the session's own with its m-section renamed MID, the browser's
// media untouched; {"ev": "reinviteAnswered", code} tells the answer),
// "restartIce" (a re-offer with new ICE credentials; {"ev": "renegotiated"}
// once answered), "refuseReinvite CODE" (the next re-INVITE that comes is
// answered CODE before its SDP reaches the browser's media; {"ev":
// "refusingReinvite"} once set, {"ev": "reinviteRefused", code} once done),
// "quit".
// JSSIP_URI_USER=NAME registers the agent under that address (e.g. a number
// with its "+", as a caller dials it) while it still signs in as USER.
// JSSIP_TONE=HZ sends a sine of that frequency instead of the fake
// microphone; JSSIP_PC_CONFIG (JSON) is the peer-connection configuration of
// calls and answers; JSSIP_FIRST_SOUND=1 reports {"ev": "firstSound", t} at the
// first decoded far-side audio that is not silence, as the browser hands it
// to the track's sinks (benches), and {"ev": "dialing", t} as a call starts.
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
    '--autoplay-policy=no-user-gesture-required',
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

const tone = Number(process.env.JSSIP_TONE || 0);
const pcConfig = process.env.JSSIP_PC_CONFIG ? JSON.parse(process.env.JSSIP_PC_CONFIG) : null;
const timeSound = process.env.JSSIP_FIRST_SOUND === '1';
const uriUser = process.env.JSSIP_URI_USER || user;
await page.evaluate(async ({ wsUrl, user, uriUser, password, tone, pcConfig, timeSound }) => {
  const socket = new JsSIP.WebSocketInterface(wsUrl);
  const ua = new JsSIP.UA({
    sockets: [socket],
    uri: `sip:${uriUser}@127.0.0.1:5071`,
    authorization_user: user,
    password,
    register: true,
    session_timers: true,
  });
  const now = () => performance.timeOrigin + performance.now();
  // A sine instead of the fake microphone, so the far side can tell it.
  let ctx = null, toneStream = null;
  if (tone) {
    ctx = new AudioContext();
    await ctx.resume();
    const osc = ctx.createOscillator();
    osc.frequency.value = tone;
    const gain = ctx.createGain();
    gain.gain.value = 0.3;
    const dest = ctx.createMediaStreamDestination();
    osc.connect(gain).connect(dest);
    osc.start();
    toneStream = dest.stream;
  }
  const media = () => {
    const o = { mediaConstraints: { audio: true, video: false } };
    if (toneStream) o.mediaStream = toneStream.clone();
    if (pcConfig) o.pcConfig = pcConfig;
    return o;
  };
  let analyser = null;
  const listen = (pc) => {
    pc.addEventListener('track', (e) => {
      if (!ctx) ctx = new AudioContext();
      const stream = e.streams[0] || new MediaStream([e.track]);
      // Remote audio only flows into Web Audio while a media element plays it.
      const el = new Audio();
      el.srcObject = stream;
      el.muted = true;
      el.play().catch(() => {});
      const src = ctx.createMediaStreamSource(stream);
      analyser = ctx.createAnalyser();
      analyser.fftSize = 8192;
      analyser.smoothingTimeConstant = 0; // each reading is about now
      src.connect(analyser);
      if (timeSound) watchFirstSound(e.track);
    });
  };
  // The decoded audio chunk by chunk as the track's sinks get it; the time is
  // taken as the first chunk that is not silence arrives.
  const watchFirstSound = (track) => {
    const reader = new MediaStreamTrackProcessor({ track }).readable.getReader();
    (async () => {
      for (;;) {
        const { value, done } = await reader.read();
        if (done) return;
        const t = now();
        const buf = new Float32Array(value.numberOfFrames);
        value.copyTo(buf, { planeIndex: 0, format: 'f32-planar' });
        value.close();
        if (buf.some((x) => Math.abs(x) > 1e-3)) {
          window.report({ ev: 'firstSound', t });
          reader.cancel();
          return;
        }
      }
    })();
  };
  const heard = () => {
    if (!analyser) return { hz: 0, db: -200 };
    const bins = new Float32Array(analyser.frequencyBinCount);
    analyser.getFloatFrequencyData(bins);
    let best = 1;
    for (let i = 1; i < bins.length; i++) if (bins[i] > bins[best]) best = i;
    // Silence reads -Infinity, which JSON cannot carry.
    return { hz: best * ctx.sampleRate / analyser.fftSize, db: Number.isFinite(bins[best]) ? bins[best] : -200 };
  };
  let session = null;
  const live = [];
  // The audio formats of local offers cut down to one codec.
  let onlyCodec = null;
  const keepCodec = (sdp, name) => {
    const lines = sdp.split('\r\n');
    const rate = {};
    const names = {};
    for (const l of lines) {
      const m = /^a=rtpmap:(\d+) ([^/]+)\/(\d+)/.exec(l);
      if (m) { names[m[1]] = m[2].toLowerCase(); rate[m[1]] = m[3]; }
    }
    const codecPt = Object.keys(names).find((pt) => names[pt] === name.toLowerCase());
    if (!codecPt) return sdp;
    const keep = new Set([codecPt, ...Object.keys(names).filter(
      (pt) => names[pt] === 'telephone-event' && rate[pt] === rate[codecPt])]);
    const kept = (l) => {
      const m = /^a=(rtpmap|fmtp|rtcp-fb):(\d+)/.exec(l);
      return !m || keep.has(m[2]);
    };
    return lines.map((l) => {
      if (!l.startsWith('m=audio ')) return l;
      const parts = l.split(' ');
      return [...parts.slice(0, 3), ...parts.slice(3).filter((pt) => keep.has(pt))].join(' ');
    }).filter(kept).join('\r\n');
  };
  let rejectRefers = false;
  let refuseReinvite = 0;
  const cause = (e) => ({ originator: e && e.originator, cause: e && e.cause,
    code: e && e.message && e.message.status_code });
  ua.on('registered', () => window.report({ ev: 'registered' }));
  ua.on('registrationFailed', (e) => window.report({ ev: 'registrationFailed', cause: e.cause }));
  ua.on('newRTCSession', ({ session: s, originator, request }) => {
    session = s;
    live.push(s);
    const remote = originator === 'remote';
    window.report({ ev: 'newSession', originator, t: now(), callId: request.call_id,
      xUniqueid: remote ? request.getHeader('X-Uniqueid') || null : null,
      xSpyUnique: remote ? request.getHeader('X-spy-unique') || null : null,
      ruser: request.ruri ? request.ruri.user : null, touser: request.to ? request.to.uri.user : null,
      from: remote ? request.from.uri.user : null,
      replaces: remote ? request.getHeader('Replaces') || null : null,
      sdp: remote ? request.body || null : null });
    if (s.connection) listen(s.connection);
    s.on('sdp', (e) => {
      if (onlyCodec && e.originator === 'local' && e.type === 'offer') e.sdp = keepCodec(e.sdp, onlyCodec);
    });
    // The call taking over a dialog (INVITE with Replaces) is answered at
    // once, as a phone does.
    if (remote && request.getHeader('Replaces')) setTimeout(() => s.answer(media()), 0);
    s.on('peerconnection', (e) => listen(e.peerconnection));
    for (const name of ['progress', 'accepted', 'confirmed', 'ended', 'failed']) {
      s.on(name, (e) => window.report({ ev: name, t: now(), ...cause(e) }));
    }
    for (const name of ['ended', 'failed']) {
      s.on(name, () => {
        live.splice(live.indexOf(s), 1);
        if (session === s) session = live.length ? live[live.length - 1] : null;
      });
    }
    s.on('reinvite', (e) => {
      if (!refuseReinvite) return;
      const code = refuseReinvite;
      refuseReinvite = 0;
      e.reject({ status_code: code });
      window.report({ ev: 'reinviteRefused', code });
    });
    s.on('hold', (e) => window.report({ ev: 'hold', originator: e.originator }));
    s.on('unhold', (e) => window.report({ ev: 'unhold', originator: e.originator }));
    // A re-INVITE the page answers with 2xx (the dialog follows its Contact
    // from then on): its answer was made. A refused one is not reported
    // (JsSIP calls the event's own callback after a 488 too).
    let reoffered = false;
    s.on('reinvite', () => { reoffered = true; });
    s.on('sdp', (e) => {
      if (reoffered && e.originator === 'local' && e.type === 'answer') {
        reoffered = false;
        window.report({ ev: 'reinvited' });
      }
    });
    s.on('newInfo', (e) => {
      if (e.originator === 'remote') window.report({ ev: 'info', contentType: e.request.getHeader('Content-Type'), body: e.request.body });
    });
    s.on('newDTMF', (e) => {
      if (e.originator === 'remote') window.report({ ev: 'dtmf', tone: e.dtmf.tone });
    });
    s.on('refer', (e) => {
      window.report({ ev: 'refer', referTo: e.request.getHeader('Refer-To'),
        referredBy: e.request.getHeader('Referred-By') || null });
      if (rejectRefers) e.reject();
      else e.accept(() => {}, media());
    });
    // The attended transfer's INVITE with Replaces: taken at once.
    s.on('replaces', (e) => {
      window.report({ ev: 'replaces' });
      e.accept();
    });
  });
  ua.on('newMessage', (e) => {
    if (e.originator === 'remote') window.report({ ev: 'message', body: e.request.body });
  });
  window.command = (line) => {
    const [cmd, ...rest] = line.trim().split(' ');
    const target = (n) => `sip:${n}@127.0.0.1:5071`;
    switch (cmd) {
      case 'call':
        if (timeSound) window.report({ ev: 'dialing', t: now() });
        ua.call(target(rest[0]), rest[1] ? { ...media(), extraHeaders: [`X-Uniqueid: ${rest[1]}`] } : media());
        break;
      case 'answer':
        if (session) {
          window.report({ ev: 'answering', t: now(), callId: session._request && session._request.call_id });
          session.answer(media());
        }
        break;
      case 'hangup': case 'cancel': session && session.terminate(); break;
      case 'reject': session && session.terminate({ status_code: Number(rest[0] || 486) }); break;
      case 'progress':
        // A provisional answer without SDP from the ringing side.
        if (session && session._request) session._request.reply(Number(rest[0] || 183), null, [`Contact: ${session._contact}`]);
        break;
      case 'hold': session && session.hold(); break;
      case 'unhold': session && session.unhold(); break;
      case 'message': ua.sendMessage(target(rest[0]), rest.slice(1).join(' ')); break;
      case 'info': session && session.sendInfo('text/plain', rest.join(' ')); break;
      case 'dtmf': session && session.sendDTMF(rest[0], { transportType: 'INFO' }); break;
      case 'dtmf2833': session && session.sendDTMF(rest[0], { transportType: 'RFC2833' }); break;
      case 'stopSending':
        if (session && session.connection) session.connection.getSenders().forEach((s) => s.replaceTrack(null));
        break;
      case 'reinviteMid': {
        if (!session || !session.connection || !session.connection.localDescription) break;
        const mid = rest[0];
        const body = session.connection.localDescription.sdp
          .replace(/^a=mid:.*$/mg, `a=mid:${mid}`)
          .replace(/^a=group:BUNDLE .*$/mg, `a=group:BUNDLE ${mid}`)
          .replace(/^(o=\S+ \S+ )(\d+)/m, (m, head, v) => head + (BigInt(v) + 1n));
        const s = session;
        s.sendRequest('INVITE', {
          extraHeaders: [`Contact: ${s._contact}`, 'Content-Type: application/sdp'],
          body,
          eventHandlers: {
            onSuccessResponse: (r) => {
              s.sendRequest('ACK');
              window.report({ ev: 'reinviteAnswered', code: r.status_code });
            },
            onErrorResponse: (r) => window.report({ ev: 'reinviteAnswered', code: r.status_code }),
          },
        });
        break;
      }
      case 'restartIce':
        if (session) {
          session.renegotiate({ rtcOfferConstraints: { iceRestart: true } },
            () => window.report({ ev: 'renegotiated' }));
        }
        break;
      case 'codecs': onlyCodec = rest[0] === 'all' ? null : rest[0]; break;
      case 'refer': session && session.refer(target(rest[0])); break;
      case 'rejectRefers': rejectRefers = rest[0] === 'on'; break;
      case 'refuseReinvite':
        refuseReinvite = Number(rest[0] || 488);
        window.report({ ev: 'refusingReinvite', code: refuseReinvite });
        break;
      case 'heard': window.report({ ev: 'heard', ...heard() }); break;
      case 'sessions': window.report({ ev: 'sessions', live: live.length }); break;
      default: break;
    }
  };
  ua.start();
}, { wsUrl, user, uriUser, password, tone, pcConfig, timeSound });

const rl = readline.createInterface({ input: process.stdin });
for await (const line of rl) {
  if (line.trim() === 'quit') break;
  await page.evaluate((l) => window.command(l), line).catch((e) => process.stderr.write(`${e}\n`));
}
await browser.close();
