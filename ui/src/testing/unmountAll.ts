import { act, cleanup } from '@testing-library/preact';

/**
 * Unmounts every rendered tree and runs the effect clean-ups now: Preact runs them when it next
 * settles, on a timer that outside act can fire after the test's document is gone.
 */
export function unmountAll() {
  act(() => cleanup());
}
