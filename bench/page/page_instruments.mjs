// What the memory probe adds to a page before its own scripts run (after the fake bridge): a
// count of the timers and display-frame callbacks still waiting, a count of the bridge listeners
// still attached, and a visibility the probe can switch, as the desktop does when it hides the
// window. Read with `window.__probe.counts()`.

export function instrumentPage() {
  const waiting = { timeouts: new Set(), intervals: new Set(), frames: new Set() };
  const follow = (set, clear, pending, once) => {
    const originalSet = window[set];
    const originalClear = window[clear];
    window[set] = (callback, ...rest) => {
      const id = originalSet((...args) => {
        if (once) pending.delete(id);
        callback(...args);
      }, ...rest);
      pending.add(id);
      return id;
    };
    window[clear] = (id) => {
      pending.delete(id);
      originalClear(id);
    };
  };
  follow('setTimeout', 'clearTimeout', waiting.timeouts, true);
  follow('setInterval', 'clearInterval', waiting.intervals, false);
  follow('requestAnimationFrame', 'cancelAnimationFrame', waiting.frames, true);

  const bridge = window.__VANTREL_IPC__;
  let bridgeListeners = 0;
  const listen = bridge.listen;
  bridge.listen = (event, handler) => {
    const unlisten = listen(event, handler);
    bridgeListeners += 1;
    let attached = true;
    return () => {
      if (attached) bridgeListeners -= 1;
      attached = false;
      return unlisten();
    };
  };

  let hidden = false;
  Object.defineProperty(document, 'hidden', { get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });

  window.__probe = {
    setHidden(value) {
      hidden = value;
      document.dispatchEvent(new Event('visibilitychange'));
    },
    counts: () => ({
      timeouts: waiting.timeouts.size,
      intervals: waiting.intervals.size,
      frames: waiting.frames.size,
      bridgeListeners,
      animations: document.getAnimations().length,
    }),
  };
}

/** Runs in the page: sends `count` samples `gapMs` apart as the native side delivers them. */
export async function pushSamples({ count, gapMs, deviceId, first }) {
  for (let i = 0; i < count; i++) {
    const n = first + i;
    const bpm = Math.round(78 + 14 * Math.sin(n / 9) + 5 * Math.sin(n / 2.7));
    // The native side hands over the payload as JSON text.
    const text = JSON.stringify({ bpm, timestamp_ms: Date.now(), device_id: deviceId });
    window.__fakeBridge.send('ble://heart-rate', JSON.parse(text));
    await new Promise((resolve) => setTimeout(resolve, gapMs));
  }
}
