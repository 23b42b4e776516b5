// The page in Debian's headless chromium, driven with puppeteer-core over the
// DevTools protocol (no browser downloaded), as node:test cases: the menu to a
// one-player match's result by touch, screenshots, no console error; a reload
// finds the coins earned; only a board chosen brings its pictures, only
// Chinese the Chinese font; a new version of the site reaches a player within
// one reload though the server lets the browser keep files for an hour; with
// the server gone, a reload starts from the service worker; with nothing to
// hear the audio output stops; the exit confirmation ends the game in a
// screen that says so; two pages play one online match through the game
// server. Every page runs under
// the headers of the site's _headers file (its Content-Security-Policy), and a
// violation of the policy fails the test. The bare emscripten page of
// build/web/bench/ (a GLFW window on WebGL 2 that clears once) is timed beside
// the game's first frame.
//
// Every step waits on the page's own state (what the game reports through
// Module.ccall("ff_web_…")), each wait for up to two minutes, so that a slow,
// loaded machine is only slow; the few fixed windows left are measurements
// (a still screen runs no frame for 2 s), not waits.
//
// Usage: node --test tests/web/browser_test.mjs   (FACEFOLD_SITE, FACEFOLD_SHOTS)
//        node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]
//        node tests/web/browser_test.mjs SITE_DIR SHOTS_DIR --first-frames N
//   SITE_DIR is the page's folder (build/web/site by default); the bare page
//   is served from the bench/ folder beside it. CHROMIUM=/usr/bin/chromium by
//   default; puppeteer-core comes from tests/web/node_modules (npm ci there,
//   as scripts/deps does). FACEFOLD_SERVER is the game server for the online
//   match between two pages (build/default/facefold-server by default; its
//   steps are skipped when there is none). Exit 0 when every test passed, 1 otherwise.
//        node tests/web/browser_test.mjs SITE_DIR SHOTS_DIR --idle S
//   --first-frames N only times N first visits of the game's page and of the
//   bare page, each in a fresh browser context, and a second visit of the
//   game's in the same context (through its service worker), and prints
//   their medians, the frame rate of the camera's travel to the table in a
//   one-player match, the idle page's CPU beside the bare page's, and the
//   downloads. --idle S only measures the idle page, over S seconds.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

const args = process.argv.slice(2);
const site = path.resolve(process.env.FACEFOLD_SITE || (args[0] && !args[0].startsWith("--") ? args[0] : "build/web/site"));
const bench = path.join(site, "..", "bench");
const shots = path.resolve(process.env.FACEFOLD_SHOTS || (args[1] && !args[1].startsWith("--") ? args[1] :
  path.join(site, "..", "..", "web-shots")));
fs.mkdirSync(shots, { recursive: true });
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const kPhone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// How long one wait on the page may take: generous, for a loaded two-core machine.
const kWaitMs = 120 * 1000;

// ---- a static server that can be switched off ----
// It serves the site as an ordinary static host would: every file may be kept
// by the browser for an hour (Cache-Control: max-age=3600, with an ETag and
// Last-Modified to revalidate), whatever the site's _headers says of caching;
// its other headers (the Content-Security-Policy and the rest) as _headers gives
// them. The bare page of bench/ gets no headers of the page's.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".svg": "image/svg+xml", ".css": "text/css", ".data": "application/octet-stream", ".ttc": "font/collection",
  ".ttf": "font/ttf" };
const served = []; // every path asked of the server, in order
const roots = { site }; // the site's folder: a test may put a new version in its place

// The rules of a _headers file: [pattern, {name: value}] in file order.
function readHeaders(folder) {
  const rules = [];
  const file = path.join(folder, "_headers");
  if (!fs.existsSync(file)) return rules;
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    if (!line.trim() || line.trim().startsWith("#")) continue;
    if (!/^\s/.test(line)) rules.push([line.trim(), {}]);
    else if (rules.length && line.includes(":")) {
      const at = line.indexOf(":");
      rules[rules.length - 1][1][line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  return rules;
}
function headersFor(rules, url) {
  const found = {};
  for (const [pattern, headers] of rules)
    if (pattern.endsWith("*") ? url.startsWith(pattern.slice(0, -1)) : url === pattern) Object.assign(found, headers);
  for (const name of Object.keys(found)) if (name.toLowerCase() === "cache-control") delete found[name];
  return found;
}
function serve() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, "http://x").pathname);
    served.push(url);
    const inBench = url.startsWith("/bench/");
    const root = inBench ? bench : roots.site;
    const file = path.join(root, inBench ? url.slice("/bench".length) : url, url.endsWith("/") ? "index.html" : "");
    const hidden = url.split("/").some((part) => part.startsWith("_") || part.startsWith("."));
    const headers = inBench ? {} : headersFor(readHeaders(roots.site), url);
    if (hidden || !file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, headers).end();
      return;
    }
    const stat = fs.statSync(file);
    const tag = `"${stat.mtimeMs.toString(16)}-${stat.size.toString(16)}"`;
    Object.assign(headers, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "max-age=3600", "ETag": tag, "Last-Modified": stat.mtime.toUTCString() });
    if (req.headers["if-none-match"] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// What a phone downloads, gzipped as a server would send it.
function downloads() {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  const kib = (n) => (n / 1024).toFixed(0) + " KiB";
  const code = gz("facefold.js") + gz("facefold.wasm");
  const first = code + ["index.html", "page.js", "page.css", "first.js", "first.data"].reduce((n, f) => n + gz(f), 0);
  const pkg = (name) => fs.existsSync(path.join(site, name + ".js")) ? gz(name + ".js") + gz(name + ".data") : 0;
  const each = (pattern, label) => fs.readdirSync(site).filter((f) => pattern.test(f)).sort()
    .map((f) => `${label} ${f.replace(pattern, "$1")} ${kib(pkg(f.slice(0, -3)))}`);
  return `download (gzipped): code (js + wasm) ${kib(code)}; before the first frame ${kib(first)} ` +
    `(${(first / 1048576).toFixed(2)} MiB); after it: table pictures ${kib(pkg("table"))}, ` +
    `later package (sounds) ${kib(pkg("later"))}; when chosen: ` +
    [...each(/^chars-(.*)\.js$/, "board"), ...each(/^glyphs-(.*)\.js$/, "glyph fields")].join(", ") +
    `, Chinese font ${kib(gz("fonts/wqy-microhei.ttc"))}`;
}

// ---- the browser, through puppeteer-core ----
const launch = () => puppeteer.launch({
  executablePath: chromium, pipe: true, headless: true, protocolTimeout: 5 * kWaitMs, defaultViewport: null,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
         "--autoplay-policy=no-user-gesture-required"],
});

// Polls `probe` (an async function) until it gives a truthy value, which it
// returns; a probe that throws (the page between two documents) counts as not
// yet. Fails, naming `what` and the last error, after `ms`.
async function until(what, probe, ms = kWaitMs) {
  const end = Date.now() + ms;
  let last = null;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
      last = null;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end)
      throw new Error(`timed out after ${ms / 1000} s waiting for ${what}${last ? ` (last: ${last.message})` : ""}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const call = (fn, type, ...values) =>
  `Module.ccall(${JSON.stringify(fn)}, ${JSON.stringify(type)}, ${JSON.stringify(values.map((v) => typeof v))}, ${JSON.stringify(values)})`;
// True once the page's loop has stopped asking for frames (nothing moves): it
// runs no frame in a quarter of a second. A screen that keeps moving never is.
const settled = `new Promise((done) => { const ran = () => ${call("ff_web_frames", "number", 0)};
  const before = ran(); setTimeout(() => done(ran() === before), 250); })`;

// Like `settled`, over a quiet window of `ms` milliseconds.
const settledFor = (ms) => `new Promise((done) => { const ran = () => ${call("ff_web_frames", "number", 0)};
  const before = ran(); setTimeout(() => done(ran() === before), ${ms}); })`;

class Tab {
  // A page in the default context, or in `context` (a browser context of its
  // own: no storage, cache or service worker shared).
  static async open(browser, problems, context = undefined) {
    const page = await (context || browser.defaultBrowserContext()).newPage();
    const tab = new Tab(page, problems);
    tab.cdp = await page.createCDPSession();
    await tab.cdp.send("Log.enable");
    tab.cdp.on("Log.entryAdded", ({ entry }) => {
      if (entry.level === "error" && !tab.quietNetwork && !tab.breachExpected && !/favicon\.ico$/.test(entry.url || ""))
        problems.push("browser error: " + entry.text + " " + (entry.url || ""));
    });
    // The page's own console and exceptions, straight from the protocol:
    // puppeteer's console event also carries the browser's log, which the
    // listener above filters.
    await tab.cdp.send("Runtime.enable");
    tab.cdp.on("Runtime.consoleAPICalled", ({ type, args }) => {
      const text = args.map((a) => a.value ?? a.description ?? "").join(" ");
      tab.lines.push(text);
      if (type === "error" || type === "assert") problems.push("console error: " + text);
    });
    tab.cdp.on("Runtime.exceptionThrown", ({ exceptionDetails }) =>
      problems.push("exception: " + (exceptionDetails.exception?.description || exceptionDetails.text)));
    await tab.phone(kPhone);
    // Every page tells the test of each breach of its Content-Security-Policy.
    await page.exposeFunction("facefoldTestViolation", (payload) => {
      tab.violations.push(payload);
      if (!tab.breachExpected) problems.push("Content-Security-Policy violation: " + payload);
    });
    await page.evaluateOnNewDocument(`document.addEventListener("securitypolicyviolation",
      (e) => facefoldTestViolation(e.effectiveDirective + " refused " + (e.blockedURI || "inline") + " at " +
                                   e.sourceFile + ":" + e.lineNumber));`);
    return tab;
  }
  constructor(page, problems) {
    this.page = page;
    this.problems = problems;
    this.lines = []; // the console's lines
    this.violations = []; // breaches of the page's Content-Security-Policy
    this.breachExpected = false; // a probe of the policy is under way
    this.quietNetwork = false; // the server is gone on purpose
  }
  async phone(metrics) {
    await this.page.setViewport(metrics);
    await this.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }
  eval(expression) { return this.page.evaluate(expression); }
  until(what, expression, ms = kWaitMs) { return until(what, () => this.eval(expression), ms); }
  // Navigates and waits for the game's first frame; its time after navigation, in ms.
  async go(url) {
    await this.page.goto(url, { waitUntil: "domcontentloaded", timeout: kWaitMs });
    return this.until("the first frame", "window.facefoldFirstFrameMs");
  }
  // The frames the page's loop has run, or drawn.
  frames(drawn = false) { return this.eval(call("ff_web_frames", "number", drawn ? 1 : 0)); }
  // Waits until the game has run `count` more frames than `since`: it has seen what came before.
  async framesAfter(since, what, count = 1) {
    await this.until(`a frame after ${what}`, `${call("ff_web_frames", "number", 0)} >= ${since + count}`);
  }
  // The object's centre in CSS pixels of the page, or null while it cannot be tapped.
  find(objectPath) {
    return this.eval(`(() => {
      const packed = ${call("ff_web_find", "number", objectPath)};
      if (packed < 0) return null;
      const r = Module.canvas.getBoundingClientRect();
      const c = Module.canvas;
      return { x: r.left + (packed % 65536) * r.width / c.width, y: r.top + Math.floor(packed / 65536) * r.height / c.height };
    })()`);
  }
  tappable(objectPath) { return `${call("ff_web_find", "number", objectPath)} >= 0`; }
  text(objectPath) { return this.eval(call("ff_web_text", "string", objectPath)); }
  touch(type, touchPoints) { return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints }); }
  // A finger down and up at the object once it can be tapped; the game runs
  // a frame with the finger down and one after it is lifted.
  async tap(objectPath) {
    const at = await until("something to tap at " + objectPath, () => this.find(objectPath));
    const point = { x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    let ran = await this.frames();
    await this.touch("touchStart", [point]);
    await this.framesAfter(ran, "the finger down on " + objectPath);
    ran = await this.frames();
    await this.touch("touchEnd", []);
    await this.framesAfter(ran, "the finger lifted from " + objectPath);
  }
  shot(name) { return this.page.screenshot({ path: path.join(shots, name) }); }
}

const fetched = (file) => served.includes("/" + file);
// Whether the page says the later package with the sounds has arrived (it
// names each package as it lands; the table's pictures come before it).
const soundsArrived = (tab) => tab.lines.some((l) => l.includes("a later package arrived") && /\blater\.js\b/.test(l));

// ---- first visits timed, alone (scripts/bench) ----
async function timeFirstFrames(runs) {
  const problems = [];
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  // First visits, one fresh context each, the game's and the bare page's taking turns.
  const times = { game: [], floor: [] };
  const visit = async (url) => {
    const context = await browser.createBrowserContext();
    const tab = await Tab.open(browser, problems, context);
    const ms = await tab.go(url);
    await context.close();
    return ms;
  };
  // The second visit of a context: the page as its service worker keeps it.
  const warm = { game: [], floor: [] };
  const visitTwice = async (url, into) => {
    const context = await browser.createBrowserContext();
    const tab = await Tab.open(browser, problems, context);
    into.push(await tab.go(url));
    await tab.until("the service worker", "navigator.serviceWorker.controller !== null");
    // A visit later: the first tab closed (open, it would share its process
    // with the second and keep it busy).
    await tab.page.close();
    const again = await Tab.open(browser, problems, context);
    const ms = await again.go(url);
    await context.close();
    return ms;
  };
  await visit(base + "/bench/floor.html?warm-up");
  for (let run = 0; run < runs; ++run) {
    times.floor.push(await visit(`${base}/bench/floor.html?${run}`));
    warm.game.push(await visitTwice(`${base}/index.html`, times.game));
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const spread = (v) => `${Math.min(...v).toFixed(0)}–${Math.max(...v).toFixed(0)}`;
  const floorMs = median(times.floor);
  console.log(`first frame over ${runs} first visits: game ${median(times.game).toFixed(0)} ms (${spread(times.game)}), ` +
              `bare page ${floorMs.toFixed(0)} ms (${spread(times.floor)}), ` +
              `ratio ${(median(times.game) / floorMs).toFixed(2)}`);
  console.log(`first frame of a second visit (service worker): game ${median(warm.game).toFixed(0)} ms ` +
              `(${spread(warm.game)}), ratio to the bare page's first visit ${(median(warm.game) / floorMs).toFixed(2)}`);
  const travel = [];
  for (let run = 0; run < Math.min(runs, 3); ++run) travel.push(await cameraTravel(browser, base, problems));
  const fps = travel.map((t) => t.fps);
  console.log(`camera travel to the table over ${travel.length} matches: ${median(fps).toFixed(1)} frames a second ` +
              `(${Math.min(...fps).toFixed(1)}–${Math.max(...fps).toFixed(1)}; ` +
              travel.map((t) => `${t.frames} frames in ${t.seconds.toFixed(2)} s, ${t.moves} moves seen`).join("; ") + ")");
  console.log(await idleCpu(browser, base, problems));
  console.log(downloads());
  await browser.close();
  server.close();
  for (const p of problems) console.log("problem: " + p);
  process.exit(problems.length === 0 ? 0 : 1);
}

// The camera's travel to the table at the start of a one-player match, in a
// fresh context: the frames the page drew while the main camera moved, over
// the page's own clock. The page looks at the camera at every animation
// frame. The first move it sees is the match's camera taking the menu's
// place, which is no travel; after it, moves less than 0.4 s apart are one
// run (a slow frame spans several looks), and the longest run is the travel.
async function cameraTravel(browser, base, problems) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await Tab.open(browser, problems, context);
    await tab.go(base + "/index.html?travel");
    await tab.tap("//SetGamePlayers_1");
    await tab.eval(`(() => {
      const seen = { done: false, best: null, swapped: false };
      const drawn = () => ${call("ff_web_frames", "number", 1)};
      const where = () => ${call("ff_web_position", "string", "//MainCamera")};
      const kGapMs = 400;
      let last = null, run = null;
      const look = (now) => {
        if (run && now - run.end > kGapMs) {
          if (!seen.best || run.moves > seen.best.moves) seen.best = run;
          run = null;
        }
        const at = where();
        if (last !== null && at && at !== last) {
          if (!seen.swapped) {
            seen.swapped = true;
          } else {
            if (!run) run = { start: now, startFrames: drawn(), moves: 0 };
            run.end = now;
            run.endFrames = drawn();
            ++run.moves;
          }
        }
        last = at || last;
        // Done once a run of some length has been followed by a still second.
        if (seen.best && seen.best.moves >= 10 && !run && now - seen.best.end > 1000) {
          seen.done = true;
          return;
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
      window.facefoldTravel = seen;
    })()`);
    await tab.tap("//initGame");
    const run = await tab.until("the camera's travel to the table", "window.facefoldTravel.done && window.facefoldTravel.best");
    const seconds = (run.end - run.start) / 1000;
    const frames = run.endFrames - run.startFrames;
    return { frames, seconds, fps: frames / seconds, moves: run.moves };
  } finally {
    await context.close();
  }
}

// The CPU time of the browser and all its processes (renderer, GPU, audio),
// in seconds, from /proc.
function browserCpuSeconds(browser) {
  const ticks = 100; // USER_HZ on Linux
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      children.set(Number(entry), { parent: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  const root = browser.process().pid;
  let total = 0;
  const inTree = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 16; p = children.get(p)?.parent ?? 0, ++hops) if (p === root) return true;
    return false;
  };
  for (const [pid, { cpu }] of children) if (inTree(pid)) total += cpu;
  return total / ticks;
}

// The idle page's cost: the menu at rest (its later packages come), then the
// whole browser's CPU time over `windowS` seconds, as a share of one core,
// and the frames the game's loop ran and drew meanwhile; the bare page the
// same way in a browser of its own.
async function idleCpu(_, base, problems, windowS = 10) {
  const measure = async (url, ready) => {
    const browser = await launch();
    try {
      const tab = await Tab.open(browser, problems);
      await tab.go(url);
      if (ready) await ready(tab);
      await tab.eval("new Promise((r) => setTimeout(r, 2000))"); // what the start left running ends
      const game = ready !== undefined; // the bare page counts no frames
      const framesNow = async () => game ? [await tab.frames(), await tab.frames(true)] : [0, 0];
      const [ran, drawn] = await framesNow();
      const before = browserCpuSeconds(browser);
      await tab.eval(`new Promise((r) => setTimeout(r, ${windowS * 1000}))`);
      const cpu = (browserCpuSeconds(browser) - before) / windowS * 100;
      const [ranAfter, drawnAfter] = await framesNow();
      return { cpu, frames: `${ranAfter - ran} frames run, ${drawnAfter - drawn} drawn` };
    } finally {
      await browser.close();
    }
  };
  // The menu at rest once the later packages have come; with its music (on
  // at a first start), or with the music switched off: then nothing plays.
  const atRest = (musicOff) => async (tab) => {
    const table = fs.existsSync(path.join(site, "table.js")); // the table's pictures, before the sounds
    await until("the later packages", () => {
      const said = tab.lines.filter((l) => l.includes("a later package arrived")).join(" ");
      return said && (!table || (said.includes("table.js") && said.includes("later.js")));
    });
    await tab.until("the menu at rest", settledFor(1000));
    if (!musicOff) return tab.shot("phone-menu-at-rest.png");
    await tab.tap("//buttonMusic");
    await tab.until("the menu at rest", settledFor(1000));
  };
  const music = await measure(base + "/index.html?idle-music", atRest(false));
  const silent = await measure(base + "/index.html?idle", atRest(true));
  const floor = await measure(base + "/bench/floor.html?idle");
  return `idle page over ${windowS} s (the whole browser's CPU, in % of a core): game, music off ${silent.cpu.toFixed(2)} ` +
    `(${silent.frames}), with its music ${music.cpu.toFixed(2)} (${music.frames}); bare page ${floor.cpu.toFixed(2)}; ` +
    `the game's own (music off) ${(silent.cpu - floor.cpu).toFixed(2)}`;
}

// The idle page alone, over a window of `seconds` (scripts/bench's figure is
// the timing mode's 10 s).
async function timeIdle(seconds) {
  const problems = [];
  const server = await serve();
  console.log(await idleCpu(undefined, `http://127.0.0.1:${server.address().port}`, problems, seconds));
  server.close();
  for (const p of problems) console.log("problem: " + p);
  process.exit(problems.length === 0 ? 0 : 1);
}

if (args[2] === "--first-frames") {
  await timeFirstFrames(Number(args[3]));
} else if (args[2] === "--idle") {
  await timeIdle(Number(args[3]));
} else {
  await defineTests();
}

async function defineTests() {
  const { describe, test, before, after } = await import("node:test");

  // A hung browser must not hold up a CI run: the whole test has half an hour.
  setTimeout(() => {
    console.log("problem: the browser test did not finish in 30 minutes");
    process.exit(1);
  }, 30 * 60 * 1000).unref();

  // The site folder holds the page's files only, and scripts/web's server hands
  // out nothing else: not the build's files, nothing above the folder, not the
  // host's _headers; the page itself comes with its headers.
  describe("the site and scripts/web's server", () => {
    let child;
    let address;
    // Raw paths, as a client may send them: no URL normalising on this side.
    const get = (pathname) => new Promise((resolve, reject) => {
      const url = new URL(address);
      http.get({ host: url.hostname, port: url.port, path: pathname }, (res) => {
        res.resume();
        res.on("end", () => resolve(res));
      }).on("error", reject);
    });
    before(async () => {
      const script = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "..", "scripts", "web_server.py");
      child = spawn("python3", [script, site, "--port", "0"], { stdio: ["ignore", "pipe", "ignore"] });
      address = await new Promise((resolve, reject) => {
        let said = "";
        child.stdout.on("data", (d) => {
          said += d;
          const m = /on (http:\/\/[^/]+)\//.exec(said);
          if (m) resolve(m[1]);
        });
        child.once("exit", () => reject(new Error("web_server.py stopped: " + said)));
        setTimeout(() => reject(new Error(`web_server.py did not start in ${kWaitMs / 1000} s`)), kWaitMs).unref();
      });
    });
    after(() => child && child.kill());

    test("the site folder holds no build files", () => {
      const buildFiles = fs.readdirSync(site).filter((f) =>
        /^(CMakeCache\.txt|CMakeFiles|Makefile|cmake_install\.cmake|compile_commands\.json|CTestTestfile\.cmake|stage|bench)$|\.(a|o|cmake)$/.test(f));
      assert.deepEqual(buildFiles, []);
    });
    test("scripts/web serves the page with its headers, on this machine only", async () => {
      assert.match(address, /^http:\/\/127\.0\.0\.1:/);
      const page = await get("/");
      assert.equal(page.statusCode, 200);
      assert.match(page.headers["content-security-policy"] || "", /'wasm-unsafe-eval'/);
      assert.equal(page.headers["x-content-type-options"], "nosniff");
      assert.equal(page.headers["cache-control"], "no-cache");
    });
    test("scripts/web serves the game's code with its type", async () => {
      const wasm = await get("/facefold.wasm");
      assert.equal(wasm.headers["content-type"], "application/wasm");
      assert.match(wasm.headers["cache-control"] || "", /max-age/);
    });
    test("scripts/web serves nothing but the page's files", async () => {
      const outside = [];
      for (const p of ["/CMakeCache.txt", "/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/..%2fCMakeCache.txt",
                       "/_headers", "/fonts/", "/.hidden"]) {
        const res = await get(p);
        if (res.statusCode !== 404) outside.push(`${p}: ${res.statusCode}`);
      }
      assert.deepEqual(outside, []);
    });
  });

  // One phone's story, step after step on one tab: each step starts where the
  // last one left the game, so that after a failed step the rest are skipped.
  describe("the game on a phone", () => {
    const problems = []; // console errors, exceptions, policy breaches: any fails the story
    let server;
    let base;
    let browser;
    let tab;
    let broken = null; // the step that failed
    const cleanups = [];
    const remember = {}; // what one step leaves for a later one
    const step = (name, body) => test(name, { timeout: 6 * kWaitMs }, async (t) => {
      if (broken) {
        t.skip(`after "${broken}" failed`);
        return;
      }
      try {
        await body(t);
      } catch (e) {
        broken = name;
        if (tab) await tab.shot("failure.png").catch(() => {});
        throw e;
      }
    });

    before(async () => {
      server = await serve();
      base = `http://127.0.0.1:${server.address().port}`;
      browser = await launch();
    });
    after(async () => {
      await browser?.close().catch(() => {});
      server?.closeAllConnections?.();
      server?.close();
      for (const clean of cleanups) clean();
      console.log(downloads());
      console.log(`screenshots in ${shots}`);
    });

    step("the menu's first frame, beside a bare page's clear", async (t) => {
      // The bare page once to warm the browser up, then again in a new tab:
      // the figure is the second, a tab's first page in a browser already
      // running, as the game's is.
      let floorMs = 0;
      for (const visit of ["warm-up", "timed"]) {
        const floor = await Tab.open(browser, problems);
        floorMs = await floor.go(base + "/bench/floor.html?" + visit);
        await floor.page.close();
      }
      tab = await Tab.open(browser, problems);
      const firstMs = await tab.go(base + "/index.html");
      assert.ok(firstMs > 0, `first frame at ${firstMs} ms`);
      t.diagnostic(`first frame: game ${firstMs.toFixed(0)} ms, bare page ${floorMs.toFixed(0)} ms, ratio ${(firstMs / floorMs).toFixed(1)}`);
      await tab.until("the menu's controls", tab.tappable("//SetGamePlayers_1"));
      await tab.until("the menu at rest", settled, 5000).catch(() => false); // for the picture only: it may keep moving
      await tab.shot("phone-menu.png");
      remember.englishLabel = await tab.text("//SetGamePlayers_1");
      remember.coinsBefore = Number((await tab.text("//userCoins")).replace(/[^0-9]/g, "")) || 0;
    });

    // The first screen waits for no other board's pictures and no Chinese
    // font, nor does the language panel, whose Chinese flag is named in Chinese.
    step("full screen at the first tap, and the language panel fetches no Chinese font", async () => {
      // The first tap asks for full screen (the page's own listener), as a phone would grant it.
      await tab.tap("//ShowLanguagePanel");
      await tab.until("full screen", "document.fullscreenElement !== null");
      await tab.until("the language panel", tab.tappable("//panelLanguages/Panel/ZH"));
      await tab.until("the language panel at rest", settled, 5000).catch(() => false);
      await tab.shot("phone-languages.png");
      await tab.tap("//panelLanguages/Panel/close");
      assert.ok(!fetched("fonts/wqy-microhei.ttc"), "the Chinese font was fetched");
      assert.ok(!tab.lines.some((l) => l.includes("fetching the Chinese font")), "the page fetched the Chinese font");
      assert.deepEqual(served.filter((u) => /^\/chars-/.test(u)), [], "another board's pictures came before one was chosen");
    });

    step("the privacy policy opens as the page's own copy, in a tab of its own", async () => {
      const isPolicy = (target) => target.type() === "page" && target.url().endsWith("/host/policy.html");
      const opened = browser.waitForTarget(isPolicy, { timeout: kWaitMs });
      await tab.tap("//Policy");
      const policy = await opened;
      await until("the policy fetched from the page's server", () => fetched("host/policy.html"));
      const page = await policy.page();
      if (page) await page.close();
      await tab.page.bringToFront();
    });

    // One player; a look at the next board fetches its pictures, then back to
    // the default one, then the table.
    step("a board chosen brings its pictures, and only its own", async () => {
      await tab.tap("//SetGamePlayers_1");
      await tab.tap("//ChangeBoard_+1");
      await until("the next board's pictures", () => fetched("chars-1.js") && fetched("chars-1.data"));
      assert.ok(!fetched("chars-2.js"), served.filter((u) => /^\/chars-/.test(u)).join(" "));
      await tab.tap("//ChangeBoard_-1");
    });

    // Name a character as soon as it is the player's turn (dismissing the
    // computer's answers until then). Who starts is drawn afresh at every visit.
    const playersTurn = () => until("the player's turn", async () => {
      if (await tab.find("//panelJuego/resolver")) return true;
      if (await tab.find("//ElegidoLadoCoin_cara")) await tab.tap("//ElegidoLadoCoin_cara"); // who starts: the gold side
      else if (await tab.find("//panelRespuesta")) await tab.tap("//panelRespuesta");
      return false;
    });

    step("a one-player match reaches the player's turn by touch", async () => {
      await tab.tap("//initGame");
      await tab.until("the choice of a card", tab.tappable("//panelElegirFicha/3"));
      await tab.shot("phone-choice.png");
      await tab.tap("//panelElegirFicha/3");
      await tab.tap("//panelElegirFicha/close");
      await playersTurn();
      await tab.shot("phone-table.png");
    });

    // Two fingers spread apart on the table: the touch camera comes closer.
    step("a two-finger pinch moves the touch camera", async () => {
      const camera = async () => (await tab.eval(call("ff_web_position", "string", "//MainCamera"))).split(" ").map(Number);
      const before = await camera();
      const r = await tab.eval(`(() => { const r = Module.canvas.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height * 0.55 }; })()`);
      const fingers = (spread) => [{ x: r.x - spread, y: r.y, id: 1 }, { x: r.x + spread, y: r.y, id: 2 }];
      await tab.touch("touchStart", fingers(30));
      for (let spread = 40; spread <= 150; spread += 10) {
        const ran = await tab.frames();
        await tab.touch("touchMove", fingers(spread));
        await tab.framesAfter(ran, "a move of the fingers");
      }
      await tab.touch("touchEnd", []);
      let after = before;
      await until("the camera to move", async () => {
        after = await camera();
        return Math.hypot(after[0] - before[0], after[1] - before[1], after[2] - before[2]) > 0.05;
      }).catch(() => {
        throw new Error(`the camera stayed at (${before.map((v) => v.toFixed(2))}), now (${after.map((v) => v.toFixed(2))})`);
      });
    });

    // The phone's back gesture opens the options; Escape closes them.
    step("the back gesture and Escape are the back key", async () => {
      const optionsOpen = tab.tappable("//panelOptions");
      assert.equal(await tab.eval(optionsOpen), false, "the options were open already");
      await tab.eval("history.back()");
      await tab.until("the options, after the back gesture", optionsOpen);
      await tab.page.keyboard.press("Escape");
      await tab.until("the options closed by Escape", `!(${optionsOpen})`);
    });

    step("naming a card ends the match in its result, and the still result screen costs nothing", async (t) => {
      // The computer may have had its turn meanwhile: its answer is dismissed first.
      await until("the cards to name", async () => {
        await playersTurn();
        await tab.tap("//panelJuego/resolver");
        return until("the grid", () => tab.eval(tab.tappable("//panelFichas/1")), 10 * 1000).catch(() => false);
      });
      await tab.tap("//panelFichas/1");
      await tab.tap("//panelConfirmResolver/ventana/confirm");
      await tab.until("the result", `${tab.tappable("//panelGameResult/title")} ||
        ${call("ff_web_text", "string", "//panelGameResult/title")} !== ""`);
      const title = await tab.text("//panelGameResult/title");
      assert.ok(title === "VICTORY!" || title === "YOU LOSE", JSON.stringify(title));
      // The result screen settles: then the page neither draws nor runs frames.
      // The later packages (the table's pictures, then the sounds) are
      // unpacked in frames of their own when they land, so the still screen
      // is measured once the last has.
      await until("the later package", () => soundsArrived(tab));
      // At rest means a whole second with no frame run: the result's motions
      // (the celebration, the panels closing under it) have all ended.
      // On a loaded machine a second may pass between two frames of a
      // motion still under way: the page itself says it sleeps until input.
      await tab.until("the result screen at rest", `${call("ff_web_resting", "number")} === 1 && ${settledFor(1000)}`);
      await tab.shot("phone-result.png");
      const [ticks0, drawn0] = [await tab.frames(), await tab.frames(true)];
      await tab.eval("new Promise((r) => setTimeout(r, 2000))"); // the window measured
      const [ticks1, drawn1] = [await tab.frames(), await tab.frames(true)];
      t.diagnostic(`${ticks1 - ticks0} frames run and ${drawn1 - drawn0} drawn in 2 s of a still screen`);
      assert.equal(drawn1, drawn0, "frames drawn on a still screen");
      assert.ok(ticks1 - ticks0 <= 2, `${ticks1 - ticks0} frames run on a still screen`);
    });

    step("the later package arrived and the sounds play through Web Audio", async () => {
      await until("the later package", () => soundsArrived(tab));
      await tab.until("Web Audio running with the sounds loaded", `typeof AL !== "undefined" && AL.currentCtx !== null &&
        AL.currentCtx.audioCtx.state === "running" && Object.keys(AL.buffers || {}).length > 0`);
    });

    // The network going and coming back reaches the game while the page sleeps.
    step("navigator.onLine changes reach the game", async () => {
      const reachable = call("ff_web_reachable", "number");
      const conditions = (offline) => tab.cdp.send("Network.emulateNetworkConditions",
        { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await tab.cdp.send("Network.enable");
      assert.equal(await tab.eval(reachable), 1, "the game saw no network to begin with");
      await conditions(true);
      await tab.until("the game to see the network gone", `${reachable} === 0`);
      await conditions(false);
      await tab.until("the game to see the network back", `${reachable} === 1`);
      await tab.cdp.send("Network.disable");
    });

    // Chromium's own view of whether the page installs to the home screen.
    step("installs to the home screen", async () => {
      const { installabilityErrors } = await tab.cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
    });

    step("progress is in the browser's storage, and the coins earned survive a reload", async () => {
      assert.ok(await tab.eval(`localStorage.getItem("facefold.prefs") !== null`), "nothing stored");
      // A reload (a closed tab, a new visit) finds the coins earned.
      await tab.go(base + "/index.html");
      await tab.until("the coins shown", `/[0-9]/.test(${call("ff_web_text", "string", "//userCoins")})`);
      const coinsAfter = Number((await tab.text("//userCoins")).replace(/[^0-9]/g, "")) || 0;
      assert.ok(coinsAfter > remember.coinsBefore, `${remember.coinsBefore} before the match, ${coinsAfter} after`);
    });

    // Silence costs the browser's audio threads as much as sound: with the
    // music switched off and the click played, the output stops; the music
    // switched on again starts it.
    step("with nothing to hear the audio output stops, and a sound starts it again", async () => {
      const state = "AL.currentCtx.audioCtx.state";
      await tab.until("the menu's music through Web Audio", `typeof AL !== "undefined" && AL.currentCtx !== null &&
        Object.keys(AL.buffers || {}).length > 0 && ${state} === "running"`);
      await tab.tap("//buttonMusic");
      await tab.until("the audio output stopped", `${state} === "suspended"`);
      await tab.tap("//buttonMusic");
      await tab.until("the audio output running again", `${state} === "running"`);
    });

    // The policy is in force: an inline script the page did not bring is refused.
    step("the page's Content-Security-Policy is in force", async () => {
      await tab.until("the service worker", "navigator.serviceWorker.controller !== null");
      tab.breachExpected = true;
      try {
        const refused = await tab.eval(`new Promise((done) => {
          document.addEventListener("securitypolicyviolation", (e) => done(e.effectiveDirective), { once: true });
          const probe = document.createElement("script");
          probe.textContent = "window.facefoldInlineRan = true;";
          document.body.appendChild(probe);
          // A script that ran did so at once; one refused is reported soon
          // after, and a policy that says nothing fails at the time limit.
          if (window.facefoldInlineRan) done("ran");
          setTimeout(() => done("no report"), ${kWaitMs});
        })`);
        assert.equal(refused, "script-src-elem");
      } finally {
        tab.breachExpected = false;
      }
    });

    // A new version of the site, while the browser may keep the old files for
    // an hour: one reload brings it, page and loader alike.
    step("a site update reaches the player within one reload", async (t) => {
      const v2 = fs.mkdtempSync(path.join(os.tmpdir(), "facefold-site-v2-"));
      cleanups.push(() => fs.rmSync(v2, { recursive: true, force: true }));
      fs.cpSync(site, v2, { recursive: true });
      const edit = (file, change) => fs.writeFileSync(path.join(v2, file), change(fs.readFileSync(path.join(v2, file), "utf8")));
      edit("index.html", (text) => text.replace("<head>", '<head>\n<meta name="facefold-build" content="v2">'));
      edit("facefold.js", (text) => text + '\nwindow.facefoldLoaderBuild = "v2";\n');
      edit("sw.js", (text) => text.replace(/const CACHE = "facefold-([^"]*)"/, 'const CACHE = "facefold-$1-v2"'));
      const isV2 = `document.querySelector('meta[name="facefold-build"]') !== null && window.facefoldLoaderBuild === "v2" &&
        typeof Module !== "undefined" && ${tab.tappable("//SetGamePlayers_1")}`;
      assert.equal(await tab.eval(isV2), false, "the new version before it was put up");
      roots.site = v2;
      const reloadedAt = Date.now();
      await tab.go(base + "/index.html");
      await tab.until("the new page and loader after one reload", isV2);
      t.diagnostic(`the new page and loader in ${((Date.now() - reloadedAt) / 1000).toFixed(1)} s`);
    });

    // A first start in a browser that prefers Chinese: only now the whole
    // Chinese font comes (and is kept for playing with no network).
    step("Chinese fetches the whole Chinese font", async () => {
      await tab.eval("localStorage.clear(), true");
      await tab.cdp.send("Emulation.setLocaleOverride", { locale: "zh-CN" });
      const inChinese = await tab.page.evaluateOnNewDocument(
        "Object.defineProperty(navigator, 'languages', { get: () => ['zh-CN', 'zh'], configurable: true });");
      try {
        await tab.go(base + "/index.html");
        await tab.until("a Chinese label", `/[\u4e00-\u9fff]/.test(${call("ff_web_text", "string", "//SetGamePlayers_1")})`);
        await until("the Chinese font fetched", () => fetched("fonts/wqy-microhei.ttc"));
        await tab.until("the Chinese font drawn", settled, 5000).catch(() => false); // for the picture only
        await tab.shot("phone-menu-zh.png");
      } finally {
        await tab.page.removeScriptToEvaluateOnNewDocument(inChinese.identifier);
        await tab.cdp.send("Emulation.setLocaleOverride", {});
      }
    });

    // No network: the server is gone; the service worker starts the page.
    step("starts and plays with no network", async () => {
      await tab.until("the service worker", "navigator.serviceWorker.controller !== null");
      // Idle and half-open connections too: chromium keeps some open ahead, and
      // the server would wait for each until its request timeout (5 minutes).
      const closed = new Promise((r) => server.close(r));
      server.closeAllConnections?.();
      await closed;
      tab.quietNetwork = true;
      const offlineMs = await tab.go(base + "/index.html");
      assert.ok(offlineMs > 0);
      await tab.tap("//SetGamePlayers_1");
      await tab.tap("//initGame");
      await tab.until("the table, offline", tab.tappable("//panelElegirFicha/3"));
    });

    // The phone held upright: the page asks to turn it.
    step("the portrait prompt", async () => {
      const shown = `getComputedStyle(document.getElementById("turn")).display === "flex"`;
      assert.equal(await tab.eval(shown), false, "the prompt in landscape");
      await tab.phone({ ...kPhone, width: 390, height: 844 });
      await tab.until("the portrait prompt", shown);
      await tab.shot("phone-portrait.png");
      await tab.phone(kPhone);
      await tab.until("the prompt gone in landscape", `!(${shown})`);
    });

    // A first start in a browser that prefers French speaks French.
    step("the browser's language is the game's on a first start", async () => {
      await tab.eval("localStorage.clear(), true");
      await tab.cdp.send("Emulation.setLocaleOverride", { locale: "fr-FR" });
      await tab.page.evaluateOnNewDocument(
        "Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR', 'fr'], configurable: true });");
      await tab.go(base + "/index.html");
      const label = call("ff_web_text", "string", "//SetGamePlayers_1");
      await tab.until("the menu in French", `(() => { const t = ${label}; return t !== "" && t !== ${JSON.stringify(remember.englishLabel)}; })()`);
    });

    // The menu's exit, confirmed: the game ends and the page says so in the
    // player's language; its loop stops; "play again" loads the game anew.
    step("the exit ends the game in a page that says so, and play again loads it anew", async () => {
      await tab.tap("//ShowConfirmExit");
      await tab.tap("//panelConfirmExit/ExitGame");
      await tab.until("the page saying the game has ended", `document.body.classList.contains("left")`);
      const said = await tab.eval(`document.getElementById("left-text").textContent`);
      assert.match(said, /^Le jeu est terminé/);
      assert.ok(await tab.eval(`getComputedStyle(document.getElementById("left")).display === "flex" &&
        getComputedStyle(document.getElementById("canvas")).display === "none"`), "the game still shows");
      const ran = await tab.frames();
      await tab.eval(`new Promise((r) => setTimeout(r, 500))`); // the window measured
      assert.equal(await tab.frames(), ran, "frames run after the game ended");
      await tab.shot("phone-left.png");
      const again = await tab.eval(`(() => { const r = document.getElementById("left-again").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
      await tab.touch("touchStart", [{ x: again.x, y: again.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }]);
      await tab.touch("touchEnd", []);
      await tab.until("the game again after \"play again\"",
        `window.facefoldFirstFrameMs > 0 && !document.body.classList.contains("left")`);
    });

    test("no console error, exception or policy breach", () => {
      assert.deepEqual(problems, []);
    });
  });
  // Two pages, each in a browser context of its own (two phones), play one
  // whole online match through facefold-server, which serves both the page
  // and its matches on one origin. One creates the room and shows its code;
  // the other opens the shared link; both play by touch to the result.
  describe("an online match between two pages", () => {
    const here = path.dirname(new URL(import.meta.url).pathname);
    const serverBin = path.resolve(process.env.FACEFOLD_SERVER || path.join(here, "..", "..", "build", "default", "facefold-server"));
    const missing = fs.existsSync(serverBin) ? false : `facefold-server is not built (${serverBin}; FACEFOLD_SERVER names another)`;
    const problems = [];
    let server;
    let base;
    let browser;
    const tabs = [];
    let broken = null;
    const step = (name, body) => test(name, { timeout: 6 * kWaitMs, skip: missing }, async (t) => {
      if (broken) {
        t.skip(`after "${broken}" failed`);
        return;
      }
      try {
        await body(t);
      } catch (e) {
        broken = name;
        for (const [i, tab] of tabs.entries()) await tab.shot(`online-failure-${i}.png`).catch(() => {});
        throw e;
      }
    });
    // The fixture: the creator hides Pablo (card 16), the joiner Elske (card 5);
    // each asks about the other's card, whose answers are these.
    const kCards = [16, 5];
    const kQuestions = [
      { category: "accessories", control: "panelAccessories/ventana/accGlasses", text: "Is wearing glasses?", yes: { 16: true, 5: false } },
      { category: "accessories", control: "panelAccessories/ventana/accHat", text: "Is wearing cap/hat?", yes: { 16: false, 5: true } },
      { category: "other", control: "panelOther/ventana/otherBeard", text: "Has beard?", yes: { 16: false, 5: false } },
    ];
    const kCreatorAsks = 2; // then it names the joiner's card
    const textIs = (objectPath, value) => `${call("ff_web_text", "string", objectPath)} === ${JSON.stringify(value)}`;
    // Waits for the label at `objectPath` to say `value`; a timeout names what it said.
    const waitText = async (tab, what, objectPath, value) => {
      let said = null;
      await until(what, async () => (said = await tab.text(objectPath)) === value).catch((e) => {
        throw new Error(`${e.message}: ${objectPath} says ${JSON.stringify(said)}, not ${JSON.stringify(value)}`);
      });
    };
    const count = (text) => Number(String(text).replace(/[^0-9]/g, "")) || 0;
    // Taps `objectPath` until `done` (an expression) holds: a tap on a panel
    // still opening or closing may go to nothing, so one may not be enough.
    // A control on a panel sliding in is tapped once it stands still, or the
    // finger lands on its neighbour.
    const tapUntil = (tab, objectPath, done) => until(`${done} after a tap on ${objectPath}`, async () => {
      if (await tab.eval(done)) return true;
      const at = await tab.find(objectPath);
      if (!at) return false;
      // Two frames later, or a page at rest (it runs no frame when nothing moves).
      const ran = await tab.frames();
      await tab.until("a look at " + objectPath, `${call("ff_web_frames", "number", 0)} >= ${ran + 2} || ${settled}`);
      const still = await tab.find(objectPath);
      if (!still || still.x !== at.x || still.y !== at.y) return false;
      await tab.tap(objectPath);
      // A tap that took is given time to show before another is tried.
      return tab.until(`${done} after a tap on ${objectPath}`, done, 5000).catch(() => false);
    });

    before(async () => {
      if (missing) return;
      server = spawn(serverBin, ["--port", "0", "--host", "127.0.0.1", "--www", site], { stdio: ["ignore", "pipe", "inherit"] });
      base = await new Promise((resolve, reject) => {
        let said = "";
        server.stdout.on("data", (d) => {
          said += d;
          const m = /listening on (127\.0\.0\.1:\d+)/.exec(said);
          if (m) resolve("http://" + m[1]);
        });
        server.once("exit", (code) => reject(new Error(`facefold-server stopped (exit ${code}): ${said}`)));
        setTimeout(() => reject(new Error(`facefold-server did not start in ${kWaitMs / 1000} s`)), kWaitMs).unref();
      });
      browser = await launch();
    });
    after(async () => {
      await browser?.close().catch(() => {});
      server?.kill();
    });

    step("one page creates a game and shows its code, the other opens the shared link", async () => {
      for (let i = 0; i < 2; ++i) tabs.push(await Tab.open(browser, problems, await browser.createBrowserContext()));
      const [creator, joiner] = tabs;
      await creator.go(base + "/");
      await creator.tap("//SetGamePlayers_3");
      await creator.tap("//initGame");
      await creator.tap("//panelOnline/choice/createGame");
      const code = await creator.until("the room's code",
        `(() => { const c = ${call("ff_web_text", "string", "//panelOnline/waiting/code")};
                  return /^[ABCDEFGHJKMNPQRSTUVWXYZ23456789]{6}$/.test(c) ? c : null; })()`);
      await creator.until("the waiting text", textIs("//panelOnline/waiting/text", "Waiting for your friend to join"));
      const link = await creator.text("//panelOnline/waiting/link");
      assert.ok(link.endsWith("#join=" + code), JSON.stringify(link));
      await joiner.go(link.startsWith("http") ? link : `${base}/#join=${code}`);
      for (const tab of tabs) await tab.until("the choice of a card", tab.tappable("//panelElegirFicha/" + kCards[0]));
    });

    step("both choose a secret card, and the one who chose first waits for the other", async () => {
      const [creator, joiner] = tabs;
      await creator.tap("//panelElegirFicha/" + kCards[0]);
      await creator.tap("//panelElegirFicha/close");
      await creator.until("the wait for the friend", textIs("//estadoOnline/texto", "Your friend is choosing"));
      await joiner.tap("//panelElegirFicha/" + kCards[1]);
      await joiner.tap("//panelElegirFicha/close");
    });

    // Turns alternate from the server's toss: each asks its questions in
    // order, folds what the answer rules out; the creator names the joiner's
    // card on its first turn after the questions.
    step("the turns alternate, each question answered alike on both pages", async () => {
      const asked = [0, 0];
      let shot = false;
      for (;;) {
        const seat = await until("a page's turn", async () => {
          for (const [i, tab] of tabs.entries()) if (await tab.eval(tab.tappable("//panelJuego/newQuestion"))) return String(i);
          return null;
        }).then(Number);
        if (seat === 0 && asked[0] === kCreatorAsks) break;
        const [asker, other] = seat === 0 ? tabs : [tabs[1], tabs[0]];
        const q = kQuestions[asked[seat]++];
        const answer = "Answer: " + (q.yes[kCards[1 - seat]] ? "Yes" : "No");
        await tapUntil(asker, "//panelJuego/newQuestion", asker.tappable("//panelPreguntas/ventana/" + q.category));
        await tapUntil(asker, "//panelPreguntas/ventana/" + q.category, asker.tappable("//" + q.control));
        await tapUntil(asker, "//" + q.control, asker.tappable("//panelConfirm/ventana/confirm"));
        await waitText(asker, "the question to confirm", "//panelConfirm/ventana/question", q.text);
        await asker.tap("//panelConfirm/ventana/confirm");
        // The server answers from the other card: both pages show the same answer.
        const answered = textIs("//panelRespuesta/Panel/respuesta", answer);
        await asker.until("the answer on the asking page", `${asker.tappable("//panelRespuesta/foldAll")} && ${answered} &&
          ${textIs("//panelRespuesta/Panel/titulo", "You asked: ")}`);
        await other.until("the answer on the other page", `${other.tappable("//panelRespuesta")} && ${answered} &&
          ${textIs("//panelRespuesta/Panel/titulo", "Opponent asked: ")} && ${textIs("//panelRespuesta/Panel/pregunta", q.text)}`);
        if (!shot) {
          await Promise.all(tabs.map((tab, i) => tab.shot(`online-page-${i}.png`)));
          shot = true;
        }
        await tapUntil(other, "//panelRespuesta", `!(${other.tappable("//panelRespuesta")})`);
        await tapUntil(asker, "//panelRespuesta/foldAll", `!(${asker.tappable("//panelRespuesta/foldAll")})`);
        // The turn passes; the asker's folds reach the other page's table.
        await other.until("the other page's turn", other.tappable("//panelJuego/newQuestion"));
        const left = await asker.text("//panelPlayer/remaining");
        assert.notEqual(left, "24 / 24", "the asker folded nothing");
        await other.until("the same folds on the other page", textIs("//panelCPU/remaining", left));
      }
    });

    step("the creator names the right card: both see the result, the coins follow", async () => {
      const [creator, joiner] = tabs;
      await tapUntil(creator, "//panelJuego/resolver", creator.tappable("//panelFichas/" + kCards[1]));
      await tapUntil(creator, "//panelFichas/" + kCards[1], creator.tappable("//panelConfirmResolver/ventana/confirm"));
      await creator.until("the name to confirm", textIs("//panelConfirmResolver/ventana/question", "His character is Elske!"));
      await creator.tap("//panelConfirmResolver/ventana/confirm");
      const title = call("ff_web_text", "string", "//panelGameResult/title");
      await creator.until("the creator's result", `${title} === "VICTORY!"`);
      await joiner.until("the joiner's result", `${title} === "YOU LOSE"`);
      const qty = call("ff_web_text", "string", "//panelGameResult/rewardPanel/qty");
      await creator.until("the winner's coins", `${qty} === "+4"`);
      await joiner.until("the loser's coins", `${qty} === "+2"`);
      // Kept in each browser's storage: a new visit's menu shows them (each
      // page started with none).
      for (const [i, tab] of tabs.entries()) {
        await tab.go(base + "/");
        await tab.until("the coins shown", `/[0-9]/.test(${call("ff_web_text", "string", "//userCoins")})`);
        assert.equal(count(await tab.text("//userCoins")), [4, 2][i], `the coins of page ${i}`);
      }
    });

    test("no console error or exception on either page", { skip: missing }, () => {
      assert.deepEqual(problems, []);
    });
  });
}
