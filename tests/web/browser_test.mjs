// The page in headless chromium, driven through its DevTools protocol over a
// pipe (no driver library, no downloaded browser): the menu to a one-player
// match's result by touch, screenshots, no console error; a reload finds the
// coins earned; only a board chosen brings its pictures, only Chinese the
// Chinese font; a new version of the site reaches a player within one reload
// though the server lets the browser keep files for an hour; with the server
// gone, a reload starts from the service worker; the exit confirmation ends
// the game in a screen that says so. Every page runs under the headers of the
// site's _headers file (its Content-Security-Policy), and a violation of the
// policy fails the test. The bare emscripten page of build/web/bench/ (a GLFW
// window on WebGL 2 that clears once) is timed beside the game's first frame.
//
// Usage: node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]
//        node tests/web/browser_test.mjs SITE_DIR SHOTS_DIR --first-frames N
//   SITE_DIR is the page's folder (build/web/site); the bare page is served
//   from the bench/ folder beside it. CHROMIUM=/usr/bin/chromium by default.
//   Exit 0 when all held, 1 otherwise.
//   --first-frames N only times N first visits of the game's page and of the
//   bare page, each in a fresh browser context, and prints their medians.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const site = path.resolve(process.argv[2] || "build/web/site");
const bench = path.join(site, "..", "bench");
const shots = path.resolve(process.argv[3] || path.join(site, "..", "..", "web-shots"));
fs.mkdirSync(shots, { recursive: true });
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const kPhone = { width: 844, height: 390, deviceScaleFactor: 2, mobile: true };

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

// ---- the DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out, NUL-separated JSON) ----
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "facefold-chromium-"));
    this.proc = spawn(chromium, ["--headless=new", "--remote-debugging-pipe", "--no-sandbox", "--no-first-run",
      "--no-default-browser-check", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
      "--autoplay-policy=no-user-gesture-required", `--user-data-dir=${this.profile}`, "about:blank"],
      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    this.proc.stderr.on("data", () => {});
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.proc.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const listen of this.listeners) listen(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async close() {
    try { await Promise.race([this.send("Browser.close"), sleep(2000)]); } catch { /* gone already */ }
    const exited = new Promise((r) => (this.proc.exitCode !== null ? r() : this.proc.once("exit", r)));
    this.proc.kill();
    await Promise.race([exited, sleep(5000)]);
    try { fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 }); } catch { /* the system's temp cleaner has it */ }
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// True once the page's loop has stopped asking for frames (nothing moves):
// it runs no frame in a quarter of a second. A screen that keeps moving never is.
const settled = `new Promise((done) => { const ran = () => Module.ccall("ff_web_frames", "number", ["number"], [0]);
  const before = ran(); setTimeout(() => done(ran() === before), 250); })`;

class Tab {
  // A tab in the browser's default context, or in `context` (one made by
  // Target.createBrowserContext: no storage, cache or service worker shared).
  static async open(browser, problems, context = undefined) {
    const { targetId } = await browser.send("Target.createTarget",
      context ? { url: "about:blank", browserContextId: context } : { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(browser, sessionId, problems);
    browser.listeners.push((m) => m.sessionId === sessionId && tab.event(m));
    for (const domain of ["Page", "Runtime", "Log"]) await tab.send(`${domain}.enable`);
    await tab.send("Emulation.setDeviceMetricsOverride", kPhone);
    await tab.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    // Every page tells the test of each breach of its Content-Security-Policy.
    await tab.send("Runtime.addBinding", { name: "facefoldTestViolation" });
    await tab.send("Page.addScriptToEvaluateOnNewDocument", { source: `document.addEventListener("securitypolicyviolation",
      (e) => facefoldTestViolation(e.effectiveDirective + " refused " + (e.blockedURI || "inline") + " at " +
                                   e.sourceFile + ":" + e.lineNumber));` });
    return tab;
  }
  constructor(browser, sessionId, problems) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.problems = problems;
    this.lines = [];
    this.violations = []; // breaches of the page's Content-Security-Policy
    this.breachExpected = false; // a probe of the policy is under way
  }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  event(m) {
    if (m.method === "Runtime.bindingCalled" && m.params.name === "facefoldTestViolation") {
      this.violations.push(m.params.payload);
      if (!this.breachExpected) this.problems.push("Content-Security-Policy violation: " + m.params.payload);
    } else if (m.method === "Runtime.consoleAPICalled") {
      const text = m.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
      this.lines.push(text);
      if (m.params.type === "error" || m.params.type === "assert") this.problems.push("console error: " + text);
    } else if (m.method === "Runtime.exceptionThrown") {
      this.problems.push("exception: " + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    } else if (m.method === "Log.entryAdded" && m.params.entry.level === "error" && !this.quietNetwork &&
               !this.breachExpected &&
               !/favicon\.ico$/.test(m.params.entry.url || "")) {
      this.problems.push("browser error: " + m.params.entry.text + " " + (m.params.entry.url || ""));
    }
  }
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(expression + ": " + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
  async until(what, expression, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
      await sleep(100);
    }
  }
  async go(url) {
    await this.send("Page.navigate", { url });
    return this.until("the first frame", "window.facefoldFirstFrameMs", 60);
  }
  // The object's centre in CSS pixels of the page, or null while it cannot be tapped.
  async find(objectPath) {
    return this.eval(`(() => {
      const packed = Module.ccall("ff_web_find", "number", ["string"], [${JSON.stringify(objectPath)}]);
      if (packed < 0) return null;
      const r = Module.canvas.getBoundingClientRect();
      return { x: r.left + (packed % 65536) * r.width / 1920, y: r.top + Math.floor(packed / 65536) * r.height / 1080 };
    })()`);
  }
  text(objectPath) {
    return this.eval(`Module.ccall("ff_web_text", "string", ["string"], [${JSON.stringify(objectPath)}])`);
  }
  async tap(objectPath, seconds = 15) {
    const end = Date.now() + seconds * 1000;
    let at;
    while (!(at = await this.find(objectPath))) {
      if (Date.now() > end) throw new Error("nothing to tap at " + objectPath);
      await sleep(100);
    }
    const point = { x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
    await sleep(60);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(150);
  }
  async shot(name) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(path.join(shots, name), Buffer.from(data, "base64"));
  }
}

// What a phone downloads, gzipped as a server would send it.
function downloads() {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  const kib = (n) => (n / 1024).toFixed(0) + " KiB";
  const code = gz("facefold.js") + gz("facefold.wasm");
  const first = code + gz("index.html") + gz("first.js") + gz("first.data");
  return `download (gzipped): code (js + wasm) ${kib(code)}; before the first frame ${kib(first)}; ` +
    `after it: later package (sounds) ${kib(gz("later.js") + gz("later.data"))}; when chosen: ` +
    fs.readdirSync(site).filter((f) => /^chars-.*\.js$/.test(f)).sort()
      .map((f) => `board ${f.slice(6, -3)} ${kib(gz(f) + gz(f.replace(/\.js$/, ".data")))}`).join(", ") +
    `, Chinese font ${kib(gz("fonts/wqy-microhei.ttc"))}`;
}

// ---- the run ----
const problems = [];
const checks = [];
function check(what, ok, detail = "") {
  checks.push(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) problems.push(what + (detail ? ": " + detail : ""));
}

// A hung browser must not hold up a CI run: the whole test has ten minutes.
setTimeout(() => {
  console.log("problem: the browser test did not finish in 10 minutes");
  process.exit(1);
}, 10 * 60 * 1000).unref();

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = new Browser();
const timedRuns = process.argv[4] === "--first-frames" ? Number(process.argv[5]) : 0;
if (timedRuns > 0) {
  // First visits, one fresh context each, the game's and the bare page's taking turns.
  const times = { game: [], floor: [] };
  const visit = async (url) => {
    const { browserContextId } = await browser.send("Target.createBrowserContext");
    const tab = await Tab.open(browser, problems, browserContextId);
    const ms = await tab.go(url);
    await browser.send("Target.disposeBrowserContext", { browserContextId });
    return ms;
  };
  await visit(base + "/bench/floor.html?warm-up");
  for (let run = 0; run < timedRuns; ++run) {
    times.floor.push(await visit(`${base}/bench/floor.html?${run}`));
    times.game.push(await visit(`${base}/index.html?${run}`));
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const spread = (v) => `${Math.min(...v).toFixed(0)}–${Math.max(...v).toFixed(0)}`;
  console.log(`first frame over ${timedRuns} first visits: game ${median(times.game).toFixed(0)} ms (${spread(times.game)}), ` +
              `bare page ${median(times.floor).toFixed(0)} ms (${spread(times.floor)}), ` +
              `ratio ${(median(times.game) / median(times.floor)).toFixed(2)}`);
  console.log(downloads());
  await browser.close();
  server.close();
  process.exit(problems.length === 0 ? 0 : 1);
}
// The site folder holds the page's files only, and scripts/web's server hands
// out nothing else: not the build's files, nothing above the folder, not the
// host's _headers; the page itself comes with its headers.
async function checkSiteServer() {
  const buildFiles = fs.readdirSync(site).filter((f) =>
    /^(CMakeCache\.txt|CMakeFiles|Makefile|cmake_install\.cmake|compile_commands\.json|CTestTestfile\.cmake|stage|bench)$|\.(a|o|cmake)$/.test(f));
  check("the site folder holds no build files", buildFiles.length === 0, buildFiles.join(" "));
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "..", "scripts", "web_server.py");
  const child = spawn("python3", [script, site, "--port", "0"], { stdio: ["ignore", "pipe", "ignore"] });
  try {
    const address = await new Promise((resolve, reject) => {
      let said = "";
      child.stdout.on("data", (d) => {
        said += d;
        const m = /on (http:\/\/[^/]+)\//.exec(said);
        if (m) resolve(m[1]);
      });
      child.once("exit", () => reject(new Error("web_server.py stopped: " + said)));
      setTimeout(() => reject(new Error("web_server.py did not start in 30 s")), 30000);
    });
    // Raw paths, as a client may send them: no URL normalising on this side.
    const get = (pathname) => new Promise((resolve, reject) => {
      const url = new URL(address);
      http.get({ host: url.hostname, port: url.port, path: pathname }, (res) => {
        res.resume();
        res.on("end", () => resolve(res));
      }).on("error", reject);
    });
    const page = await get("/");
    const csp = page.headers["content-security-policy"] || "";
    check("scripts/web serves the page with its headers", page.statusCode === 200 && csp.includes("'wasm-unsafe-eval'") &&
          page.headers["x-content-type-options"] === "nosniff" && page.headers["cache-control"] === "no-cache" &&
          address.startsWith("http://127.0.0.1:"), `${address}: ${page.statusCode}, ${csp}`);
    const wasm = await get("/facefold.wasm");
    check("scripts/web serves the game's code with its type", wasm.headers["content-type"] === "application/wasm" &&
          /max-age/.test(wasm.headers["cache-control"] || ""), `${wasm.headers["content-type"]}, ${wasm.headers["cache-control"]}`);
    const outside = [];
    for (const p of ["/CMakeCache.txt", "/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/..%2fCMakeCache.txt",
                     "/_headers", "/fonts/", "/.hidden"]) {
      const res = await get(p);
      if (res.statusCode !== 404) outside.push(`${p}: ${res.statusCode}`);
    }
    check("scripts/web serves nothing but the page's files", outside.length === 0, outside.join(", "));
  } finally {
    child.kill();
  }
}

let status = 1;
let current = null; // the game's tab, for a screenshot of a failure
const cleanups = []; // what the run leaves behind to remove
try {
  // The bare page once to warm the browser up, then again in a new tab: the
  // figure is the second, a tab's first page in a browser already running, as
  // the game's is.
  await checkSiteServer();
  let floorMs = 0;
  for (const visit of ["warm-up", "timed"]) {
    const floor = await Tab.open(browser, problems);
    floorMs = await floor.go(base + "/bench/floor.html?" + visit);
    await floor.send("Page.close").catch(() => {});
  }

  const tab = await Tab.open(browser, problems);
  current = tab;
  const firstMs = await tab.go(base + "/index.html");
  check("the menu's first frame", firstMs > 0, `${firstMs.toFixed(0)} ms after navigation; a bare page's clear: ${floorMs.toFixed(0)} ms`);
  await tab.until("the menu's controls", `Module.ccall("ff_web_find", "number", ["string"], ["//SetGamePlayers_1"]) >= 0`, 30);
  await tab.until("the menu at rest", settled, 3).catch(() => false); // for the picture only: it may keep moving
  await tab.shot("phone-menu.png");
  const englishLabel = await tab.text("//SetGamePlayers_1");
  const coinsBefore = Number((await tab.text("//userCoins")).replace(/[^0-9]/g, "")) || 0;
  const fetched = (file) => served.includes("/" + file);
  // The first screen waits for no other board's pictures and no Chinese font,
  // nor does the language panel, whose Chinese flag is named in Chinese.
  // The first tap asks for full screen (the page's own listener), as a phone would grant it.
  await tab.tap("//ShowLanguagePanel");
  check("full screen at the first tap", await tab.eval("document.fullscreenElement !== null"));
  await tab.until("the language panel", `Module.ccall("ff_web_find", "number", ["string"], ["//panelLanguages/Panel/ZH"]) >= 0`, 5);
  await sleep(300);
  await tab.shot("phone-languages.png");
  await tab.tap("//panelLanguages/Panel/close");
  check("in English nothing fetches the Chinese font", !fetched("fonts/wqy-microhei.ttc") &&
        !tab.lines.some((l) => l.includes("fetching the Chinese font")));
  check("no other board's pictures before one is chosen", !served.some((u) => /^\/chars-/.test(u)),
        served.filter((u) => /^\/chars-/.test(u)).join(" "));

  // The privacy policy opens in a tab of its own, the copy served beside the page.
  {
    const opened = [];
    const watch = (m) => {
      if ((m.method === "Target.targetCreated" || m.method === "Target.targetInfoChanged") && m.params.targetInfo.type === "page")
        opened.push(m.params.targetInfo);
    };
    browser.listeners.push(watch);
    await browser.send("Target.setDiscoverTargets", { discover: true });
    await tab.tap("//Policy");
    const policy = () => opened.find((t) => t.url.endsWith("/host/policy.html"));
    for (const end = Date.now() + 15000; !(policy() && fetched("host/policy.html")) && Date.now() < end;) await sleep(100);
    check("the privacy policy opens as the page's own copy", !!policy() && fetched("host/policy.html"),
          opened.map((t) => t.url).filter((u) => u !== "about:blank").join(" ") || "no tab opened");
    await browser.send("Target.setDiscoverTargets", { discover: false });
    browser.listeners.splice(browser.listeners.indexOf(watch), 1);
    if (policy()) await browser.send("Target.closeTarget", { targetId: policy().targetId }).catch(() => {});
    await tab.send("Page.bringToFront");
  }

  // One player; a look at the next board fetches its pictures, then back to
  // the default one, then the table.
  await tab.tap("//SetGamePlayers_1");
  await tab.tap("//ChangeBoard_+1");
  for (const end = Date.now() + 15000; !fetched("chars-1.data") && Date.now() < end;) await sleep(100);
  check("a board chosen brings its pictures, and only its own", fetched("chars-1.js") && fetched("chars-1.data") &&
        !fetched("chars-2.js"), served.filter((u) => /^\/chars-/.test(u)).join(" "));
  await tab.tap("//ChangeBoard_-1");
  await tab.tap("//initGame");
  await tab.until("the choice of a card", `Module.ccall("ff_web_find", "number", ["string"], ["//panelElegirFicha/3"]) >= 0`, 30);
  await tab.shot("phone-choice.png");
  await tab.tap("//panelElegirFicha/3");
  await tab.tap("//panelElegirFicha/close");
  // Name a character as soon as it is the player's turn (dismissing the
  // computer's answers until then): right or wrong, the match comes to its
  // result. Who starts is drawn afresh at every visit.
  const playersTurn = async () => {
    for (const end = Date.now() + 60000; !(await tab.find("//panelJuego/resolver"));) {
      if (Date.now() > end) throw new Error("the player's turn never came");
      if (await tab.find("//ElegidoLadoCoin_cara")) await tab.tap("//ElegidoLadoCoin_cara"); // who starts: the gold side
      else if (await tab.find("//panelRespuesta")) await tab.tap("//panelRespuesta");
      else await sleep(200);
    }
  };
  await playersTurn();
  await tab.shot("phone-table.png");
  // Two fingers spread apart on the table: the touch camera comes closer.
  {
    const camera = async () => (await tab.eval(`Module.ccall("ff_web_position", "string", ["string"], ["//MainCamera"])`))
      .split(" ").map(Number);
    const before = await camera();
    const r = await tab.eval(`(() => { const r = Module.canvas.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height * 0.55 }; })()`);
    const fingers = (spread) => [{ x: r.x - spread, y: r.y, id: 1 }, { x: r.x + spread, y: r.y, id: 2 }];
    await tab.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(30) });
    for (let spread = 40; spread <= 150; spread += 10) {
      await tab.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(spread) });
      await sleep(30);
    }
    await tab.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(500);
    const after = await camera();
    const moved = Math.hypot(after[0] - before[0], after[1] - before[1], after[2] - before[2]);
    check("a two-finger pinch moves the touch camera", moved > 0.05,
          `from (${before.map((v) => v.toFixed(2))}) to (${after.map((v) => v.toFixed(2))})`);
  }
  // The phone's back gesture opens the options; Escape closes them.
  const optionsOpen = `Module.ccall("ff_web_find", "number", ["string"], ["//panelOptions"]) >= 0`;
  await tab.eval("history.back()");
  await tab.until("the options, after the back gesture", optionsOpen, 5);
  for (const type of ["keyDown", "keyUp"]) {
    await tab.send("Input.dispatchKeyEvent", { type, key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
  }
  await tab.until("the options closed by Escape", `!(${optionsOpen})`, 5);
  check("the back gesture and Escape are the back key", true);
  // The computer may have had its turn meanwhile: its answer is dismissed first.
  for (let tries = 0; ; ++tries) {
    await playersTurn();
    await tab.tap("//panelJuego/resolver");
    const grid = await tab.until("the cards to name", `Module.ccall("ff_web_find", "number", ["string"], ["//panelFichas/1"]) >= 0`, 5)
      .catch(() => false);
    if (grid) break;
    if (tries === 3) throw new Error("the cards to name never came");
  }
  await tab.tap("//panelFichas/1");
  await tab.tap("//panelConfirmResolver/ventana/confirm");
  await tab.until("the result", `Module.ccall("ff_web_find", "number", ["string"], ["//panelGameResult/title"]) >= 0 ||
      Module.ccall("ff_web_text", "string", ["string"], ["//panelGameResult/title"]) !== ""`, 30);
  const title = await tab.text("//panelGameResult/title");
  check("the match's result", title === "VICTORY!" || title === "YOU LOSE", JSON.stringify(title));
  await sleep(1500);
  await tab.shot("phone-result.png");
  // The result screen settles: then the page neither draws nor runs frames.
  const frames = (drawn) => tab.eval(`Module.ccall("ff_web_frames", "number", ["number"], [${drawn}])`);
  await sleep(3000);
  const [ticks0, drawn0] = [await frames(0), await frames(1)];
  await sleep(2000);
  const [ticks1, drawn1] = [await frames(0), await frames(1)];
  check("a still screen costs nothing", drawn1 === drawn0 && ticks1 - ticks0 <= 2,
        `${ticks1 - ticks0} frames run and ${drawn1 - drawn0} drawn in 2 s`);
  check("the later package arrived", tab.lines.some((l) => l.includes("a later package arrived")));
  check("the sounds play through Web Audio", await tab.eval(`typeof AL !== "undefined" && AL.currentCtx !== null &&
      AL.currentCtx.audioCtx.state === "running" && Object.keys(AL.buffers || {}).length > 0`));
  // The network going and coming back reaches the game while the page sleeps.
  {
    const reachable = `Module.ccall("ff_web_reachable", "number", [], [])`;
    const conditions = (offline) => tab.send("Network.emulateNetworkConditions",
      { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await tab.send("Network.enable");
    await conditions(true);
    await tab.until("the game to see the network gone", `${reachable} === 0`, 5);
    await conditions(false);
    await tab.until("the game to see the network back", `${reachable} === 1`, 5);
    await tab.send("Network.disable");
    check("navigator.onLine changes reach the game", true);
  }
  // Chromium's own view of whether the page installs to the home screen.
  {
    const { installabilityErrors } = await tab.send("Page.getInstallabilityErrors");
    check("installs to the home screen", installabilityErrors.length === 0,
          installabilityErrors.map((e) => e.errorId).join(", "));
  }
  const stored = await tab.eval(`localStorage.getItem("facefold.prefs") !== null`);
  check("progress in the browser's storage", stored);

  // A reload (a closed tab, a new visit) finds the coins earned.
  await tab.go(base + "/index.html");
  await tab.until("the coins shown", `/[0-9]/.test(Module.ccall("ff_web_text", "string", ["string"], ["//userCoins"]))`, 30);
  const coinsAfter = Number((await tab.text("//userCoins")).replace(/[^0-9]/g, "")) || 0;
  check("the coins earned survive a reload", coinsAfter > coinsBefore, `${coinsBefore} before the match, ${coinsAfter} after`);

  // The policy is in force: an inline script the page did not bring is refused.
  {
    await tab.until("the service worker", "navigator.serviceWorker.controller !== null", 30);
    tab.breachExpected = true;
    const refused = await tab.eval(`new Promise((done) => {
      document.addEventListener("securitypolicyviolation", (e) => done(e.effectiveDirective), { once: true });
      const probe = document.createElement("script");
      probe.textContent = "window.facefoldInlineRan = true;";
      document.body.appendChild(probe);
      setTimeout(() => done(window.facefoldInlineRan ? "ran" : "no report"), 5000);
    })`);
    tab.breachExpected = false;
    check("the page's Content-Security-Policy is in force", refused === "script-src-elem", refused);
  }

  // A new version of the site, while the browser may keep the old files for an
  // hour: one reload brings it, page and loader alike.
  {
    const v2 = fs.mkdtempSync(path.join(os.tmpdir(), "facefold-site-v2-"));
    fs.cpSync(site, v2, { recursive: true });
    const edit = (file, change) => fs.writeFileSync(path.join(v2, file), change(fs.readFileSync(path.join(v2, file), "utf8")));
    edit("index.html", (t) => t.replace("<head>", '<head>\n<meta name="facefold-build" content="v2">'));
    edit("facefold.js", (t) => t + '\nwindow.facefoldLoaderBuild = "v2";\n');
    edit("sw.js", (t) => t.replace(/const CACHE = "facefold-([^"]*)"/, 'const CACHE = "facefold-$1-v2"'));
    const isV2 = `document.querySelector('meta[name="facefold-build"]') !== null && window.facefoldLoaderBuild === "v2" &&
      typeof Module !== "undefined" && Module.ccall("ff_web_find", "number", ["string"], ["//SetGamePlayers_1"]) >= 0`;
    const before = await tab.eval(isV2);
    roots.site = v2;
    const reloadedAt = Date.now();
    await tab.go(base + "/index.html");
    await tab.until("the new version after one reload", isV2, 90).catch(() => false);
    const seen = await tab.eval(isV2).catch(() => false);
    check("a site update reaches the player within one reload", !before && seen,
          seen ? `the new page and loader in ${((Date.now() - reloadedAt) / 1000).toFixed(1)} s` :
            `still ${await tab.eval(`document.querySelector('meta[name="facefold-build"]') ? "the new page" : "the old page"`)
            .catch(() => "?")} and ${await tab.eval("window.facefoldLoaderBuild || 'the old loader'").catch(() => "?")}`);
    cleanups.push(() => fs.rmSync(v2, { recursive: true, force: true }));
  }

  // A first start in a browser that prefers Chinese: only now the whole
  // Chinese font comes (and is kept for playing with no network).
  await tab.eval("localStorage.clear(), true");
  await tab.send("Emulation.setLocaleOverride", { locale: "zh-CN" });
  const inChinese = await tab.send("Page.addScriptToEvaluateOnNewDocument", {
    source: "Object.defineProperty(navigator, 'languages', { get: () => ['zh-CN', 'zh'], configurable: true });" });
  await tab.go(base + "/index.html");
  await tab.until("a Chinese label", `/[\u4e00-\u9fff]/.test(Module.ccall("ff_web_text", "string", ["string"], ["//SetGamePlayers_1"]))`, 30)
    .catch(() => false);
  for (const end = Date.now() + 30000; !fetched("fonts/wqy-microhei.ttc") && Date.now() < end;) await sleep(100);
  await tab.until("the Chinese font drawn", settled, 3).catch(() => false);
  const chineseLabel = await tab.text("//SetGamePlayers_1");
  check("Chinese fetches the whole Chinese font", fetched("fonts/wqy-microhei.ttc") && /[\u4e00-\u9fff]/.test(chineseLabel),
        JSON.stringify(chineseLabel));
  await tab.shot("phone-menu-zh.png");
  await tab.send("Page.removeScriptToEvaluateOnNewDocument", { identifier: inChinese.identifier });
  await tab.send("Emulation.setLocaleOverride", {});

  // No network: the server is gone; the service worker starts the page.
  await tab.until("the service worker", "navigator.serviceWorker.controller !== null", 30);
  // Idle and half-open connections too: chromium keeps some open ahead, and
  // the server would wait for each until its request timeout (5 minutes).
  const closed = new Promise((r) => server.close(r));
  server.closeAllConnections?.();
  await closed;
  tab.quietNetwork = true;
  const offlineMs = await tab.go(base + "/index.html");
  check("starts with no network", offlineMs > 0, `${offlineMs.toFixed(0)} ms`);
  await tab.tap("//SetGamePlayers_1");
  await tab.tap("//initGame");
  await tab.until("the table, offline", `Module.ccall("ff_web_find", "number", ["string"], ["//panelElegirFicha/3"]) >= 0`, 30);
  check("plays with no network", true);

  // The phone held upright: the page asks to turn it.
  await tab.send("Emulation.setDeviceMetricsOverride", { ...kPhone, width: 390, height: 844 });
  await tab.until("the portrait prompt", `getComputedStyle(document.getElementById("turn")).display === "flex"`, 5).catch(() => false);
  const prompt = await tab.eval(`getComputedStyle(document.getElementById("turn")).display`);
  check("the portrait prompt", prompt === "flex", prompt);
  await tab.shot("phone-portrait.png");

  // A first start in a browser that prefers French speaks French.
  await tab.send("Emulation.setDeviceMetricsOverride", kPhone);
  await tab.eval("localStorage.clear(), true");
  await tab.send("Emulation.setLocaleOverride", { locale: "fr-FR" });
  await tab.send("Page.addScriptToEvaluateOnNewDocument", {
    source: "Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR', 'fr'], configurable: true });" });
  await tab.go(base + "/index.html");
  await tab.until("the menu in French", `(() => { const t = Module.ccall("ff_web_text", "string", ["string"], ["//SetGamePlayers_1"]);
    return t !== "" && t !== ${JSON.stringify(englishLabel)}; })()`, 30).catch(() => false);
  const frenchLabel = await tab.text("//SetGamePlayers_1");
  check("the browser's language is the game's on a first start", frenchLabel !== "" && frenchLabel !== englishLabel,
        `${JSON.stringify(englishLabel)} in English, ${JSON.stringify(frenchLabel)} in French`);

  // The menu's exit, confirmed: the game ends and the page says so in the
  // player's language; its loop stops; "play again" loads the game anew.
  {
    await tab.tap("//ShowConfirmExit");
    await tab.tap("//panelConfirmExit/ExitGame");
    await tab.until("the page saying the game has ended", `document.body.classList.contains("left")`, 10);
    const said = await tab.eval(`document.getElementById("left-text").textContent`);
    const shown = await tab.eval(`getComputedStyle(document.getElementById("left")).display === "flex" &&
      getComputedStyle(document.getElementById("canvas")).display === "none"`);
    const frames = () => tab.eval(`Module.ccall("ff_web_frames", "number", ["number"], [0])`);
    const ran = await frames();
    await tab.eval(`new Promise((r) => setTimeout(r, 500))`);
    const ranLater = await frames();
    await tab.shot("phone-left.png");
    check("the exit ends the game in a page that says so", shown && said.startsWith("Le jeu est terminé") &&
          ranLater === ran, `${JSON.stringify(said)}, ${ranLater - ran} frames run after it`);
    const again = await tab.eval(`(() => { const r = document.getElementById("left-again").getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
    const finger = { x: again.x, y: again.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await tab.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
    await tab.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await tab.until("the game again after \"play again\"", `window.facefoldFirstFrameMs > 0 && !document.body.classList.contains("left")`, 60);
    check("play again loads the game anew", true);
  }

  check("no console error", problems.length === 0);
  console.log(`first frame: game ${firstMs.toFixed(0)} ms, bare page ${floorMs.toFixed(0)} ms, ratio ${(firstMs / floorMs).toFixed(1)}`);
  status = problems.length === 0 ? 0 : 1;
} catch (e) {
  problems.push(String(e && e.stack || e));
  if (current) await current.shot("failure.png").catch(() => {});
} finally {
  await browser.close();
  server.close();
  for (const clean of cleanups) clean();
}
console.log(downloads());
for (const line of checks) console.log(line);
for (const p of problems) console.log("problem: " + p);
console.log(`screenshots in ${shots}`);
process.exit(problems.length === 0 ? status : 1);
