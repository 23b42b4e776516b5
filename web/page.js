// The page around the game: the loader's settings, full screen at the first
// tap, the service worker, and the screen shown once the game has quit. A
// file of its own, not inline: the page's Content-Security-Policy runs only
// the page's own scripts.
"use strict";
// The time from navigation to the first frame on screen, for the browser test.
window.facefoldFirstFrame = function () {
  window.facefoldFirstFrameMs = performance.now();
  var status = document.getElementById("status");
  if (status) status.remove();
  if (window.facefoldAfterFirstFrame) window.facefoldAfterFirstFrame();
};
var Module = {
  canvas: document.getElementById("canvas"),
  // The game's log is not an error: it goes to the console as plain lines.
  print: function (text) { console.log(text); },
  printErr: function (text) { console.log(text); },
  setStatus: function (text) {
    var status = document.getElementById("status");
    if (status && text) status.textContent = text.replace(/\(.*\)/, "").trim() || "Loading…";
  },
  onAbort: function (what) { console.error("facefold stopped: " + what); },
};
// The game asked to quit. A page may close only a window a script opened, so
// it tries that, then shows the player that the game has ended and that the
// tab can be closed, with a way back in. `said` and `again` are the game's
// texts in the player's language.
window.facefoldLeave = function (said, again) {
  window.facefoldLeft = true;
  document.getElementById("left-text").textContent = said;
  document.getElementById("left-again").textContent = again;
  document.body.classList.add("left");
  if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  try { window.close(); } catch (e) { /* not a window a script opened */ }
};
document.getElementById("left-again").addEventListener("click", function () { location.reload(); });
// Full screen (and landscape, where the browser allows) at the first tap:
// browsers grant it only in answer to one.
function goFullScreen() {
  var root = document.documentElement;
  var ask = root.requestFullscreen || root.webkitRequestFullscreen;
  if (ask && !document.fullscreenElement && !window.facefoldLeft) {
    var asked = ask.call(root, { navigationUI: "hide" });
    if (asked && asked.then) {
      asked.then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
      }).catch(function () {});
    }
  }
  document.removeEventListener("touchend", goFullScreen, true);
}
document.addEventListener("touchend", goFullScreen, true);
// Nothing the page does by itself with a gesture: no pinch zoom, no double-tap zoom, no menu.
["gesturestart", "dblclick", "contextmenu", "selectstart"].forEach(function (name) {
  document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
});
// Whether the player has touched the game yet: until then a new version that
// has just been installed may take the page over by reloading it.
window.facefoldTouched = false;
["pointerdown", "touchstart", "keydown"].forEach(function (name) {
  document.addEventListener(name, function () { window.facefoldTouched = true; }, { capture: true, passive: true });
});
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  // A page some worker already served: a new worker taking over means a new
  // version of the game was installed while this one started. Before the
  // player's first touch the page reloads into it at once; once playing, the
  // player keeps this version until the next visit.
  var servedBefore = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener("controllerchange", function () {
    if (!servedBefore) {
      servedBefore = true;
      return;
    }
    if (!window.facefoldTouched && !window.facefoldLeft) location.reload();
  });
  // Once the first frame is on screen: installing, the worker fetches every
  // file the game keeps, which on a first visit would share the network with
  // what the first frame waits for.
  window.facefoldAfterFirstFrame = function () {
    window.facefoldAfterFirstFrame = null;
    // The worker's own script always from the server: that is how an update is seen.
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" })
      .catch(function (e) { console.log("no offline play: " + e); });
  };
}
