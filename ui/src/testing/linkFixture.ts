import { afterEach, vi } from 'vitest';
import { LinkController } from '../link/LinkController';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';

/** A fresh controller following a fresh fake bridge, on fake timers. */
export function linkWithFakeBridge() {
  vi.useFakeTimers();
  const bridge = installFakeBridge();
  const link = new LinkController();
  const stopFollowing = link.followNativeEvents();
  return { bridge, link, state: link.getSnapshot, stopFollowing };
}

afterEach(() => {
  vi.useRealTimers();
  sessionStorage.clear();
  removeFakeBridge();
});

/** Lets pending command answers arrive without moving the clock. */
export const settle = () => vi.advanceTimersByTimeAsync(0);
